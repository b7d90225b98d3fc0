/*
 * Drives AppServices through sign-ins on a fake platform and checks when the work done for a user
 * starts, stops and cleans up. Sign-in, sign-out and a change of user are the triggers, and
 * userStarted and userStopped tell when that work is through, so most checks wait for a signal
 * first. Other tests cover turning notices and calls into routes, damaged content files and the
 * local copies of documents. The services run on a ManualTimers clock, so their time-outs pass
 * when a test advances it.
 */
#include "app/app_services.h"
#include "app/per_user_service.h"
#include "app/route_host.h"
#include "app/start_up.h"
#include "features/calls/calls_service.h"
#include "features/chat/chat_service.h"
#include "features/docs/docs_copy.h"
#include "features/docs/docs_service.h"
#include "features/groups/groups_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "platform_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Records navigation without performing it: push and go add to moves and leave path alone, so the
// place changes only when a test changes it.
class FakeRouteHost final : public RouteHost {
public:
    // The code under test takes "/" for the splash, so a new fake starts out on it.
    QString path = "/";
    QStringList moves;
    QString currentPath() const override { return path; }
    void push(const QString& l) override { moves << "push " + l; }
    void go(const QString& l) override { moves << "go " + l; }
    // Sets the path before the signal, so a listener that asks currentPath() in its slot gets the
    // new place. Assigning path directly changes the place without telling anyone.
    void moveTo(const QString& p) {
        path = p;
        emit locationChanged();
    }
};

class AppServicesTest : public PlatformFixture {
protected:
    // The same clock that SetUp gives to AppServices, so the fixture and the services share one
    // time. SignOutDuringStartEndsThatStart needs this to make an API request time out by
    // advancing the clock.
    Timers& timers() override { return clock; }
    void SetUp() override {
        PlatformFixture::SetUp();
        services = std::make_unique<AppServices>(*session, clock);
    }
    // Signs out a user the test left signed in and lets the pending work finish while the services
    // still exist.
    void TearDown() override {
        if (session->user()) run(session->logout());
        settle();
    }
    // Builds the e-mail and password the same way as login(), so the same name works in both. The
    // reference lets a test change the account before signing in.
    fake::FakeUser& user(const QString& name) {
        return platform.accounts.addUser(name, name + "@quorvane.test", "parola123");
    }
    void login(const QString& name) { run(session->login(name + "@quorvane.test", "parola123")); }
    // Looks at the requests recorded since the last clearRequests(), so a false answer speaks only
    // of that stretch.
    bool asked(const char* method, const char* path) const {
        return platform.server.last(method, path).has_value();
    }

    // Must stay above services: members are destroyed in reverse order, and the services were
    // given a reference to this clock.
    ManualTimers clock;
    std::unique_ptr<AppServices> services;
};

} // namespace

// By the time of userStarted the channel is open and the parameters have been asked for. The
// requests for groups and invites may still be on their way, so they get a wait of their own.
TEST_F(AppServicesTest, AReadyUserStartsThePerUserWork) {
    user("ana");
    QSignalSpy started(services.get(), &AppServices::userStarted);
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    EXPECT_EQ(services->startedUid(), session->user()->uid);
    EXPECT_TRUE(services->realtime().connected());
    EXPECT_EQ(platform.server.received().first()["type"], "hello");
    EXPECT_TRUE(asked("GET", "/api/params"));
    ASSERT_TRUE(
        waitUntil([&] { return asked("GET", "/api/groups") && asked("GET", "/api/invites"); }));
}

TEST_F(AppServicesTest, UsersWhoAreNotReadyStartNothing) {
    struct Row {
        const char* name;
        std::function<void(fake::FakeUser&)> arrange;
    };
    const std::vector<Row> rows{
        {"unconfirmed", [](fake::FakeUser& u) { u.emailVerificationRequired = true; }},
        {"must change password", [](fake::FakeUser& u) { u.mustChangePassword = true; }},
    };
    for (const auto& row : rows) {
        row.arrange(user(row.name));
        // Each row begins with an empty record, so the checks for absent requests speak of this
        // sign-in alone.
        platform.server.clearRequests();
        login(row.name);
        // No signal tells that a start did not happen, so an unwanted one is given time to show
        // itself before the checks.
        settle(50);
        EXPECT_FALSE(services->startedUid().has_value()) << row.name;
        EXPECT_FALSE(asked("GET", "/api/params")) << row.name;
        EXPECT_TRUE(platform.server.socketRequests().isEmpty()) << row.name;
        run(session->logout());
    }
}

