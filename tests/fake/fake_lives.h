#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QString>
#include <deque>

namespace quorvane::fake {

// Lives: GET "/lives/group/:gid" lists a group's running lives, GET
// "/lives/:id" gives one and POST "/lives" starts one. Each live is kept as
// the JSON the server lists; its "status" is "LIVE" while it runs, "ENDED"
// after.
class FakeLives final {
public:
    FakeLives(FakeServer& server, FakeAccounts& accounts);

    Json& addLive(const QString& groupId, const QString& title, const FakeUser& creator,
                  int viewers = 0, const QString& startedAt = {});
    // The live of that id; none when not listed.
    Json* find(const QString& id);
    // Marks it "ENDED" with the time it ended.
    void end(Json& live);

    std::deque<Json> lives;

private:
    void install(FakeServer& server);
    Json creatorOf(const FakeUser& user) const;

    FakeAccounts& m_accounts;
    int m_seq = 0;
};

} // namespace quorvane::fake
