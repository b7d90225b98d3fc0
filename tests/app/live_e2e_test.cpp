// The live page on the application's own GStreamer stack, against a live
// room in this process and live nodes as separate programs.
#include "app/app_services.h"
#include "app/tessaly_app.h"
#include "core/route_path.h"
#include "features/docs/screens/doc_view.h"
#include "features/live/screens/live_body.h"
#include "features/live/screens/live_screen.h"
#include "features/live/screens/screen_stage.h"
#include "features/live/screens/screen_tiles.h"
#include "live/live_session.h"
#include "live_nodes.h"
#include "platform_fixture.h"
#include "ui/kit/video_view.h"
#include "ui/router/router.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// A presented document runs Chromium, which keeps its threads' allocations
// until the process ends (see the web host's tests).
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its exact C name; a build without the sanitizer does
    // not call it.
    return "leak:libQt6WebEngineCore.so\n";
}

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Puts up a live that belongs to dan, the application in a shown window with nobody signed in, and
// a runner for the other participants. Tests start nodes by user name and then poll, because the
// programs, the connection and the picture each take their own time.
class LiveEndToEnd : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        for (const char* name : {"dan", "lia"})
            users[name] =
                &platform.accounts.addUser(name, QString(name) + "@quorvane.test", "parola123");
        // Not kept in users: this is the account the application itself signs in with.
        platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
        Json& live = platform.lives.addLive({}, "Ședința de cartier", *users["dan"]);
        liveId = QString::fromStdString(live["id"].get<std::string>());
        // Tied to this live's id, so a test that uses another live needs a runner of its own.
        nodes =
            std::make_unique<LiveNodes>(QStringLiteral(QUORVANE_LIVE_NODE), platform.url(), liveId);
        services = std::make_unique<AppServices>(*session);
        // Runs on real time, since the nodes are separate programs that a manual clock could not
        // move.
        root = std::make_unique<TessalyApp>(*config, *session, *services, Timers::system());
        root->resize(1000, 700);
        root->show();
    }
    void TearDown() override {
        // Printed first, while root exists: the page and its session are reached through root's
        // router.
        if (HasFailure() && page() && page()->session() && page()->session()->engine()) {
            const P2PEngine& e = *page()->session()->engine();
            std::fprintf(stderr, "engine %s ready=%d video=%d main=%d\n",
                         qPrintable(nodeStatusName(e.status())), e.renderersReady(), e.hasVideo(),
                         page()->body() ? int(page()->body()->main()) : -1);
            for (const QString& line : e.logLines())
                std::fprintf(stderr, "  %s\n", qPrintable(line));
        }
        // root was built on a reference to the services, so it goes before them. The nodes'
        // reports are printed before the nodes are stopped.
        root.reset();
        if (HasFailure()) nodes->printReports();
        nodes->stop();
        services.reset();
        settle();
    }

    // A failed start is recorded, but the ASSERT returns only from this helper and the test goes
    // on to its next step.
    void start(const std::string& user, QStringList args) {
        ASSERT_TRUE(nodes->start(user, std::move(args)));
    }
    Json report(const std::string& user) const { return nodes->report(user); }
    // Leaves room for what encoding does to a colour: red 20, green 15, blue 230 still counts as
    // blue.
    static bool blue(const QColor& c) { return c.blue() > 200 && c.red() < 50 && c.green() < 50; }
    // Null while some other screen is on top, so the waits test it before using it.
    LiveScreen* page() { return qobject_cast<LiveScreen*>(root->router().topScreen()); }

    std::map<std::string, fake::FakeUser*> users;
    QString liveId;
    std::unique_ptr<LiveNodes> nodes;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<TessalyApp> root;
};

