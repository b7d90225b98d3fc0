#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <vector>

namespace quorvane::fake {

// Calls: POST "/calls" rings one member, POST "/calls/group" a whole group.
// Each answers with a fresh call and live id; the bodies are kept in order.
class FakeCalls final {
public:
    FakeCalls(FakeServer& server, FakeAccounts& accounts);

    struct Placed {
        QString path;
        Json body;
    };
    std::vector<Placed> placed;
    // When set, both endpoints refuse with this message.
    QString refusal;

private:
    void install(FakeServer& server);

    FakeAccounts& m_accounts;
    int m_seq = 0;
};

} // namespace quorvane::fake
