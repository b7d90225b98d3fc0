#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QString>
#include <deque>

namespace quorvane::fake {

// Lives: GET "/lives/group/:gid" lists a group's running lives and POST
// "/lives" starts one. Each live is kept as the JSON the server lists.
class FakeLives final {
public:
    FakeLives(FakeServer& server, FakeAccounts& accounts);

    Json& addLive(const QString& groupId, const QString& title, const FakeUser& creator,
                  int viewers = 0, const QString& startedAt = {});

    std::deque<Json> lives;

private:
    void install(FakeServer& server);
    Json creatorOf(const FakeUser& user) const;

    FakeAccounts& m_accounts;
    int m_seq = 0;
};

} // namespace quorvane::fake
