#pragma once

#include "fake_accounts.h"
#include "fake_calendar.h"
#include "fake_calls.h"
#include "fake_channels.h"
#include "fake_docs.h"
#include "fake_domenii.h"
#include "fake_evenimente.h"
#include "fake_exmedia.h"
#include "fake_geo.h"
#include "fake_gog.h"
#include "fake_groups.h"
#include "fake_live.h"
#include "fake_lives.h"
#include "fake_nat.h"
#include "fake_notifications.h"
#include "fake_posts.h"
#include "fake_roles.h"
#include "fake_server.h"
#include "fake_shell.h"
#include "fake_storage.h"

namespace quorvane::fake {

// The whole fake platform: one server with every area's endpoints.
class FakePlatform final {
public:
    FakePlatform();

    bool listen(quint16 port = 0) { return server.listen(port); }
    QString url() const { return server.url(); }

    // Seeds the development run's demo data; returns the lines to print.
    QStringList seedDemo();
    // The running live it seeds: dan's "Ședința de cartier".
    QString demoLiveId;
    // Dan's second running live, "Bugetul grădinii", which shows a group
    // document from its start.
    QString demoDocLiveId;
    // The documents of ana's two groups.
    void seedDocs(const QString& ana, const QString& dan, const QString& elena);

    FakeServer server;
    FakeAccounts accounts;
    FakeGroups groups{server, accounts};
    FakeGog gog{server, accounts, groups};
    FakeRoles roles{server, accounts};
    FakeGeo geo{server, accounts};
    FakeDomenii domenii{server, accounts, groups};
    FakeEvenimente evenimente{server, accounts, groups};
    FakeCalendar calendar{server, accounts, groups};
    FakeExmedia exmedia{server, accounts};
    FakeNotifications notifications{server, accounts};
    // Before the lives: its "/lives/groups" route must come before "/lives/:id".
    FakeShell shell{server, accounts};
    FakeLives lives{server, accounts};
    FakeChannels channels{server, accounts};
    FakeLive live{server, accounts, lives, channels};
    FakeStorage storage{server, accounts}; // its node listens on a port of its own
    FakeDocs docs{storage, domenii};
    FakePosts posts{storage};
    FakeNat nat; // UDP, bound only by nat.listen()
    FakeCalls calls{server, accounts};
    Json params = Json::object();
    // The update manifest served as "/download/<name>.version.json"; none: 404.
    std::optional<Json> manifest;
};

} // namespace quorvane::fake