// Unlike the two flags in the test above, guest does not hold the start back.
TEST_F(AppServicesTest, AGuestStartsThePerUserWorkToo) {
    user("oaspete").guest = true;
    QSignalSpy started(services.get(), &AppServices::userStarted);
    login("oaspete");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    EXPECT_TRUE(services->realtime().connected());
    EXPECT_TRUE(asked("GET", "/api/params"));
    ASSERT_TRUE(waitUntil([&] { return asked("GET", "/api/groups"); }));
}

// The version is recorded although the clearing threw, so the second prepareStart finds 1 and
// leaves the clearing alone: clears stays at 1.
TEST_F(AppServicesTest, EmbeddedWebDataIsClearedOnceEvenWhenClearingFails) {
    int clears = 0;
    auto failingClear = [&]() -> QCoro::Task<> {
        ++clears;
        throw Failure("absent");
        // Not reached, but some co_ keyword is needed to make the lambda a coroutine. Without one
        // the Failure would come straight out of the call and not through the task.
        co_return;
    };
    run(prepareStart(*config, failingClear));
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(config->embedDataVersion(), 1);
    EXPECT_EQ(prefsFile().value("embed_data_version").toInt(), 1);
    run(prepareStart(*config, failingClear));
    EXPECT_EQ(clears, 1);
}

TEST_F(AppServicesTest, SignOutStopsAndClears) {
    user("ana");
    QSignalSpy started(services.get(), &AppServices::userStarted);
    QSignalSpy stopped(services.get(), &AppServices::userStopped);
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    run(session->logout());
    // The stop work may outlast logout() itself, so the checks wait for its signal.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_FALSE(services->startedUid().has_value());
    EXPECT_FALSE(services->realtime().connected());
    EXPECT_TRUE(services->groups().groups().empty());
}

// Damaged chat and posts files: the user is told once, in Romanian.
TEST_F(AppServicesTest, DamagedFilesAreToldOnce) {
    setSupportFolder(dir.filePath("support"));
    const QString folder = dir.filePath("support/content/") + user("ana").uid;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"chat.json", "posts.json"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Ends in the middle of an item, so neither file parses as JSON.
        f.write("{\"items\":[{\"id\"");
    }
    QSignalSpy told(services.get(), &AppServices::filesDamaged);
    login("ana");
    // Waits until both services have loaded and both files have been set aside under a .damaged-
    // name. Counting the signals earlier could miss a second one that was still to come.
    ASSERT_TRUE(waitUntil([&] {
        return services->chat().loaded() && services->posts().loaded() &&
               QDir(folder).entryList({"*.damaged-*"}, QDir::Files).size() == 2;
    }));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), damagedFilesText());
    run(session->logout());
    settle();
    // Put back last, after the sign-out has settled, so work still pending for the user finds the
    // same folder to the end.
    setSupportFolder({});
}

TEST_F(AppServicesTest, SwitchingUsersStopsTheFirstBeforeStartingTheSecond) {
    user("ana");
    user("dan");
    QStringList events;
    QObject scope; // the listeners end with this test's body
    QObject::connect(services.get(), &AppServices::userStarted, &scope,
                     [&](const QString& uid) { events << "start " + uid; });
    QObject::connect(services.get(), &AppServices::userStopped, &scope, [&] { events << "stop"; });
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    // Kept now, because session->user() is dan after the next sign-in.
    const QString first = session->user()->uid;
    login("dan"); // signed in again without signing out
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (QStringList{"start " + first, "stop", "start " + session->user()->uid}));
    // The realtime channel reconnected with the second user's token.
    EXPECT_EQ(platform.server.socketRequests().last().queryValue("token"), session->api().token());
}

