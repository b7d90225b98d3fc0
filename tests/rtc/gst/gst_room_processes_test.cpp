#include "fake_platform.h"
#include "live_nodes.h"
#include "manual_timers.h"
#include "rtc/gst/gst_rtc_stack.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace quorvane;
using quorvane::test::waitUntil;

namespace {

// The fake platform in this process, its live room on "/ws", and one
// quorvane-live-node process per member, signed in like the client; each
// prints a report a second, which the test reads.
class RoomProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList missing = rtc::gst::GstRtcStack::missingElements();
        if (!missing.isEmpty())
            GTEST_FAIL() << "GStreamer elements missing: " << missing.join(", ").toStdString();
        ASSERT_TRUE(platform.listen());
        for (const char* name : {"dan", "ana", "rex", "lia"})
            users[name] =
                &platform.accounts.addUser(name, QString(name) + "@quorvane.test", "parola123");
        Json& live = platform.lives.addLive({}, "Seara", *users["dan"]);
        live["maxVideoGuests"] = 1;
        liveId = qs(live["id"].get<std::string>());
    }

    void TearDown() override {
        if (HasFailure() && nodes) nodes->printReports();
        nodes.reset();
    }

    void start(const std::string& user, QStringList args) {
        if (!nodes)
            nodes = std::make_unique<LiveNodes>(QStringLiteral(QUORVANE_LIVE_NODE), platform.url(),
                                                liveId);
        ASSERT_TRUE(nodes->start(user, std::move(args)));
    }
    void command(const std::string& user, const QByteArray& line) { nodes->command(user, line); }
    Json report(const std::string& user) const {
        return nodes ? nodes->report(user) : Json::object();
    }
    Json mainRenderer(const std::string& user) const { return nodes->renderer(user, "main"); }
    Json screenRenderer(const std::string& user) const { return nodes->renderer(user, "screen"); }
    // The guest tile that shows pictures now (frames since the last report).
    Json liveGuest(const std::string& user) const {
        for (const Json& r : report(user).value("renderers", Json::array()))
            if (r.value("kind", std::string()) == "guest" && r.value("fresh", 0) > 0) return r;
        return Json::object();
    }
    static bool isColour(const Json& renderer, int red, int green, int blue) {
        const Json c = renderer.value("color", Json::array({-1, -1, -1}));
        const auto near = [](int got, int want) { return std::abs(got - want) < 50; };
        return near(c[0].get<int>(), red) && near(c[1].get<int>(), green) &&
               near(c[2].get<int>(), blue);
    }
    std::string nodeId(const std::string& user) const {
        return report(user).value("nodeId", std::string());
    }
    double tone(const std::string& user, const char* hz) const {
        return report(user).value("tones", Json::object()).value(hz, 0.0);
    }

    fake::FakePlatform platform;
    std::map<std::string, fake::FakeUser*> users;
    QString liveId;
    std::unique_ptr<LiveNodes> nodes;
};

} // namespace

TEST_F(RoomProcesses, AViewerSeesAndHearsTheCreatorAndIsTakenOnStage) {
    start("dan", {"--creator", "--children", "1", "--tone", "440", "--camera", "blue"});
    start("ana", {"--children", "0", "--tone", "880", "--camera", "green"});

    // The room placed the viewer under the source: its picture is the
    // creator's blue, its playout the creator's 440 Hz alone.
    EXPECT_TRUE(waitUntil(
        [&] {
            const Json shown = mainRenderer("ana");
            const Json colour = shown.value("color", Json::array({0, 0, 0}));
            return shown.value("frames", 0) > 30 && colour[2].get<int>() > 200 &&
                   colour[0].get<int>() < 40 && colour[1].get<int>() < 40 &&
                   tone("ana", "440") > 0.1 && tone("ana", "880") < 0.02;
        },
        40000));
    EXPECT_EQ(report("ana").value("parent", std::string()),
              report("dan").value("nodeId", std::string()));

    // Asked for from standard input, the stage goes through the room.
    command("ana", "raise");
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.receivedOfType("raiseHand").isEmpty(); }, 20000));
    command("dan", "accept " + QByteArray::number(users["ana"]->id));
    EXPECT_TRUE(waitUntil([&] { return report("ana").value("ownSlot", -1) == 1; }, 20000));
}

