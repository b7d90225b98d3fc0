#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

namespace quorvane::fake {

// The lives lists and the search of the shell: "/lives" for everyone, the
// signed-in user's "/lives/groups", and "/search" over both by title, category
// or creator.
class FakeShell final {
public:
    FakeShell(FakeServer& server, FakeAccounts& accounts);

    Json lives = Json::array();      // live objects as the server lists them
    Json groupLives = Json::array(); // those of the user's groups
    Json creators = Json::array();   // {"displayName", "username", "lives"}

private:
    void install(FakeServer& server);

    FakeAccounts& m_accounts;
};

} // namespace quorvane::fake