// The picture travels from dan to the application and on to lia. The cameras differ in colour to
// tell the sources apart: dan sends blue and lia red, so blue on lia's main picture is not her
// own.
TEST_F(LiveEndToEnd, TheApplicationWatchesTheCreatorAndRelaysToASecondNode) {
    start("dan", {"--creator", "--children", "1", "--tone", "440", "--camera", "blue"});
    // Waits for dan's node id, so the creator is in place before the application enters the live.
    ASSERT_TRUE(waitUntil([&] { return report("dan").contains("nodeId"); }, 30000));

    run(session->login("ana@quorvane.test", "parola123"));
    // Past the splash, wherever the signed-in user lands.
    ASSERT_TRUE(waitUntil([&] { return root->router().path() != "/"; }, 20000));
    root->router().push(RoutePath(QStringLiteral("/live")).id(liveId));
    // The page, its session and the joining come one after the other, so each is tested before the
    // next is used.
    ASSERT_TRUE(waitUntil(
        [&] { return page() && page()->session() && page()->session()->joined(); }, 30000));
    LiveSession& s = *page()->session();
    s.toggleBar();

    // The creator's blue reaches the page's picture, over a direct link.
    ASSERT_TRUE(waitUntil(
        [&] {
            LiveBody* body = page() ? page()->body() : nullptr;
            // The page may not have its body yet or may be showing something else; either way the
            // poll tries again.
            if (!body || body->main() != LiveBody::Main::video) return false;
            const QImage frame = body->programView()->view()->frame();
            return !frame.isNull() && blue(frame.pixelColor(frame.width() / 2, frame.height() / 2));
        },
        40000));
    EXPECT_TRUE(
        waitUntil([&] { return page()->body()->routeChip()->text().startsWith("DIRECT"); }, 20000));

    // The source's one place is the application's: the next node goes under it.
    start("lia", {"--children", "0", "--tone", "660", "--camera", "red"});
    // Needs three things at once: lia's parent is the application's node, more than 10 frames have
    // been shown, and the colour is blue. Her own red, 255, 0, 0, fails both colour limits, and so
    // does a report without a colour on the blue one, since it reads as 0, 0, 0.
    EXPECT_TRUE(waitUntil(
        [&] {
            const Json shown = nodes->renderer("lia", "main");
            const Json c = shown.value("color", Json::array({0, 0, 0}));
            return report("lia").value("parent", std::string()) ==
                       s.nodeId().value_or("").toStdString() &&
                   shown.value("frames", 0) > 10 && c[2].get<int>() > 200 && c[0].get<int>() < 50;
        },
        40000));

    // The application offered loopback candidates only.
    const std::string me = s.nodeId().value_or(QString()).toStdString();
    // Counted so that the loop cannot pass just by finding no candidate.
    int candidates = 0;
    for (const Json& m : platform.live.relayed()) {
        if (m.value("from", std::string()) != me || !m.contains("candidate")) continue;
        const std::string line = m["candidate"].value("candidate", std::string());
        // An empty line only marks the end of the candidates and carries no address.
        if (line.empty()) continue;
        ++candidates;
        // The spaces make the whole address field match, not the beginning of a longer one.
        EXPECT_NE(line.find(" 127.0.0.1 "), std::string::npos) << line;
    }
    EXPECT_GT(candidates, 0);

    const QString out = qEnvironmentVariable("QUORVANE_TEST_OUT");
    // The picture is saved only when the variable names a folder, so an ordinary run writes none.
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        root->grab().save(out + "/live_page.png");
    }
}

// A document presented from the application goes out as its own window: a
// viewer's screen renderer receives the document view's pixels.
TEST_F(LiveEndToEnd, ADocumentPresentedFromTheAppReachesAViewersScreen) {
    fake::FakeUser* ana = platform.accounts.byEmail("ana@quorvane.test");
    ASSERT_NE(ana, nullptr);
    platform.docs.addGroup("g1", QString::fromUtf8("Grădina"), ana->uid);
    platform.docs.addTopic("g1", "t1", "Buget", "0111");
    platform.docs.addFile("t1", "f1", "buget.txt", "Bugetul grădinii\n");
    // Drops the live that SetUp made for dan, which leaves ana's as the only one.
    platform.lives.lives.clear();
    Json& mine = platform.lives.addLive({}, "Bugetul grădinii", *ana);
    const QString id = QString::fromStdString(mine["id"].get<std::string>());
    // Replaces the runner from SetUp, which belongs to the dropped live and has started no node.
    nodes = std::make_unique<LiveNodes>(QStringLiteral(QUORVANE_LIVE_NODE), platform.url(), id);

    run(session->login("ana@quorvane.test", "parola123"));
    ASSERT_TRUE(waitUntil([&] { return root->router().path() != "/"; }, 20000));
    root->router().push(RoutePath(QStringLiteral("/live")).id(id));
    ASSERT_TRUE(waitUntil(
        [&] { return page() && page()->session() && page()->session()->joined(); }, 30000));
    LiveSession& s = *page()->session();
    // The live is ana's, so here the application is the source; in the test above that was dan's
    // node.
    ASSERT_TRUE(s.isSource());
    start("lia", {"--children", "0", "--tone", "660", "--camera", "red"});
    ASSERT_TRUE(waitUntil([&] { return report("lia").contains("nodeId"); }, 30000));

    run(s.presentDoc("f1", "buget.txt", page()->screenPick()));
    ASSERT_TRUE(s.sharingScreen()) << "the app's own window, without the picker";
    // Follows the widgets from the page's body down to the document view. Any of them may not be
    // there yet, and qobject_cast gives null for a widget of another type, so each step is
    // checked. Colours are worth comparing only after the document has loaded.
    ASSERT_TRUE(waitUntil(
        [&] {
            LiveBody* body = page()->body();
            auto* area =
                body ? qobject_cast<PresentArea*>(body->screenStage()->tileView()) : nullptr;
            auto* view = area ? qobject_cast<DocView*>(area->document()) : nullptr;
            return view && view->documentLoaded();
        },
        40000));
    // What the viewer's screen shows is what the window shows.
    const auto close = [](const QColor& a, const Json& b) {
        // Allows each channel to be off by less than 40, as the picture was encoded on the way:
        // 250 against 220 passes, 250 against 200 does not.
        return std::abs(a.red() - b[0].get<int>()) < 40 &&
               std::abs(a.green() - b[1].get<int>()) < 40 &&
               std::abs(a.blue() - b[2].get<int>()) < 40;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            const Json shown = nodes->renderer("lia", "screen");
            if (shown.value("frames", 0) < 10) return false;
            // Grabbed anew on every try, so the window is compared as it looks now with the colour
            // the viewer has just reported.
            const QImage window = root->window()->grab().toImage();
            return close(window.pixelColor(window.width() / 2, window.height() / 2),
                         shown.value("color", Json::array({0, 0, 0})));
        },
        40000));
    const QString out = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        root->grab().save(out + "/live_present_doc.png");
    }
}

} // namespace