// A relay on the stage: its picture reaches its own child through the
// source's program, and its voice too, while it hears the creator without
// its own voice; taken off, its child loses both.
TEST_F(RoomProcesses, ARelaySpeakerReachesItsChildThroughTheSourceAndHearsItselfNot) {
    constexpr double heard = 0.1, silent = 0.02;
    start("dan", {"--creator", "--children", "1", "--tone", "440", "--camera", "blue"});
    start("rex", {"--children", "1", "--tone", "880", "--camera", "green"});
    // The source's one place is the relay's; the leaf then goes under it.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !nodeId("dan").empty() &&
                   report("rex").value("parent", std::string()) == nodeId("dan") &&
                   tone("rex", "440") > heard;
        },
        40000));
    start("lia", {"--children", "0", "--tone", "660", "--camera", "red"});
    ASSERT_TRUE(waitUntil(
        [&] {
            return report("lia").value("parent", std::string()) == nodeId("rex") &&
                   isColour(mainRenderer("lia"), 0, 0, 255) && tone("lia", "440") > heard;
        },
        40000));

    command("rex", "raise");
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.receivedOfType("raiseHand").isEmpty(); }, 20000));
    command("dan", "accept " + QByteArray::number(users["rex"]->id));
    EXPECT_TRUE(waitUntil(
        [&] {
            return isColour(liveGuest("lia"), 0, 255, 0) && tone("lia", "440") > heard &&
                   tone("lia", "880") > heard;
        },
        40000))
        << "lia: " << report("lia").dump();
    // What the relay plays once its voice is in the program: the second of
    // its next report but one began after its child heard that voice.
    const int heardAt = nodes->reports("rex") + 1;
    EXPECT_TRUE(waitUntil(
        [&] {
            return nodes->reports("rex") > heardAt && tone("rex", "440") > heard &&
                   tone("rex", "880") < silent;
        },
        20000))
        << "rex: " << report("rex").dump();

    command("dan", "remove " + QByteArray::number(users["rex"]->id));
    EXPECT_TRUE(waitUntil(
        [&] {
            return tone("lia", "880") < silent && liveGuest("lia").empty() &&
                   tone("lia", "440") > heard;
        },
        20000))
        << "lia: " << report("lia").dump();
}

// A screen reaches a leaf at depth 2: the source's own, then a relay
// speaker's, which only the source passes into the tree.
TEST_F(RoomProcesses, AScreenReachesALeafFromTheSourceAndFromASpeakerThroughIt) {
    start("dan", {"--creator", "--children", "1", "--camera", "blue", "--screen", "red"});
    start("rex", {"--children", "1", "--camera", "blue", "--screen", "green"});
    ASSERT_TRUE(waitUntil(
        [&] {
            return !nodeId("dan").empty() &&
                   report("rex").value("parent", std::string()) == nodeId("dan");
        },
        40000));
    start("lia", {"--children", "0", "--camera", "blue"});
    ASSERT_TRUE(waitUntil(
        [&] { return report("lia").value("parent", std::string()) == nodeId("rex"); }, 40000));

    command("dan", "share screen");
    EXPECT_TRUE(waitUntil(
        [&] {
            const Json shown = screenRenderer("lia");
            return shown.value("fresh", 0) > 0 && isColour(shown, 255, 0, 0);
        },
        40000))
        << "lia: " << report("lia").dump();

    command("rex", "raise");
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.receivedOfType("raiseHand").isEmpty(); }, 20000));
    command("dan", "accept " + QByteArray::number(users["rex"]->id));
    ASSERT_TRUE(waitUntil([&] { return report("rex").value("ownSlot", -1) == 1; }, 20000));
    command("rex", "share screen");
    EXPECT_TRUE(waitUntil(
        [&] {
            const Json atSource = screenRenderer("dan");
            const Json atLeaf = screenRenderer("lia");
            return atSource.value("fresh", 0) > 0 && isColour(atSource, 0, 255, 0) &&
                   atLeaf.value("fresh", 0) > 0 && isColour(atLeaf, 0, 255, 0);
        },
        40000))
        << "dan: " << report("dan").dump() << "\nlia: " << report("lia").dump();
}