// Catches the start halfway, at its request for the parameters. After the sign-out that start must
// not pick up again when the request ends: no userStarted, no request for groups and no open
// channel.
TEST_F(AppServicesTest, SignOutDuringStartEndsThatStart) {
    user("ana");
    // With -1 the answer is held back, so the request ends only through the client's own time-out.
    platform.server.setDelay("GET", "/api/params", -1);
    QSignalSpy started(services.get(), &AppServices::userStarted);
    QSignalSpy stopped(services.get(), &AppServices::userStopped);
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return asked("GET", "/api/params"); }));
    run(session->logout());
    // The stop does not wait for the held request: userStopped has to arrive before the clock is
    // moved.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    // From here on the record shows only what is asked after the sign-out.
    platform.server.clearRequests();
    clock.advance(Api::kTimeoutMs); // the held "/params" request gives up
    settle(50);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(asked("GET", "/api/groups"));
    EXPECT_FALSE(services->realtime().connected());
}

// The word before the first colon picks the route and the rest fills it. In post:g1:p:2 the group
// is g1 and everything after it, p:2, is one post id that keeps its colon. The flag is true for
// live, which openNotice carries out with go; the kinds with false are pushed.
TEST(AppServicesNotices, PayloadRoutes) {
    using R = AppServices::NoticeRoute;
    struct Row {
        const char* payload;
        std::optional<R> route;
    };
    const std::vector<Row> rows{
        {"post:g1", R{"/groups/g1", false}},
        {"post:g1:p:2", R{"/reels?group=g1&start=p:2", false}},
        {"chat:g2", R{"/groups/g2/chat", false}},
        {"group:g3", R{"/groups/g3", false}},
        {"cal:77", R{"/calendar/programari/77", false}},
        {"live:L9", R{"/live/L9", true}},
        {"altceva:1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AppServices::noticeRoute(row.payload), row.route) << row.payload;
}

// Three waits, one for each way out: the router leaves the splash, the time runs out, or the
// router was not on the splash to begin with.
TEST(AppServicesNotices, WaitForTheSplashToGoOrFifteenSeconds) {
    ManualTimers clock;
    FakeRouteHost router;
    int done = 0;
    auto waitOnce = [&]() -> QCoro::Task<> {
        co_await AppServices::afterSplash(&router, clock);
        ++done;
    };
    auto t1 = waitOnce();
    router.moveTo("/"); // still the splash
    settle();
    EXPECT_EQ(done, 0);
    router.moveTo("/home");
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));

    // Back on the splash without a signal, before the second wait looks at the path.
    router.path = "/";
    auto t2 = waitOnce();
    // One millisecond short of the limit the wait must still hold; the next one ends it.
    clock.advance(AppServices::kSplashWaitMs - 1);
    settle();
    EXPECT_EQ(done, 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));

    router.path = "/groups"; // not on the splash: at once
    auto t3 = waitOnce();
    // Neither settle nor waitUntil comes before this check: the wait has to finish within the
    // call, without suspending.
    EXPECT_EQ(done, 3);
}

// Routes that calls ask for while the splash is up are held, then carried out in the order they
// came. The live is opened with go and the incoming call with push.
TEST_F(AppServicesTest, CallRoutesWaitForTheSplashThenPushOrReplace) {
    FakeRouteHost router;
    services->attachRouter(&router);
    emit services->calls().navigate("/live/L1?call=c1");
    emit services->calls().navigate("/call/incoming");
    // Checked at once and again after settling, so neither the signal itself nor work queued by it
    // may move the router.
    EXPECT_TRUE(router.moves.isEmpty());
    settle();
    EXPECT_TRUE(router.moves.isEmpty());
    router.moveTo("/home");
    ASSERT_TRUE(waitUntil([&] { return router.moves.size() == 2; }));
    EXPECT_EQ(router.moves, (QStringList{"go /live/L1?call=c1", "push /call/incoming"}));

    // The fake still stands on /home, so no splash delays these notices. The unknown kind adds no
    // move, which leaves two for three calls.
    router.moves.clear();
    run(services->openNotice(&router, "chat:g5"));
    run(services->openNotice(&router, "live:L2"));
    run(services->openNotice(&router, "necunoscut:1"));
    EXPECT_EQ(router.moves, (QStringList{"push /groups/g5/chat", "go /live/L2"}));
}

