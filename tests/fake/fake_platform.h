#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

namespace quorvane::fake {

// The whole fake platform: one server with every area's endpoints.
class FakePlatform final {
public:
    FakePlatform();

    bool listen(quint16 port = 0) { return server.listen(port); }
    QString url() const { return server.url(); }

    // Seeds the development run's demo data; returns the lines to print.
    QStringList seedDemo();

    FakeServer server;
    FakeAccounts accounts;
    Json params = Json::object();
};

} // namespace quorvane::fake
