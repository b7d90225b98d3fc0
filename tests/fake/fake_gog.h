#pragma once

#include "fake_accounts.h"
#include "fake_groups.h"
#include "fake_server.h"

#include <QHash>
#include <QStringList>
#include <deque>

namespace quorvane::fake {

// The supergroup endpoints: the user's supergroups, one supergroup, a group's
// supergroup state and candidates, the join and leave votes and the split.
// Memberships and the decisions the votes open live in FakeGroups.
class FakeGog final {
public:
    FakeGog(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups);

    // A supergroup over existing groups; each becomes a member of it.
    Json& addGog(const QString& id, const QString& name, int level, const QStringList& groupIds);
    Json* gog(const QString& id);
    // A group's supergroup state, made on first use for an independent group.
    Json& groupGog(const QString& groupId);

    QHash<QString, Json> candidates; // group id → list of candidates (default: every supergroup)
    QHash<QString, Json> splits;     // group id → SplitInfo (default: allowed)

private:
    // Route guards: a signed-in user, and for the group routes a member of the
    // path's group; the named handler gets the user.
    using Handler = Reply (FakeGog::*)(Request&, FakeUser&);
    void userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                   Handler handler);
    void memberRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                     Handler handler);

    // Supergroups and a group's side of the relation (fake_gog.cpp).
    void install(FakeServer& server);
    Reply listGogs(Request& r, FakeUser& u);
    Reply gogDetail(Request& r, FakeUser& u);
    Reply groupState(Request& r, FakeUser& u);
    Reply groupCandidates(Request& r, FakeUser& u);
    Reply join(Request& r, FakeUser& u);
    Reply leave(Request& r, FakeUser& u);

    // A group's split (fake_gog_split.cpp).
    void installSplit(FakeServer& server);
    Reply splitInfo(Request& r, FakeUser& u);
    Reply splitVote(Request& r, FakeUser& u);

    Json candidatesFor(const QString& groupId);
    Json splitFor(const QString& groupId);
    // The decision a vote of the group opens, kept by FakeGroups.
    Json& openVote(const QString& groupId, const QString& subkind, const QString& title,
                   const QString& uid);

    FakeAccounts& m_accounts;
    FakeGroups& m_groups;
    std::deque<Json> m_gogs;
    QHash<QString, Json> m_groupGog;
    int m_seq = 0;
};

} // namespace quorvane::fake