// Each recorder notes whether the channel is open when it is called. It is open at both starts and
// already closed at both stops, so the channel opens before the added services and also closes
// before them. The order is a, b both times, not reversed at the stop.
TEST_F(AppServicesTest, AddedPerUserServicesStartAfterTheOthersAndStopInTheSameOrder) {
    struct Recorder final : PerUserService {
        QStringList* log;
        QString name;
        AppServices* services;
        Recorder(QStringList& l, QString n, AppServices& s)
            : log(&l), name(std::move(n)), services(&s) {}
        QCoro::Task<> startUser() override {
            // The services before it have started: the channel is open.
            *log << "start " + name + (services->realtime().connected() ? " (connected)" : "");
            co_return;
        }
        QCoro::Task<> stopUser() override {
            *log << "stop " + name + (services->realtime().connected() ? " (connected)" : "");
            co_return;
        }
    };
    QStringList log;
    services->addPerUser(std::make_unique<Recorder>(log, "a", *services));
    services->addPerUser(std::make_unique<Recorder>(log, "b", *services));
    user("ana");
    QSignalSpy started(services.get(), &AppServices::userStarted);
    QSignalSpy stopped(services.get(), &AppServices::userStopped);
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    // The sign-out belongs inside the test: the recorders live as long as services, but the list
    // they write to ends with this body.
    run(session->logout());
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_EQ(log, (QStringList{"start a (connected)", "start b (connected)", "stop a", "stop b"}));
}

// The documents work is the user's: at sign-out the clipboard empties and the
// copies stay; a group's copy goes once a refresh shows the user left it; the
// next user has copies of their own.
TEST_F(AppServicesTest, DocumentsCopiesFollowTheUserAndTheirGroups) {
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    // Puts the variable back on every way out of the test, including the return from a failed
    // ASSERT.
    struct Restore {
        QByteArray value;
        ~Restore() { qputenv("XDG_DATA_HOME", value); }
    } restore{dataHome};

    fake::FakeUser& ana = user("ana");
    fake::FakeUser& dan = user("dan");
    // ana is in both groups and dan only in g2, which gives the counts of 2 and 1 waited for
    // below.
    platform.groups.addGroup("g1", "Cartierul Florilor", ana.uid);
    platform.groups.addGroup("g2", "Biblioteca", dan.uid);
    platform.groups.addMember("g2", ana.uid);
    QSignalSpy started(services.get(), &AppServices::userStarted);
    QSignalSpy stopped(services.get(), &AppServices::userStopped);
    login("ana");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return services->groups().groups().size() == 2; }));

    DocsService& docs = services->docs();
    DocsCopy& copy = docs.copy();
    ASSERT_EQ(copy.user(), ana.uid);
    // The user's id is a folder in the path, which keeps the copies of two users apart even for
    // the same group.
    ASSERT_TRUE(copy.groupFolder("g1")->startsWith(DocsCopy::defaultDataFolder() + "/documente/" +
                                                   ana.uid + '/'));
    const auto holdCopy = [&](const QString& groupId) {
        const QString folder = *copy.groupFolder(groupId);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(folder + "/a.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    holdCopy("g1");
    holdCopy("g2");
    // Taken while ana is signed in, because groupFolder() answers for the current user.
    const QString g1 = *copy.groupFolder("g1");
    const QString g2 = *copy.groupFolder("g2");

    // The copy is gone by the time leave() finishes, so no wait follows.
    run(services->groups().leave("g2", "mă mut"));
    EXPECT_FALSE(QFileInfo::exists(g2));
    EXPECT_TRUE(QFileInfo::exists(g1 + "/a.txt"));

    docs.setClip(DocsClip{"g1", false, "t1", "Buget", true});
    run(session->logout());
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_EQ(docs.clip(), std::nullopt);
    EXPECT_EQ(copy.user(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(g1 + "/a.txt"));

    login("dan");
    ASSERT_TRUE(waitUntil([&] { return started.count() == 2; }));
    EXPECT_EQ(copy.user(), dan.uid);
    EXPECT_FALSE(QFileInfo::exists(*copy.groupFolder("g1")));
    // A refresh is what removes the copies of groups a user is not in, and dan is not in g1. The
    // last check means something only once his refresh has arrived.
    ASSERT_TRUE(waitUntil([&] { return services->groups().groups().size() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(g1 + "/a.txt")); // another user's refresh leaves ana's alone
}
