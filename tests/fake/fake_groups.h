#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <deque>
#include <optional>

namespace quorvane::fake {

// The groups endpoints: groups and memberships, invitations, topics, decisions
// with their drafting rounds and messages, and the proposal catalogue. State
// is kept as the JSON the server would send; realtime "groupOnline" and
// "groupChanged" messages go out over the server's WebSocket.
class FakeGroups final {
public:
    FakeGroups(FakeServer& server, FakeAccounts& accounts);

    struct Member {
        QString uid;
        QString role = QStringLiteral("member"); // leader, member, pending
        QString joinedAt;
        bool acceptsCalls = false;
        std::optional<bool> notifyPosts;
        std::optional<bool> notifyChat;
    };
    struct Group {
        Json group; // the Group record without "memberCount" (computed)
        QList<Member> members;
        Json topics = Json::array();
    };
    struct Drafting {
        Json cycle;
        Json paragraphs;
        Json articles;
        Json messages = Json::array();
    };

    // Seeding, for tests and the development run.
    Group& addGroup(const QString& id, const QString& name, const QString& leaderUid,
                    const QString& tier = QStringLiteral("primary"));
    void addMember(const QString& groupId, const QString& uid,
                   const QString& role = QStringLiteral("member"));
    QString addInvite(const QString& groupId, const QString& byUid, const QString& toUid);
    Json& addTopic(const QString& groupId, const QString& id, const QString& name);
    Json& addDecision(const QString& groupId, const QString& id, const QString& title);

    Group* group(const QString& id);
    const Group* group(const QString& id) const;
    Json* decision(const QString& id);
    Json* invite(const QString& id);
    const Member* member(const QString& groupId, const QString& uid) const;
    Drafting& drafting(const QString& decisionId);

    // Realtime messages to every open socket.
    void pushOnline(const QString& groupId, const QStringList& uids);
    void pushChanged(const std::optional<QString>& groupId, const std::optional<QString>& what);
    // When set, every change through the endpoints pushes a "groupChanged".
    bool pushOnChange = false;

    Json proposalTypes;
    Json fieldDefs;       // the reply of every "/proposal-fields/<kind>/<subkind>"
    QSet<QString> online; // uids that announced their presence

private:
    void install(FakeServer& server);
    using DecisionHandler = std::function<Reply(Request&, FakeUser&, Json&)>;
    void decisionRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                       DecisionHandler handler);
    void installDecisions(FakeServer& server);
    void installDrafting(FakeServer& server);
    void onSocketMessage(const Json& message, const Request& origin);
    void changed(const QString& groupId, const QString& what);

    Json groupJson(const Group& g) const;
    Json groupRef(const Group& g) const;
    Json userRef(const QString& uid) const;
    Json viewOf(const Group& g, const Member& m) const;
    Json detailOf(const Group& g, const Member& m) const;
    Json inviteViewOf(const Json& invite) const;
    QList<Json> invitesFor(const FakeUser& user) const;
    QString nextId(const QString& prefix);

    FakeServer& m_server;
    FakeAccounts& m_accounts;
    // deques: references handed out stay valid as entries are added
    std::deque<Group> m_groups;
    std::deque<Json> m_invites; // each with the server-side "toUid"
    std::deque<Json> m_decisions;
    QHash<QString, Drafting> m_drafting;
    QHash<QString, Json> m_fields; // decision id → the filled standard fields
    int m_seq = 0;
};

} // namespace quorvane::fake
