/*
 * Records each call request of a signed-in user, then answers with numbered ids, or with 409 while
 * a refusal text is set.
 */
#include "fake_calls.h"

namespace quorvane::fake {

FakeCalls::FakeCalls(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

void FakeCalls::install(FakeServer& server) {
    for (const char* path : {"/api/calls", "/api/calls/group"}) {
        server.route("POST", path, [this, path](Request& r) {
            if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
            // Stored before the refusal check, so refused calls are kept too. mid(4) drops "/api",
            // leaving "/calls" or "/calls/group".
            placed.push_back({QString::fromLatin1(path).mid(4), r.json()});
            if (!refusal.isEmpty()) return Reply::error(409, refusal);
            ++m_seq;
            return Reply::json({{"callId", "call-" + std::to_string(m_seq)},
                                {"liveId", "live-call-" + std::to_string(m_seq)},
                                {"timeoutSec", 30}});
        });
    }
}

} // namespace quorvane::fake
