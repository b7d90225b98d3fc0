#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QList>

namespace quorvane::fake {

// Each user's channel (the lives that user creates): its moderators and its
// bans, edited over "/channel/…" by the signed-in owner and by the live room
// ("addModerator", "ban" …). A ban of 24 hours is kept as long as the run.
class FakeChannels final {
public:
    FakeChannels(FakeServer& server, FakeAccounts& accounts);

    struct Ban {
        qint64 id = 0;
        qint64 userId = 0;
        bool permanent = false;
    };

    bool isModerator(qint64 owner, qint64 userId) const;
    // False when the user already was one (or is the owner).
    bool addModerator(qint64 owner, qint64 userId);
    bool removeModerator(qint64 owner, qint64 userId);
    QList<qint64> moderators(qint64 owner) const { return m_moderators.value(owner); }

    const Ban& ban(qint64 owner, qint64 userId, bool permanent);
    bool isBanned(qint64 owner, qint64 userId) const;
    QList<Ban> bans(qint64 owner) const { return m_bans.value(owner); }

private:
    void install(FakeServer& server);
    Json moderatorsJson(qint64 owner);
    Json bansJson(qint64 owner);

    FakeAccounts& m_accounts;
    QHash<qint64, QList<qint64>> m_moderators;
    QHash<qint64, QList<Ban>> m_bans;
    qint64 m_banSeq = 0;
};

} // namespace quorvane::fake
