/*
 * Drives LiveSession end to end against a scripted signaling server, a fake RTC stack and a clock
 * that moves only when a test moves it. Messages reach a session either through the server socket
 * and the session's own queue, or directly through deliver(), which runs one handler and lets its
 * exception surface in the test. Results are read back from the session's getters, the engine's
 * state, the calls recorded by the fake stack and the messages the server received. Scripted
 * replies in platform.live must be set before the session starts, because the "joined" answer is
 * built from them. Table tests that build several sessions leave, dispose and drop each one before
 * the next.
 */
#include "fake_rtc_stack.h"
#include "laptop_probe.h"
#include "live/live_handover.h"
#include "live/live_session.h"
#include "platform_fixture.h"
#include "signaling/signaling_client.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakePeerConnection;
using rtc::fake::FakeRtcStack;

namespace {

// Holds everything one LiveSession needs and at most one session at a time in live. Tests that
// need a second session beside it, or their own fake stack, build that session as a local and have
// to leave and dispose it themselves, since TearDown looks only at live.
class LiveSessionTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        me = &signIn("ana");
        run(session->refreshMe());
        // The LiveHandover members are static and so outlive a test. They are cleared both here
        // and in TearDown, otherwise a stream or an upload figure left by one test would be picked
        // up by the next session that starts.
        LiveHandover::pendingStream.reset();
        LiveHandover::pendingUploadMbps = 0;
    }
    void TearDown() override {
        // Tests that loop over sessions may already have reset live, so a null pointer is normal
        // here. The order is leave, then dispose, then destroy: leave still needs the signaling
        // connection, and dispose needs the object.
        if (live) {
            run(live->leave());
            live->dispose();
        }
        live.reset();
        LiveHandover::pendingStream.reset();
        LiveHandover::pendingUploadMbps = 0;
    }

    // Only a blank liveId is filled in, so a test can pass other parameters and keep "live-1".
    // Assigning live destroys any session still held there without leaving it. The returned
    // reference is valid until live is reset or start is called again. This returns once start()
    // has finished, which may be before the server's "joined" is handled.
    LiveSession& start(LiveSession::Params p = {}) {
        if (p.liveId.isEmpty()) p.liveId = "live-1";
        live = std::make_unique<LiveSession>(*session, p,
                                             LiveSession::Deps{stack, audio, clock, probe});
        // Both signals are connected before start() runs, so toasts and changes raised while
        // starting are recorded too. That is why tests zero notifications or clear toasts just
        // before the step they measure.
        QObject::connect(live.get(), &LiveSession::toast,
                         [this](const QString& t) { toasts << t; });
        QObject::connect(live.get(), &LiveSession::changed, [this] { ++notifications; });
        run(live->start());
        return *live;
    }
    // Starts and waits for the scripted server's "joined" to build the engine.
    LiveSession& startJoined(LiveSession::Params p = {}) {
        start(p);
        // This has to be EXPECT and not ASSERT, because gtest's ASSERT macros return without a
        // value and so work only in void functions. After a timeout the test therefore goes on,
        // and engine() may still be null.
        EXPECT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
        return *live;
    }
    // Runs one message's handler to its end, as the queue would.
    void deliver(const Json& message) { run(live->handle(message)); }
    // Returns everything of that type since the last clearReceived(), in order of arrival. Sending
    // is asynchronous, so a test expecting a message waits for it first, and one expecting none
    // needs a pause or a later marker message before an empty list means anything.
    QList<Json> sentOfType(const char* type) const { return platform.server.receivedOfType(type); }
    // The first nine characters of each log line are skipped and the prefix must match right after
    // them, so text further along a line is not counted. The lines belong to the current engine,
    // which makes a joined session a precondition.
    int logCount(const QString& prefix) const {
        int n = 0;
        for (const auto& l : live->engine()->logLines())
            if (l.mid(9).startsWith(prefix)) ++n;
        return n;
    }
    // A track in a playout slot whose volume change then waits on the gate.
    void parkVolume(int slot) {
        run(live->engine()->playout().setTrack(
            slot, stack.localAudioTrack(QStringLiteral("t%1").arg(slot), "x")));
    }

    // The declaration order matters. audio is built from stack, and live comes after the four
    // objects handed to it as dependencies, so on destruction the session goes before the things
    // it uses.
    FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    LaptopProbe probe;
    // Points at the fake user that signIn returned; the fixture does not own it. Its id is known
    // only at run time, so messages naming this user are built in code and not written as fixed
    // text.
    fake::FakeUser* me = nullptr;
    std::unique_ptr<LiveSession> live;
    QStringList toasts;
    // Counts every changed() signal since the session was created or since a test last set it to
    // zero.
    int notifications = 0;
};

} // namespace

TEST_F(LiveSessionTest, JoinOffersWhatTheDeviceCanRelay) {
    // The fields up to allowRelay are inputs and the last two are what the "join" message must
    // offer. An empty maxChildrenSetting means the user has chosen no number, which is different
    // from choosing zero.
    struct Case {
        const char* name;
        bool creator;
        double uploadMbps;
        int maxVideoGuests;
        int sourceMaxChildren;
        FakeRtcStack::RelayAnswer relay;
        std::optional<int> maxChildrenSetting;
        bool allowRelay;
        int maxChildren;
        bool canRelay;
    };
    using RA = FakeRtcStack::RelayAnswer;
    // For a creator sourceMaxChildren is an upper bound: 40 Mbps with 2 guests gives 17 when the
    // limit is 20, but 4 when the limit is 4. The result does not fall below one at 1 Mbps, and an
    // upload of 0 takes the limit as it is. A creator can relay even when the platform refuses or
    // the setting is off. A viewer offers 3 by default or its own setting, even 5 over a source
    // limit of 4, and 0 with canRelay false when relaying is off or unavailable.
    const std::vector<Case> cases{
        {"creator, 40 Mbps, 2 guests: 17 clamped to 4",
         true,
         40,
         2,
         4,
         RA::accept,
         {},
         true,
         4,
         true},
        {"creator, 40 Mbps, 2 guests, room for 20",
         true,
         40,
         2,
         20,
         RA::accept,
         {},
         true,
         17,
         true},
        {"creator, 1 Mbps: at least one", true, 1, 0, 4, RA::accept, {}, true, 1, true},
        {"creator, failed test: the source limit", true, 0, 3, 6, RA::accept, {}, true, 6, true},
        {"creator, relay refused: still its limit",
         true,
         0,
         0,
         4,
         RA::missingMethod,
         {},
         false,
         4,
         true},
        {"viewer, automatic", false, 12, 0, 4, RA::accept, {}, true, 3, true},
        {"viewer, its own setting", false, 0, 0, 4, RA::accept, 5, true, 5, true},
        {"viewer, relaying switched off", false, 0, 0, 4, RA::accept, 5, false, 0, false},
        {"viewer without relay audio", false, 0, 0, 4, RA::missingMethod, 5, true, 0, false},
        {"viewer, platform cannot mix", false, 0, 0, 4, RA::platformFailure, {}, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the first "join" found below would be the one from an earlier row.
        platform.server.clearReceived();
        config->setMaxChildren(c.maxChildrenSetting);
        config->setAllowRelay(c.allowRelay);
        LiveHandover::pendingUploadMbps = c.uploadMbps;
        FakeRtcStack fresh; // the relay mode belongs to one process: one per row
        fresh.relayAnswer = c.relay;
        AudioRecording rowAudio(fresh);
        // A local session on the row's own stack, not the fixture's live, so the row has to end it
        // itself. It must be gone before fresh and rowAudio, which it uses; being declared last,
        // it is destroyed first.
        LiveSession row(
            *session,
            {"live-7", std::nullopt, false, c.creator, c.maxVideoGuests, c.sourceMaxChildren},
            {fresh, rowAudio, clock, probe});
        run(row.start());
        ASSERT_TRUE(waitUntil([&] { return !sentOfType("join").isEmpty(); }));
        const Json join = sentOfType("join").first();
        EXPECT_EQ(join["liveId"], "live-7");
        EXPECT_EQ(join["role"], c.creator ? "creator" : "viewer");
        EXPECT_EQ(join["platform"], "windows");
        const Json& caps = join["capabilities"];
        EXPECT_EQ(caps["maxChildren"], c.maxChildren);
        EXPECT_EQ(caps["canRelay"], c.canRelay);
        EXPECT_EQ(caps["uploadMbps"], c.uploadMbps);
        run(row.leave());
        row.dispose();
    }
    // The whole map, in its order.
    platform.server.clearReceived();
    // Set explicitly so that the full-text check below does not depend on which row happened to
    // come last in the table.
    config->setMaxChildren(std::nullopt);
    config->setAllowRelay(true);
    LiveHandover::pendingUploadMbps = 12.5;
    start();
    ASSERT_TRUE(waitUntil([&] { return !sentOfType("join").isEmpty(); }));
    // Comparing the dumped text checks the order of the keys as well as their values: "type"
    // stands before "liveId", which a map sorted by key would not give. The 3 children are the
    // automatic viewer figure from the table above.
    EXPECT_EQ(
        sentOfType("join").first().dump(),
        R"({"type":"join","liveId":"live-1","role":"viewer","platform":"windows","capabilities":)"
        R"({"platform":"windows","deviceClass":"desktop","maxChildren":3,"canRelay":true,"uploadMbps":12.5,)"
        R"("batteryPct":80,"charging":false,"networkType":"wifi","relayOnStage":false,"mix":false,"standby":true}})");
}

TEST_F(LiveSessionTest, JoinedBuildsTheEngineFromTheReply) {
    platform.live.joinedExtra =
        Json::parse(R"({"audioSlots":3,"videoSlots":2,"maxSpeakers":5,"voiceTree":true,
        "stallMs":2500.9,"disconnectGraceMs":0,"likes":4,"viewers":9,"chat":[{"id":1,"text":"a"}],
        "live":{"creatorName":"Dan"},"layout":{"layoutId":"n2-side","order":[7,3.5]}})");
    // Reals are cut, not rounded: a stallMs of 2500.9 becomes 2500 and the 3.5 in the layout order
    // becomes 3. A disconnectGraceMs of 0 is treated as not given, so the engine's own 4000 stays.
    auto& s = startJoined();
    P2PEngine* e = s.engine();
    EXPECT_EQ(e->nodeId(), "n1");
    EXPECT_EQ(e->iceServers(), platform.live.iceServers);
    EXPECT_EQ(e->audioSlots(), 3);
    EXPECT_EQ(e->videoSlots(), 2);
    EXPECT_TRUE(e->voiceTree);
    EXPECT_EQ(e->stallTimeoutMs, 2500);
    EXPECT_EQ(e->disconnectGraceMs, 4000); // 0 keeps the default
    EXPECT_TRUE(e->renderersReady());
    EXPECT_EQ(s.maxSpeakers(), 5);
    EXPECT_EQ(s.likes(), 4);
    EXPECT_EQ(s.viewers(), 9);
    EXPECT_EQ(s.chat().size(), 1);
    EXPECT_EQ(s.creatorName(), "Dan");
    EXPECT_EQ(s.layoutId(), "n2-side");
    EXPECT_EQ(s.order(), (QList<qint64>{7, 3}));
    EXPECT_EQ(s.role(), "viewer");
    EXPECT_FALSE(s.isSource());

    // The address carries the session's token.
    EXPECT_EQ(platform.server.socketRequests().last().queryValue("token"), token);
}

TEST_F(LiveSessionTest, ReconnectResetsTheLinksAndJoinsAgain) {
    auto& s = startJoined();
    P2PEngine* first = s.engine();
    // The fake connection is kept by the test as well as by the link, so its disposed flag can
    // still be read after the engine has let go of the link.
    auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    first->adoptLink(std::make_shared<RtcLink>("L1", "p", LinkKind::upstream, pc));
    // Whether the links were already reset when the second "join" reached the server.
    std::optional<bool> resetBeforeJoin;
    // The server's own handler is wrapped, not replaced, because it still has to answer the joins.
    // The wrapper looks before passing the message on: at that moment the second "join" is not yet
    // recorded, so joins() still holds one entry, and pc->disposed tells whether the links were
    // reset before the message was sent. The optional stays empty if the wrapper never saw a
    // second join, and that also fails the check.
    auto previous = platform.server.onSocketMessage;
    platform.server.onSocketMessage = [&, previous](QWebSocket* ws, const Json& m) {
        if (m["type"] == "join" && platform.live.joins().size() == 1)
            resetBeforeJoin = pc->disposed;
        previous(ws, m);
    };

    // Naming the same node in the second reply is what makes the engine stay; another id would
    // build a new one.
    platform.live.nextNodeId = "n1";
    platform.server.dropSockets();
    ASSERT_TRUE(waitUntil([&] { return !s.connected(); }));
    // The reconnect attempt waits on the manual clock, so nothing happens until the time is moved
    // by the delay for the first attempt. Waiting for connected() to turn false first makes sure
    // that the drop has been noticed and the timer set.
    clock.advance(SignalingClient::reconnectDelayMs(1));
    ASSERT_TRUE(waitUntil([&] { return platform.live.joins().size() == 2; }));
    EXPECT_EQ(resetBeforeJoin, true);
    EXPECT_EQ(platform.live.joins()[1]["capabilities"], platform.live.joins()[0]["capabilities"]);
    // The same node id keeps the engine.
    settle(50);
    // The pause gives the second "joined" time to be handled. Comparing pointers shows that the
    // engine object itself was kept, and the status shows that it went back to connecting.
    EXPECT_EQ(s.engine(), first);
    EXPECT_EQ(first->status(), NodeStatus::connecting);
    // The wrapper refers to locals of this test, while TearDown still sends "leave" through the
    // server. It has to be taken out before those locals go.
    platform.server.onSocketMessage = previous;
}

TEST_F(LiveSessionTest, AnEndedSessionDoesNotJoinAgainOnReconnecting) {
    auto& s = startJoined();
    // The end comes before the socket drops. The signaling client still reconnects by itself
    // afterwards, so it is the session that must hold back the "join".
    deliver(Json{{"type", "kicked"}, {"reason", "kicked"}});
    ASSERT_TRUE(s.ended());
    platform.server.dropSockets();
    ASSERT_TRUE(waitUntil([&] { return !s.connected(); }));
    clock.advance(SignalingClient::reconnectDelayMs(1));
    ASSERT_TRUE(waitUntil([&] { return s.connected(); }));
    // An absence can only be checked after waiting: a wrongly sent second "join" would need a
    // moment to reach the server.
    settle(50);
    EXPECT_EQ(platform.live.joins().size(), 1);
    EXPECT_EQ(s.endCode().value_or(""), "kicked");
}

TEST_F(LiveSessionTest, ANewNodeIdReplacesTheEngineLeavingNothingOfTheOld) {
    auto& s = startJoined();
    // A QPointer turns null when its QObject is destroyed, so waiting on it proves that the old
    // engine was really deleted and not merely replaced in the session.
    QPointer<P2PEngine> old = s.engine();
    auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    old->adoptLink(std::make_shared<RtcLink>("L1", "p", LinkKind::downstream, pc));

    ASSERT_TRUE(platform.live.sendTo("n1", Json::parse(R"({"type":"joined","nodeId":"n2"})")));
    // Two separate waits, because the new engine can be in place before the old one is deleted.
    // The renderers and the link are checked only after both, or the old engine's renderers might
    // still be counted.
    ASSERT_TRUE(waitUntil([&] { return s.engine() && s.engine()->nodeId() == "n2"; }));
    ASSERT_TRUE(waitUntil([&] { return !old; }));
    EXPECT_TRUE(pc->disposed);
    EXPECT_EQ(stack.liveRenderers, 2); // only the new engine's two
    EXPECT_TRUE(s.engine()->timersRunning());

    // A reply without a node id fails that message only.
    ASSERT_TRUE(platform.live.sendTo("n1", Json::parse(R"({"type":"joined","likes":3})")));
    // Messages are handled in order, so once viewers shows 5 the faulty "joined" before it has
    // been dealt with. It also shows that a failing message does not stop the queue. The server
    // still addresses this connection as "n1", although the session now goes by "n2".
    ASSERT_TRUE(platform.live.sendTo("n1", Json::parse(R"({"type":"viewers","count":5})")));
    ASSERT_TRUE(waitUntil([&] { return s.viewers() == 5; }));
    EXPECT_EQ(s.engine()->nodeId(), "n2");
}

TEST_F(LiveSessionTest, OnTheSourceTheCreatorStreamPassesToTheNewEngineUnstopped) {
    LiveSession::Params p;
    p.isCreator = true;
    auto& s = startJoined(p);
    ASSERT_TRUE(s.creatorStream());
    P2PEngine* first = s.engine();
    // The creator's stream belongs to the session and is lent to the engine. With a stream to send
    // from the beginning, the source is live at once and needs no parent.
    EXPECT_TRUE(s.isSource());
    EXPECT_EQ(first->sourceStream(), s.creatorStream());
    EXPECT_EQ(first->status(), NodeStatus::live);

    ASSERT_TRUE(platform.live.sendTo(
        "n1", Json::parse(R"({"type":"joined","nodeId":"n5","isSource":true})")));
    ASSERT_TRUE(waitUntil([&] { return s.engine() && s.engine()->nodeId() == "n5"; }));
    // The same stream object must move to the new engine. Had the old engine stopped its tracks or
    // disposed it on the way out, the creator would go dark, and a stopped track cannot be started
    // again; the two empty call lists rule that out.
    EXPECT_EQ(s.engine()->sourceStream(), s.creatorStream());
    EXPECT_EQ(s.engine()->status(), NodeStatus::live);
    EXPECT_TRUE(stack.callsStartingWith("track.stop").isEmpty());
    EXPECT_TRUE(stack.callsStartingWith("stream.dispose").isEmpty());
    // The old engine gives its renderers back a little later, so the count is waited for until
    // only the new engine's two remain.
    EXPECT_TRUE(waitUntil([&] { return stack.liveRenderers == 2; }));

    // The end of the live stops it.
    deliver(Json::parse(R"({"type":"liveEnded","reason":"x"})"));
    EXPECT_EQ(s.endCode(), "ended");
    // One stop for the audio track and one for the video track.
    EXPECT_EQ(stack.callsStartingWith("track.stop").size(), 2);
}

TEST_F(LiveSessionTest, SessionMessagesRead) {
    platform.live.joinedExtra = Json::parse(R"({"audioSlots":4})");
    auto& s = startJoined(LiveSession::Params{"live-1", std::nullopt, true, false, 0, 4});
    // fails means that the handler throws. check runs in both cases, so a failing row can show
    // that the state was left alone. An empty toast optional means no toast at all, while
    // QString("") means that one toast with empty text was shown.
    struct Row {
        const char* name;
        Json message;
        bool fails = false;
        std::function<void()> check = {};
        std::optional<QString> toast = {};
    };
    const qint64 myId = me->id;
    // All rows run on one session and build on each other, so their order is part of the test.
    // "viewers without a count" expects the 12 set by the row before it, a "role" without a role
    // repeats the toast for the role held at that moment, and "stage closed" needs the link made
    // by "stage link". A new row has to fit the state left by those above it.
    const std::vector<Row> rows{
        {"viewers, a real truncated", Json::parse(R"({"type":"viewers","count":12.7})"), false,
         [&] { EXPECT_EQ(s.viewers(), 12); }},
        {"viewers without a count", Json::parse(R"({"type":"viewers"})"), true,
         [&] { EXPECT_EQ(s.viewers(), 12); }},
        {"likes as a text", Json::parse(R"({"type":"likes","count":"3"})"), true,
         [&] { EXPECT_EQ(s.likes(), 0); }},
        {"likes", Json::parse(R"({"type":"likes","count":3})"), false,
         [&] { EXPECT_EQ(s.likes(), 3); }},
        {"requestState without state", Json::parse(R"({"type":"requestState"})"), false,
         [&] { EXPECT_EQ(s.requestState(), "none"); }},
        {"request rejected",
         Json::parse(R"({"type":"requestState","state":"rejected"})"),
         false,
         {},
         QString("Cererea de speaker a fost respinsa")},
        {"role without a role, as a viewer", Json::parse(R"({"type":"role"})"), false,
         [&] { EXPECT_EQ(s.role(), "viewer"); }, QString("Rolul de moderator a fost retras")},
        {"made moderator", Json::parse(R"({"type":"role","role":"moderator"})"), false,
         [&] { EXPECT_EQ(s.role(), "moderator"); }, QString("Ai primit rol de moderator")},
        {"role without a role, as a moderator", Json::parse(R"({"type":"role"})"), false,
         [&] { EXPECT_EQ(s.role(), "moderator"); }, QString("Ai primit rol de moderator")},
        {"chat muted", Json::parse(R"({"type":"chatMuted","muted":true})"), false,
         [&] { EXPECT_TRUE(s.chatMuted()); }, QString("Ai fost redus la tacere in chat")},
        {"chat muted as a text is not muted", Json::parse(R"({"type":"chatMuted","muted":"true"})"),
         false, [&] { EXPECT_FALSE(s.chatMuted()); }, QString("Poti scrie din nou in chat")},
        {"requests", Json::parse(R"({"type":"requests","items":[{"userId":4,"name":"Ion"}]})"),
         false, [&] { ASSERT_EQ(s.requests().size(), 1); }},
        {"a request without a user fails whole",
         Json::parse(R"({"type":"requests","items":[{"name":"x"}]})"), true,
         [&] { EXPECT_EQ(s.requests().size(), 1); }},
        {"participants",
         Json::parse(R"({"type":"participants","items":[{"userId":4,"depth":1.5,"guest":1}]})"),
         false,
         [&] {
             // Depth 1.5 is cut to 1. A guest value of 1 does not count as true, since flags are
             // read only from real booleans; "muted":"true" above follows the same rule.
             ASSERT_EQ(s.participants().size(), 1);
             EXPECT_EQ(s.participants()[0].depth, 1);
             EXPECT_FALSE(s.participants()[0].guest);
         }},
        {"layout", Json::parse(R"({"type":"stageLayout","layoutId":"n3-row","order":[3,1.9,2]})"),
         false,
         [&] {
             EXPECT_EQ(s.layoutId(), "n3-row");
             EXPECT_EQ(s.order(), (QList<qint64>{3, 1, 2}));
         }},
        {"layout without keys", Json::parse(R"({"type":"stageLayout"})"), false,
         [&] {
             EXPECT_FALSE(s.layoutId());
             EXPECT_TRUE(s.order().isEmpty());
         }},
        {"layout order of texts", Json::parse(R"({"type":"stageLayout","order":["a"]})"), true},
        {"source offline (a text is not online)",
         Json::parse(R"({"type":"sourceState","online":"yes"})"), false,
         [&] {
             // Only a true boolean means online, so the text "yes" puts the source offline and the
             // engine on hold.
             EXPECT_FALSE(s.sourceOnline());
             EXPECT_EQ(s.engine()->status(), NodeStatus::hold);
             EXPECT_EQ(s.engine()->reason(), "sourceOffline");
         }},
        {"tree status", Json::parse(R"({"type":"waiting","reason":"full"})"), false,
         [&] { EXPECT_EQ(s.engine()->status(), NodeStatus::waiting); }},
        {"node information", Json::parse(R"({"type":"nodeInfo","depth":2,"maxChildren":1})"), false,
         [&] { EXPECT_EQ(s.engine()->depth(), 2); }},
        {"an assign without a parent", Json::parse(R"({"type":"assign","linkId":"L"})"), true},
        {"closeLink without a link", Json::parse(R"({"type":"closeLink"})"), true},
        {"closeLink", Json::parse(R"({"type":"closeLink","linkId":"L9"})"), false,
         [&] {
             // An unknown link changes nothing.
             EXPECT_FALSE(s.engine()->linkById("L9"));
         }},
        {"stage link",
         Json::parse(R"({"type":"stageLink","linkId":"S2","peer":"n4","slot":1.2,"forward":true})"),
         false,
         [&] {
             // The 1.2 is cut to slot 1, and the missing camera key reads as false. The link is
             // only announced here; the "stage closed" row further down finds it again by the same
             // id.
             const auto link = s.engine()->stageDownLinks().find("S2");
             ASSERT_TRUE(link);
             EXPECT_EQ(link->to, "n4");
             EXPECT_EQ(link->slot, 1);
             EXPECT_TRUE(link->forwardToTree);
             EXPECT_FALSE(link->hasCamera);
         }},
        {"stage link without a slot", Json::parse(R"({"type":"stageLink","linkId":"S2"})"), true},
        {"stage closed", Json::parse(R"({"type":"stageClosed"})"), false,
         [&] { EXPECT_TRUE(s.engine()->stageDownLinks().find("S2")); }},
        {"voice tree", Json::parse(R"({"type":"roomMode","voiceTree":true})"), false,
         [&] { EXPECT_TRUE(s.engine()->voiceTree); }},
        {"on stage with camera on an audio page",
         Json::parse(R"({"type":"stageAccepted","slot":2,"video":true})"), false,
         [&] {
             // The session was started as audio only, so the server's "video":true does not lead
             // to a camera request, and the toast speaks of the stage without a camera.
             EXPECT_EQ(s.requestState(), "accepted");
             EXPECT_EQ(stack.constraintsAsked.last()["video"], false);
             EXPECT_EQ(s.engine()->ownSlot(), 2);
         },
         QString("Esti pe scena")},
        {"stageAccepted without a slot", Json::parse(R"({"type":"stageAccepted"})"), true},
        {"stage names this user",
         Json{{"type", "stage"}, {"speakers", {{{"userId", myId}, {"slot", 2}}}}}, false,
         [&] {
             EXPECT_TRUE(s.onStage());
             EXPECT_EQ(s.engine()->ownSlot(), 2);
         }},
        {"stage speaker without a slot",
         Json::parse(R"({"type":"stage","speakers":[{"userId":1}]})"), true},
        {"uplink audio true unless false",
         Json::parse(
             R"({"type":"stageUplink","linkId":"S1","peer":"n0","slot":1,"video":true,"audio":null})"),
         false,
         [&] {
             // Audio is left out only when the value is exactly false, so null still gives an
             // audio transceiver. The order of the list matters too: audio before video.
             const auto link = s.engine()->stageUpLinks().find("S1");
             ASSERT_TRUE(link);
             QStringList kinds;
             for (const auto& t : link->pc->getTransceivers())
                 kinds << (t->kind() == rtc::MediaKind::audio ? "audio" : "video");
             EXPECT_EQ(kinds, (QStringList{"audio", "video"}));
         }},
        {"taken off the stage", Json::parse(R"({"type":"stageEnded","reason":"removed"})"), false,
         [&] { EXPECT_EQ(s.requestState(), "none"); }, QString("Ai fost coborat de pe scena")},
        {"an error to show",
         Json::parse(R"({"type":"error","code":"rate","message":"Prea repede"})"),
         false,
         {},
         QString("Prea repede")},
        {"an error without a message shows its code",
         Json::parse(R"({"type":"error","code":42})"),
         false,
         {},
         QString("42")},
        {"an error with neither", Json::parse(R"({"type":"error"})"), false, {}, QString("")},
        {"a message of no known type", Json::parse(R"({"type":"surpriza"})"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the comparison at the end also catches a toast that a row did
        // not expect.
        toasts.clear();
        if (row.fails)
            EXPECT_ANY_THROW(deliver(row.message));
        else
            EXPECT_NO_THROW(deliver(row.message));
        if (row.check) row.check();
        EXPECT_EQ(toasts, row.toast ? QStringList{*row.toast} : QStringList{});
    }

    // The same slot again changes nothing.
    const int volumes = int(stack.callsStartingWith("setPlayoutVolume").size());
    // Placing the track in slot 3 makes one volume call by itself. The "stage" message that
    // follows names slot 2, which this user already holds, and must add none; hence exactly one
    // more than before.
    run(s.engine()->playout().setTrack(3, stack.localAudioTrack("t3", "x")));
    deliver(Json{{"type", "stage"}, {"speakers", {{{"userId", myId}, {"slot", 2}}}}});
    EXPECT_EQ(int(stack.callsStartingWith("setPlayoutVolume").size()), volumes + 1);
}

// Each row changes the kind of one field. An optional text of another kind
// reads as absent and the message still takes effect; a list of another kind
// fails the message and leaves what it would have replaced as it was.
TEST_F(LiveSessionTest, FieldsOfTheWrongKind) {
    // fails stands for a JsonTypeError in particular. toasts lists everything shown, and an empty
    // list means nothing was.
    struct Row {
        const char* name;
        Json message;
        bool fails;
        std::function<void(const LiveSession&)> check;
        QStringList toasts = {};
    };
    // The state every row starts from, and what a failed message leaves.
    const auto asJoined = [](const LiveSession& s) {
        // Used twice in each row: before the message, to prove the starting state, and after a
        // failing one, to prove that nothing was changed. An ASSERT in here leaves only this
        // lambda, not the test.
        EXPECT_FALSE(s.ended());
        EXPECT_EQ(s.role(), "viewer");
        EXPECT_EQ(s.likes(), 4);
        EXPECT_EQ(s.creatorName(), "Dan");
        ASSERT_EQ(s.stage().size(), 1);
        EXPECT_EQ(s.stage()[0].userId, 7);
        ASSERT_EQ(s.chat().size(), 1);
        EXPECT_EQ(s.chat()[0].text, "a");
        ASSERT_EQ(s.requests().size(), 1);
        EXPECT_EQ(s.requests()[0].userId, 4);
        ASSERT_EQ(s.participants().size(), 1);
        EXPECT_EQ(s.participants()[0].userId, 5);
        EXPECT_EQ(s.layoutId(), "n2-side");
        EXPECT_EQ(s.order(), QList<qint64>{7});
        EXPECT_EQ(s.engine()->nodeId(), "n1");
    };
    // Returns a checker that keeps the pointer to the code. The callers pass string literals,
    // which live as long as the program, so the pointer stays valid when the row runs later.
    const auto endsWith = [](const char* code) {
        return [code](const LiveSession& s) {
            EXPECT_TRUE(s.ended());
            EXPECT_EQ(s.endCode(), code);
            EXPECT_EQ(s.engine()->status(), NodeStatus::ended);
        };
    };
    // The "joined" rows that fail carry valid new values beside the faulty list, for example role
    // "moderator" and likes 9 ahead of a chat that is a map. asJoined then still expects "viewer"
    // and 4, so a handler has to read the whole message before it applies any part of it.
    const std::vector<Row> rows{
        {"kicked, reason a number", Json::parse(R"({"type":"kicked","reason":3})"), false,
         endsWith("kicked")},
        {"kicked, reason a list", Json::parse(R"({"type":"kicked","reason":["banned"]})"), false,
         endsWith("kicked")},
        {"live ended, reason a map", Json::parse(R"({"type":"liveEnded","reason":{}})"), false,
         endsWith("ended")},
        {"request state a number", Json::parse(R"({"type":"requestState","state":2})"), false,
         [](const LiveSession& s) { EXPECT_EQ(s.requestState(), "none"); }},
        {"role a flag",
         Json::parse(R"({"type":"role","role":true})"),
         false,
         [](const LiveSession& s) { EXPECT_EQ(s.role(), "viewer"); },
         {"Rolul de moderator a fost retras"}},
        {"stage ended, reason a number", Json::parse(R"({"type":"stageEnded","reason":1})"), false,
         [](const LiveSession& s) { EXPECT_EQ(s.requestState(), "none"); }},
        {"layout id a number", Json::parse(R"({"type":"stageLayout","layoutId":5,"order":[3]})"),
         false,
         [](const LiveSession& s) {
             EXPECT_FALSE(s.layoutId());
             EXPECT_EQ(s.order(), QList<qint64>{3});
         }},
        {"tree status, reason a number", Json::parse(R"({"type":"hold","reason":9})"), false,
         [](const LiveSession& s) {
             EXPECT_EQ(s.engine()->status(), NodeStatus::hold);
             EXPECT_FALSE(s.engine()->reason());
         }},
        {"joined, role a number",
         Json::parse(R"({"type":"joined","nodeId":"n1","role":1,"likes":9})"), false,
         [](const LiveSession& s) {
             EXPECT_EQ(s.role(), "viewer");
             EXPECT_EQ(s.likes(), 9);
         }},
        {"joined, creator name a number",
         Json::parse(R"({"type":"joined","nodeId":"n1","live":{"creatorName":12}})"), false,
         [](const LiveSession& s) { EXPECT_EQ(s.creatorName(), ""); }},
        {"joined, node id a number", Json::parse(R"({"type":"joined","nodeId":1,"likes":9})"), true,
         asJoined},
        {"stage, speakers a map",
         Json::parse(R"({"type":"stage","speakers":{"userId":8,"slot":1}})"), true, asJoined},
        {"stage, speakers a text", Json::parse(R"({"type":"stage","speakers":"8"})"), true,
         asJoined},
        {"stage, a speaker a number", Json::parse(R"({"type":"stage","speakers":[8]})"), true,
         asJoined},
        {"requests, items a map", Json::parse(R"({"type":"requests","items":{"userId":6}})"), true,
         asJoined},
        {"participants, items a number", Json::parse(R"({"type":"participants","items":6})"), true,
         asJoined},
        {"layout, order a map", Json::parse(R"({"type":"stageLayout","layoutId":"x","order":{}})"),
         true, asJoined},
        {"joined, chat a map, after keys it would have set",
         Json::parse(R"({"type":"joined","nodeId":"n1","role":"moderator","likes":9,
                         "layout":{"layoutId":"x","order":[1]},"chat":{"text":"b"}})"),
         true, asJoined},
        {"joined, stage a text",
         Json::parse(R"({"type":"joined","nodeId":"n1","likes":9,"stage":"none"})"), true,
         asJoined},
        {"joined, requests a number",
         Json::parse(R"({"type":"joined","nodeId":"n1","likes":9,"requests":0})"), true, asJoined},
        {"joined, layout order a text",
         Json::parse(R"({"type":"joined","nodeId":"n1","likes":9,"layout":{"order":"1"}})"), true,
         asJoined},
    };
    platform.live.joinedExtra = Json::parse(R"({"likes":4,"live":{"creatorName":"Dan"},
        "stage":[{"userId":7,"slot":1}],"chat":[{"id":1,"text":"a"}],"requests":[{"userId":4}],
        "layout":{"layoutId":"n2-side","order":[7]}})");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row joins anew on the same server, and asJoined expects node "n1", so the id is set
        // again for every session.
        platform.live.nextNodeId = "n1";
        auto& s = startJoined();
        // The scripted "joined" carries no participants, so this part of the starting state is
        // delivered separately.
        deliver(Json::parse(R"({"type":"participants","items":[{"userId":5}]})"));
        asJoined(s);
        toasts.clear();
        // The exact exception type is asked for, so a failure for another reason does not pass as
        // a rejected field.
        if (row.fails)
            EXPECT_THROW(deliver(row.message), JsonTypeError);
        else
            EXPECT_NO_THROW(deliver(row.message));
        row.check(s);
        EXPECT_EQ(toasts, row.toasts);
        run(live->leave());
        live->dispose();
        live.reset();
    }
}

TEST_F(LiveSessionTest, ChatKeepsTheNewestTwoHundredButJoinedTakesItsListWhole) {
    Json chat = Json::array();
    for (int i = 0; i < 250; ++i)
        chat.push_back({{"id", i}, {"text", "x"}});
    platform.live.joinedExtra["chat"] = chat;
    auto& s = startJoined();
    // The list in "joined" is taken as it is, past the limit. The next single message makes 251
    // entries and trims the list to the newest 200: ids 0 to 50 go, 51 becomes the first and 900
    // the last. The same message shows a userId of 2.5 cut to 2 and a missing role read as
    // "viewer".
    EXPECT_EQ(s.chat().size(), 250);
    deliver(Json::parse(R"({"type":"chat","id":900,"userId":2.5,"name":"Ion","text":"salut"})"));
    ASSERT_EQ(s.chat().size(), LiveSession::kChatMax);
    EXPECT_EQ(s.chat().last().userId, 2);
    EXPECT_EQ(s.chat().last().role, "viewer");
    EXPECT_EQ(s.chat().first().id, 51);
}

TEST_F(LiveSessionTest, EndCodes) {
    struct Case {
        const char* name;
        bool privateLive;
        Json message;
        const char* code;
    };
    // In a private live the reason in "liveEnded" plays no part: "creator" gives "ended" in an
    // open live but "callEnded" in a call. A kick is "banned" only for exactly that reason. An
    // "error" ends the session for the codes listed here, while other codes, such as "rate" in the
    // message table, only show a toast.
    const std::vector<Case> cases{
        {"kicked as banned", false, Json::parse(R"({"type":"kicked","reason":"banned"})"),
         "banned"},
        {"kicked otherwise", false, Json::parse(R"({"type":"kicked","reason":"spam"})"), "kicked"},
        {"live ended", false, Json::parse(R"({"type":"liveEnded","reason":"creator"})"), "ended"},
        {"call ended by reason", false, Json::parse(R"({"type":"liveEnded","reason":"callEnded"})"),
         "callEnded"},
        {"a call always ends as a call", true,
         Json::parse(R"({"type":"liveEnded","reason":"creator"})"), "callEnded"},
        {"replaced", false, Json::parse(R"({"type":"replaced"})"), "replaced"},
        {"error banned", false, Json::parse(R"({"type":"error","code":"banned","message":"x"})"),
         "banned"},
        {"error live not found", false, Json::parse(R"({"type":"error","code":"live_not_found"})"),
         "live_not_found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.live.joinedExtra["privateLive"] = c.privateLive;
        auto& s = startJoined();
        deliver(c.message);
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.endCode(), c.code);
        EXPECT_EQ(s.engine()->status(), NodeStatus::ended);
        // Only the first end counts; the connection stays open until leave.
        deliver(Json::parse(R"({"type":"replaced"})"));
        // "replaced" would set a code of its own if it came first, so an unchanged code shows that
        // the first end is kept. Staying connected matters because leave() still has to send its
        // message.
        EXPECT_EQ(s.endCode(), c.code);
        EXPECT_TRUE(s.connected());
        run(live->leave());
        live->dispose();
        live.reset();
    }
}

TEST_F(LiveSessionTest, EachActionSendsItsMessage) {
    auto& s = startJoined();
    platform.server.clearReceived();
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* sent;
    };
    // All actions run back to back on one session and their messages are compared in this order.
    // The row with blanks relies on that: if the blank chat sent anything, there would be one
    // message more than there are rows and the later ones would shift.
    const std::vector<Case> cases{
        {"raise hand", [&] { s.raiseHand(); }, R"({"type":"raiseHand"})"},
        {"cancel request", [&] { s.cancelRequest(); }, R"({"type":"cancelRequest"})"},
        {"accept", [&] { s.accept(7); }, R"({"type":"acceptRequest","userId":7})"},
        {"reject", [&] { s.reject(7); }, R"({"type":"rejectRequest","userId":7})"},
        {"remove speaker", [&] { s.removeSpeaker(8); }, R"({"type":"removeSpeaker","userId":8})"},
        {"leave stage", [&] { s.leaveStage(); }, R"({"type":"leaveStage"})"},
        {"ban for good", [&] { s.ban(9, true); },
         R"({"type":"ban","userId":9,"duration":"permanent"})"},
        {"ban for a day", [&] { s.ban(9, false); },
         R"({"type":"ban","userId":9,"duration":"24h"})"},
        {"kick", [&] { s.kick(9); }, R"({"type":"kick","userId":9})"},
        {"mute chat", [&] { s.muteChat(9, true); },
         R"({"type":"muteChat","userId":9,"muted":true})"},
        {"add moderator", [&] { s.addModerator(3); }, R"({"type":"addModerator","userId":3})"},
        {"remove moderator", [&] { s.removeModerator(3); },
         R"({"type":"removeModerator","userId":3})"},
        {"participants", [&] { s.refreshParticipants(); }, R"({"type":"getParticipants"})"},
        {"chat, trimmed", [&] { s.sendChat("  salut \n"); }, R"({"type":"chat","text":"salut"})"},
        {"only blanks send nothing, then a like",
         [&] {
             s.sendChat("   ");
             s.like();
         },
         R"({"type":"like"})"},
        {"end the live", [&] { s.endLive(); }, R"({"type":"endLive"})"},
        {"a viewer off stage still sends its microphone", [&] { s.toggleMic(); },
         R"({"type":"stageMute","muted":true})"},
        {"layout in a live",
         [&] {
             s.setLayout("n2-side", {5, 3});
         },
         R"({"type":"stageLayout","layoutId":"n2-side","order":[5,3]})"},
    };
    for (const auto& c : cases)
        c.act();
    // The count includes the pings and "clog" messages that are filtered out below, so reaching it
    // does not prove that every action's message is in. The pause after it covers the rest.
    ASSERT_TRUE(waitUntil([&] { return platform.server.received().size() >= int(cases.size()); }));
    settle(50);
    QStringList got;
    for (const auto& m : platform.server.received())
        if (m["type"] != "ping" && m["type"] != "clog") got << qs(m.dump());
    ASSERT_EQ(got.size(), int(cases.size()));
    for (int i = 0; i < int(cases.size()); ++i)
        EXPECT_EQ(got[i], cases[i].sent) << cases[i].name;
    EXPECT_EQ(s.likes(), 1);
    EXPECT_TRUE(s.muted());
    EXPECT_EQ(s.order(), (QList<qint64>{5, 3}));

    // A speaker without a camera track: nothing changes but listeners hear of it.
    notifications = 0;
    s.toggleCamera();
    EXPECT_TRUE(s.engine()->guestCameraOn());
    EXPECT_EQ(notifications, 1);
    // The count goes from 1 to 3 over the next lines: toggleBar shows the controls and notifies,
    // the first hideControls hides them and notifies, and the second finds them hidden already and
    // stays silent.
    s.toggleBar();
    EXPECT_TRUE(s.showControls());
    s.hideControls();
    s.hideControls();
    EXPECT_FALSE(s.showControls());
    EXPECT_EQ(notifications, 3);

    // Leaving sends "leave" and closes the connection.
    run(s.leave());
    EXPECT_TRUE(waitUntil([&] { return !sentOfType("leave").isEmpty(); }));
    EXPECT_TRUE(s.signaling()->isClosed());
}

TEST_F(LiveSessionTest, TheSourceSwitchesItsOwnCameraAndMicrophone) {
    LiveSession::Params p;
    p.isCreator = true;
    auto& s = startJoined(p);
    platform.server.clearReceived();
    // On the source the switches act on the creator's own tracks by turning enabled off, so the
    // stream keeps both tracks. Nothing is sent to the server, unlike for a viewer, whose
    // toggleMic sends "stageMute".
    s.toggleMic();
    s.toggleCamera();
    EXPECT_TRUE(s.muted());
    EXPECT_FALSE(s.cameraOn());
    EXPECT_FALSE(s.creatorStream()->audioTracks().first()->enabled());
    EXPECT_FALSE(s.creatorStream()->videoTracks().first()->enabled());
    settle(30);
    EXPECT_TRUE(sentOfType("stageMute").isEmpty());
}

TEST_F(LiveSessionTest, CallsKeepTheirArrangementOnTheDevice) {
    platform.live.joinedExtra["privateLive"] = true;
    auto& s = startJoined();
    platform.server.clearReceived();
    const qint64 myId = me->id;
    // The arguments are the number of people, the layout and this user's cell. The arrangement is
    // saved per count, so this one applies only when three people are in the call.
    config->setCallArrangement(3, "n3-x", 0);
    // Nothing chosen: this user at the saved cell, the others in order.
    EXPECT_EQ(s.orderFor({11, myId, 12}), (QList<qint64>{myId, 11, 12}));
    // The cell is worked out from the order: this user stands at index 2 of {12, 11, me}, so 2
    // replaces the saved 0. The full order is used as long as the same people are in the call.
    // With a fourth person there is no saved cell for that count, and this user goes to the end.
    s.setLayout("n3-grid", {12, 11, myId});
    EXPECT_EQ(config->callLayoutOf(3), "n3-grid");
    EXPECT_EQ(config->callMyCellOf(3), 2);
    EXPECT_EQ(s.orderFor({11, myId, 12}), (QList<qint64>{12, 11, myId}));
    // One more person: the stale order is ignored.
    EXPECT_EQ(s.orderFor({11, myId, 12, 13}), (QList<qint64>{11, 12, 13, myId}));
    // Not in the order: the layout is kept, not the cell.
    s.setLayout("n2-side", {21, 22});
    // This user is not in {21, 22}, so there is no cell to save for two people, but the layout
    // itself is kept.
    EXPECT_EQ(config->callLayoutOf(2), "n2-side");
    EXPECT_FALSE(config->callMyCellOf(2));
    settle(30);
    // In a call the arrangement stays on the device; the same setLayout in an open live sends
    // "stageLayout".
    EXPECT_TRUE(sentOfType("stageLayout").isEmpty());
    // When this user is not among the people, the list comes back in the order it was given.
    EXPECT_EQ(s.orderFor({5, 6}), (QList<qint64>{5, 6}));
}

TEST_F(LiveSessionTest, LayoutForALiveFollowsTheServer) {
    // The layouts have to be loaded first, because layoutFor picks from them.
    run(StageLayouts::load());
    auto& s = startJoined();
    EXPECT_EQ(s.layoutFor(2)->id, "n2-pip") << "nothing set: the first for the count";
    deliver(Json::parse(R"({"type":"stageLayout","layoutId":"n3-side","order":[1,2,3]})"));
    EXPECT_EQ(s.layoutFor(3)->id, "n3-side");
    // The server's choice holds only for the count it was made for: "n3-side" fits three people,
    // so four fall back to the first layout for four.
    EXPECT_EQ(s.layoutFor(4)->id, StageLayouts::forCount(4).first().id) << "set for another count";
    // A count beyond any stage named by the server builds nothing.
    deliver(Json::parse(R"({"type":"stageLayout","layoutId":"n2000000000-grid","order":[]})"));
    EXPECT_EQ(s.layoutFor(12)->id, "n12-grid");
    // The user's saved call layout plays no part in a live.
    config->setCallArrangement(3, "n3-main", 0);
    // An unknown id falls back to the first layout for the count. The arrangement saved just above
    // is also for three people, so this is the point where a saved call layout would show up if a
    // live took it into account.
    deliver(Json::parse(R"({"type":"stageLayout","layoutId":"x","order":[]})"));
    EXPECT_EQ(s.layoutFor(3)->id, StageLayouts::forCount(3).first().id);
}

TEST_F(LiveSessionTest, LayoutForACallIsSavedPerCount) {
    run(StageLayouts::load());
    {
        // The inner block ends the settings object before the configuration is read again, and
        // sync() has written the value by then. The old single key held one layout with no count
        // beside it; "n4-main" is taken for four people only, and two or three get their defaults.
        auto prefs = prefsFile(); // what an older version saved, for one count only
        prefs.setValue("call_layout", "n4-main");
        prefs.sync();
    }
    run(config->load());
    platform.live.joinedExtra["privateLive"] = true;
    auto& s = startJoined();
    EXPECT_EQ(s.layoutFor(2)->id, "n2-pip");
    EXPECT_EQ(s.layoutFor(4)->id, "n4-main");
    EXPECT_EQ(s.layoutFor(3)->id, StageLayouts::forCount(3).first().id);
    config->setCallArrangement(3, "n3-side", 1);
    EXPECT_EQ(s.layoutFor(3)->id, "n3-side");
    // Chosen in this call: wins over the saved one while the count matches.
    s.setLayout("n2-side", {1, 2});
    // The layout chosen in this call comes first while its count matches, and the saved one for
    // the count comes next. For three people the choice "n2-side" does not fit, so the saved
    // "n3-side" is used.
    EXPECT_EQ(s.layoutFor(2)->id, "n2-side");
    EXPECT_EQ(s.layoutFor(3)->id, "n3-side");
    EXPECT_EQ(config->callLayoutOf(2), "n2-side");
    // The choice in the session is now for three people, so two people are answered from the
    // configuration, where the earlier choice was saved.
    s.setLayout("n3-grid", {1, 2, 3});
    EXPECT_EQ(s.layoutFor(2)->id, "n2-side") << "saved for two";
}

TEST_F(LiveSessionTest, PipCornerIsSavedOnce) {
    auto& s = startJoined();
    EXPECT_EQ(s.pipCorner(), PipCorner::bottomRight);
    notifications = 0;
    // Choosing the corner already in use does nothing at all: no signal, and no key written, so
    // the default is not turned into a saved preference.
    s.setPipCorner(PipCorner::bottomRight);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(prefsFile().contains("call_pip_corner"));
    s.setPipCorner(PipCorner::topLeft);
    s.setPipCorner(PipCorner::topLeft);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(s.pipCorner(), PipCorner::topLeft);
    EXPECT_EQ(prefsFile().value("call_pip_corner").toString(), "topLeft");
    // A saved text that names no corner reads as the default and does not fail.
    config->setCallPipCorner(QStringLiteral("sideways"));
    EXPECT_EQ(s.pipCorner(), PipCorner::bottomRight);
}

TEST_F(LiveSessionTest, AStuckHandlerIsReportedOnceAndPassedOver) {
    platform.live.joinedExtra["audioSlots"] = 4;
    // Not the room's own count: the queued "viewers" shows once it is handled.
    platform.live.joinedExtra["viewers"] = 0;
    auto& s = startJoined();
    const qint64 myId = me->id;
    // The track is put into its slot while no gate is set, so placing it is not held up. The gate
    // set next blocks the volume change that the "stage" handler makes for this slot, and the
    // handler hangs inside it.
    run(s.engine()->playout().setTrack(2, stack.localAudioTrack("t2", "x")));
    stack.volumeGate = std::make_shared<Latch>(); // never opens

    ASSERT_TRUE(platform.live.sendTo(
        "n1", Json{{"type", "stage"}, {"speakers", {{{"userId", myId}, {"slot", 2}}}}}));
    ASSERT_TRUE(platform.live.sendTo("n1", Json::parse(R"({"type":"viewers","count":5})")));
    ASSERT_TRUE(waitUntil([&] { return s.handlingType() == "stage"; }));
    // Three steps of 2 s make 6 s in which the handler has not finished. The message behind it
    // must still be waiting, so viewers stays 0.
    for (int i = 0; i < 3; ++i)
        clock.advance(2000);
    EXPECT_EQ(s.viewers(), 0);
    // Adding the two counts accepts a report made at either 4 s or 6 s, but not one at each, so a
    // repeated report fails the check.
    EXPECT_EQ(logCount("BLOCAT: mesajul stage de 6 s, la pasul: ") +
                  logCount("BLOCAT: mesajul stage de 4 s, la pasul: "),
              1);
    // At 8 s the queue gives up on the handler and goes on, although the gate never opens. The
    // stuck message is not reported a second time, the next one logs its own wait of 8000 ms, and
    // handlingType() is empty again.
    clock.advance(2000);
    ASSERT_TRUE(waitUntil([&] { return s.viewers() == 5; }));
    EXPECT_EQ(logCount("BLOCAT"), 1);
    EXPECT_EQ(logCount("TRECUT PESTE: mesajul stage tot nu s-a terminat dupa 8 s (pasul: -); merg "
                       "mai departe"),
              1);
    EXPECT_EQ(logCount("mesajul viewers a asteptat 8000 ms la rand"), 1);
    EXPECT_FALSE(s.handlingType());
}

TEST_F(LiveSessionTest, AWaitOverOneSecondIsLogged) {
    platform.live.joinedExtra["audioSlots"] = 4;
    auto& s = startJoined();
    const qint64 myId = me->id;
    struct Case {
        const char* name;
        int slot;
        int waitMs;
        bool logged;
    };
    // Each row uses a slot of its own, because naming the slot this user already holds makes no
    // volume change and nothing would block. The counts 12 and 13 also differ, so waiting for one
    // cannot be satisfied by the row before.
    for (const Case& c : std::vector<Case>{{"1.5 s", 2, 1500, true}, {"0.9 s", 3, 900, false}}) {
        SCOPED_TRACE(c.name);
        run(s.engine()->playout().setTrack(
            c.slot, stack.localAudioTrack(QStringLiteral("t%1").arg(c.slot), "x")));
        auto gate = std::make_shared<Latch>();
        stack.volumeGate = gate;
        const qint64 count = 10 + c.slot;
        ASSERT_TRUE(platform.live.sendTo(
            "n1", Json{{"type", "stage"}, {"speakers", {{{"userId", myId}, {"slot", c.slot}}}}}));
        ASSERT_TRUE(platform.live.sendTo("n1", Json{{"type", "viewers"}, {"count", count}}));
        // Only now is the "stage" handler known to be hanging on the gate. The clock is moved
        // after that, so the whole step counts as waiting time for the message behind it.
        ASSERT_TRUE(waitUntil([&] { return s.handlingType() == "stage"; }));
        settle(30); // the second message is queued behind the first
        clock.moveClock(c.waitMs);
        // Opening the gate lets the first handler finish and the second message run. A wait of
        // 1500 ms is logged with its length, while one of 900 ms leaves no line.
        gate->open();
        stack.volumeGate.reset();
        ASSERT_TRUE(waitUntil([&] { return s.viewers() == count; }));
        EXPECT_EQ(
            logCount(QStringLiteral("mesajul viewers a asteptat %1 ms la rand").arg(c.waitMs)),
            c.logged ? 1 : 0);
    }
}

TEST_F(LiveSessionTest, GuessedCandidatesRunApartAndAreBounded) {
    auto& s = startJoined();
    auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    auto link = std::make_shared<RtcLink>("L1", "p", LinkKind::upstream, pc);
    link->remoteSet = true;
    s.engine()->adoptLink(link);
    auto gate = std::make_shared<Latch>();
    // Set before any message is sent, so every candidate that reaches the connection stays pending
    // and guessPending() can climb to its limit.
    pc->candidateGate = gate;

    // One more than the limit is sent, with a different port in each text so that no two are
    // alike.
    for (int i = 0; i < LiveSession::kGuessLimit + 1; ++i) {
        const std::string text =
            "candidate:pp 1 udp 1 203.0.113.9 " + std::to_string(40000 + i) + " typ srflx";
        ASSERT_TRUE(platform.live.sendTo(
            "n1",
            Json{{"type", "signal"}, {"linkId", "L1"}, {"candidate", {{"candidate", text}}}}));
    }
    ASSERT_TRUE(platform.live.sendTo("n1", Json::parse(R"({"type":"viewers","count":4})")));
    // The main queue is not held by the guesses.
    ASSERT_TRUE(waitUntil([&] { return s.viewers() == 4; }));
    // The pause after this wait is for the extra guess: had it been accepted, the number would now
    // pass the limit.
    ASSERT_TRUE(waitUntil([&] { return s.guessPending() == LiveSession::kGuessLimit; }));
    settle(50);
    EXPECT_EQ(s.guessPending(), LiveSession::kGuessLimit);

    // Any other candidate goes through the main queue.
    ASSERT_TRUE(platform.live.sendTo(
        "n1",
        Json::parse(
            R"({"type":"signal","linkId":"L1","candidate":{"candidate":"candidate:1 1 udp"}})")));
    // This candidate waits on the same gate, but in the main queue, so the type being handled
    // stays "signal" until the gate opens.
    ASSERT_TRUE(waitUntil([&] { return s.handlingType() == "signal"; }));

    gate->open();
    ASSERT_TRUE(waitUntil([&] { return s.guessPending() == 0 && !s.handlingType(); }));
    // The sum shows what became of the surplus: the guesses sent plus the ordinary candidate make
    // the limit plus two, and one less arrives, so the guess over the limit was dropped and not
    // put off.
    EXPECT_EQ(pc->remoteCandidates.size(), LiveSession::kGuessLimit + 1);
}

TEST_F(LiveSessionTest, MessagesBeforeJoinedOnlyNotify) {
    // The server takes the "join" but does not answer, so there is no engine. Messages meant for
    // it must then pass without an exception.
    platform.live.answerJoins = false;
    auto& s = start();
    notifications = 0;
    deliver(Json::parse(R"({"type":"hold","reason":"x"})"));
    deliver(Json::parse(R"({"type":"assign","linkId":"L","parent":"p"})"));
    EXPECT_FALSE(s.engine());
    EXPECT_FALSE(s.joined());
    // Through the queue each message still ends with a notification.
    notifications = 0;
    platform.live.sendAll(Json::parse(R"({"type":"hold"})"));
    // This one goes through the socket, since the notification after each message comes with the
    // queue.
    EXPECT_TRUE(waitUntil([&] { return notifications == 1; }));
}

TEST_F(LiveSessionTest, LeaveWithoutJoinedAndAFirstConnectionFailure) {
    platform.live.answerJoins = false;
    auto& s = start();
    // Leaving works without a "joined": the server is still told, the connection is closed, and no
    // end code is set, because leaving is not an end imposed by the server.
    run(s.leave());
    EXPECT_TRUE(waitUntil([&] { return !sentOfType("leave").isEmpty(); }));
    EXPECT_TRUE(s.signaling()->isClosed());
    EXPECT_FALSE(s.endCode());

    platform.server.setRefuseSockets(true);
    LiveSession::Params p;
    p.liveId = "live-2";
    // A session whose first connection fails reports it by an exception from start(). It is still
    // disposed by hand, because it is not the fixture's live.
    LiveSession refused(*session, p, {stack, audio, clock, probe});
    EXPECT_ANY_THROW(run(refused.start()));
    refused.dispose();
}

TEST_F(LiveSessionTest, CreatorMediaFallsBack) {
    struct Case {
        const char* name;
        bool camera;
        bool mic;
        const char* quality;
        bool audioTrack;
        bool videoTrack;
        bool muted;
        bool cameraOn;
        QStringList asked;
    };
    // asked lists the attempts in order: both devices, then the camera alone, then the microphone
    // alone, then an empty local stream. With the microphone refused the second attempt succeeds
    // and the chain stops there. Muted and camera state follow the tracks obtained, so a creator
    // without an audio track starts out muted.
    const std::vector<Case> cases{
        {"both", true, true, "720p", true, true, false, true, {"getUserMedia audio=1 video=1"}},
        {"microphone refused",
         true,
         false,
         "720p",
         false,
         true,
         true,
         true,
         {"getUserMedia audio=1 video=1", "getUserMedia audio=0 video=1"}},
        {"camera refused",
         false,
         true,
         "720p",
         true,
         false,
         false,
         false,
         {"getUserMedia audio=1 video=1", "getUserMedia audio=0 video=1",
          "getUserMedia audio=1 video=0"}},
        {"both refused",
         false,
         false,
         "360p",
         false,
         false,
         true,
         false,
         {"getUserMedia audio=1 video=1", "getUserMedia audio=0 video=1",
          "getUserMedia audio=1 video=0", "createLocalStream creator"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stack is shared by all rows, so its records are emptied before each one.
        stack.calls.clear();
        stack.constraintsAsked.clear();
        stack.cameraAvailable = c.camera;
        stack.micAvailable = c.mic;
        config->setVideoQuality(c.quality);
        LiveSession::Params p;
        p.isCreator = true;
        // start() is enough here, because the creator's media is already in place when it returns.
        auto& s = start(p);
        ASSERT_TRUE(s.creatorStream());
        EXPECT_EQ(!s.creatorStream()->audioTracks().isEmpty(), c.audioTrack);
        EXPECT_EQ(!s.creatorStream()->videoTracks().isEmpty(), c.videoTrack);
        EXPECT_EQ(s.muted(), c.muted);
        EXPECT_EQ(s.cameraOn(), c.cameraOn);
        QStringList asked;
        for (const auto& call : stack.calls)
            if (call.startsWith("getUserMedia") || call.startsWith("createLocalStream"))
                asked << call;
        EXPECT_EQ(asked, c.asked);
        const Json& first = stack.constraintsAsked.first();
        EXPECT_EQ(first, LiveSession::cameraConstraints(c.quality));
        // The first row needs a single request. Where there is a second, it must repeat the same
        // video settings and change only the audio to false.
        if (stack.constraintsAsked.size() > 1) {
            EXPECT_EQ(stack.constraintsAsked[1]["audio"], false);
            EXPECT_EQ(stack.constraintsAsked[1]["video"], first["video"]);
        }
        run(live->leave());
        live->dispose();
        live.reset();
    }
    EXPECT_EQ(
        LiveSession::cameraConstraints("360p")["video"].dump(),
        R"({"facingMode":"user","width":{"ideal":640},"height":{"ideal":360},"frameRate":{"ideal":30,"max":30}})");
    EXPECT_EQ(
        LiveSession::cameraConstraints("720p").dump(),
        R"({"audio":{"echoCancellation":true,"noiseSuppression":true,"autoGainControl":true},)"
        R"("video":{"facingMode":"user","width":{"ideal":1280},"height":{"ideal":720},"frameRate":{"ideal":30,"max":30}}})");

    // A stream prepared before the live is taken instead, and emptied.
    stack.calls.clear();
    auto prepared = stack.makeStream("precheck", true, true);
    // The handed-over stream is used as the very same object and no device is asked for. The
    // static is emptied when it is taken, so a later live cannot pick up a stream that is already
    // in use.
    LiveHandover::pendingStream = prepared;
    LiveSession::Params p;
    p.isCreator = true;
    auto& s = start(p);
    EXPECT_EQ(s.creatorStream(), prepared);
    EXPECT_FALSE(LiveHandover::pendingStream);
    EXPECT_TRUE(stack.callsStartingWith("getUserMedia").isEmpty());
}

TEST_F(LiveSessionTest, TheScriptedServerRelaysSignalsBetweenNodes) {
    auto& a = startJoined();
    LiveSession::Params p;
    p.liveId = "live-1";
    // Another user: the same one joining again would replace its first node.
    Session other(*config, timers());
    other.api().setToken(platform.accounts.issueToken(
        platform.accounts.addUser("rex", "rex@quorvane.test", "parola123").id));
    LiveSession b(other, p, {stack, audio, clock, probe});
    run(b.start());
    ASSERT_TRUE(waitUntil([&] { return b.engine() && b.engine()->nodeId() == "n2"; }));
    auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    auto link = std::make_shared<RtcLink>("L1", "n1", LinkKind::upstream, pc);
    link->remoteSet = true;
    b.engine()->adoptLink(link);

    // Sent by the first engine to node "n2". The server passes it on with "from" set to the sender
    // and without "to", and the second session matches it to its link by "L1".
    a.engine()->send(*treemsg::signalCandidate(
        "n2", "L1", {QString("candidate:1 1 udp 1 10.0.0.2 5000 typ host"), QString("0"), 0}));
    ASSERT_TRUE(waitUntil([&] { return pc->remoteCandidates.size() == 1; }));
    EXPECT_EQ(pc->remoteCandidates.first().sdpMid, "0");
    ASSERT_EQ(platform.live.relayed().size(), 1);
    EXPECT_EQ(platform.live.relayed().first()["from"], "n1");
    EXPECT_FALSE(platform.live.relayed().first().contains("to"));
    run(b.leave());
    b.dispose();
}

TEST_F(LiveSessionTest, StageAcceptedNamesTheCameraOnlyWhenTheEngineEnteredWithOne) {
    struct Case {
        const char* name;
        bool audioOnly;
        bool cameraWorks;
        const char* toast;
    };
    const Case cases[] = {
        {"with camera", false, true, "Esti pe scena cu camera"},
        {"camera fell back to the microphone", false, false, "Esti pe scena"},
        {"audio-only page", true, true, "Esti pe scena"},
    };
    // The session of the previous row is ended at the top of the loop and the last one by
    // TearDown, so a failed ASSERT inside a row leaves nothing behind.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (live) {
            run(live->leave());
            live->dispose();
            live.reset();
        }
        stack.cameraAvailable = row.cameraWorks;
        LiveSession::Params p;
        p.audioOnly = row.audioOnly;
        auto& s = startJoined(p);
        toasts.clear();
        // The task is kept and not run to its end, because retrying the camera waits on the manual
        // clock, which only this thread moves.
        auto handling = s.handle(Json::parse(R"({"type":"stageAccepted","slot":1,"video":true})"));
        // The camera's three tries, 1.5 s apart.
        for (int i = 0; i < 20 && !handling.isReady(); ++i) {
            // Each round lets the handler get as far as its next wait and then moves the clock by
            // 500 ms. Twenty rounds give 10 s, well over what three tries 1.5 s apart need, and
            // the loop ends early once the task is ready.
            settle(1);
            clock.advance(500);
        }
        ASSERT_TRUE(handling.isReady());
        EXPECT_TRUE(s.engine()->onStage());
        EXPECT_EQ(toasts, QStringList{row.toast});
    }
    stack.cameraAvailable = true;
}

namespace {

// A session on the source, with pick steps and a look at what went out.
class ScreenShareTest : public LiveSessionTest {
protected:
    void SetUp() override {
        LiveSessionTest::SetUp();
        // The only two sources that can be captured; a pick of any other id fails in the capture,
        // not in the pick step.
        stack.desktop = {{"s1", "Ecran 1", rtc::DesktopKind::screen, QImage()},
                         {"w1", "Editor", rtc::DesktopKind::window, QImage()}};
    }
    LiveSession& startSource() {
        // The source may share its screen without being on the stage. The value stays in
        // joinedExtra for later sessions of the same test.
        platform.live.joinedExtra["isSource"] = true;
        return startJoined();
    }
    // The pick step choosing id; none: the user cancels.
    ScreenPick pick(std::optional<QString> id) {
        // The counter rises when the step is actually run, not when it is made, so a test can tell
        // that a start was turned down before the user was asked.
        return [this, id]() -> QCoro::Task<std::optional<rtc::DesktopSource>> {
            ++picks;
            if (!id) co_return std::nullopt;
            co_return rtc::DesktopSource{*id, "x", rtc::DesktopKind::screen, QImage()};
        };
    }
    // The "screenShare" messages the server received, once everything sent before arrived.
    QList<Json> screenShares() {
        // "getParticipants" serves as a marker: messages on one connection arrive in order, so
        // once a new one is in, every "screenShare" sent earlier is in as well. This makes an
        // empty or unchanged list meaningful without a fixed pause. It needs a connected session
        // in live.
        const int before = int(sentOfType("getParticipants").size());
        live->refreshParticipants();
        EXPECT_TRUE(waitUntil([&] { return sentOfType("getParticipants").size() > before; }));
        return sentOfType("screenShare");
    }
    // A share the server has taken (this user named as presenter).
    void share(const QString& source = "s1") {
        // Starting leaves the share pending. The "stage" message naming this user is the server's
        // consent and clears that state, and later messages are then judged by the rules for an
        // accepted share.
        run(live->startScreen(pick(source)));
        ASSERT_TRUE(live->sharingScreen());
        deliver(Json{{"type", "stage"},
                     {"speakers", Json::array()},
                     {"screen", Json{{"userId", me->id}, {"slot", 0}}}});
        ASSERT_FALSE(live->screenPending());
    }
    rtc::StreamPtr lastDisplay() const {
        // Searches from the newest stream back, so after several shares it finds the latest
        // capture, or null when there was none.
        for (auto it = stack.streams.rbegin(); it != stack.streams.rend(); ++it)
            if ((*it)->id().startsWith("display")) return *it;
        return nullptr;
    }
    static bool stoppedAndGone(const rtc::StreamPtr& s) {
        // True only when every video track was stopped and the stream disposed; one of the two
        // alone would leave the capture running or the stream held.
        auto fake = std::static_pointer_cast<rtc::fake::FakeStream>(s);
        for (const auto& t : s->videoTracks())
            if (!std::static_pointer_cast<rtc::fake::FakeTrack>(t)->stopped) return false;
        return fake->disposed;
    }
    int picks = 0;
};

} // namespace

TEST_F(ScreenShareTest, TheServersScreenStateIsAppliedByItsRules) {
    struct Case {
        const char* name;
        bool sharing; // this user shares a screen the server has taken
        bool pending; // this user's share awaits the server
        const char* screen;
        std::optional<qint64> userId; // -1: this user
        const char* screenName;
        std::optional<QString> fileId;
        int engineSlot;
        bool sharingAfter;
        bool pendingAfter;
        const char* toast;
    };
    // While a share is pending, a message that does not name this user is ignored for the screen:
    // with user 99 at slot 1, no presenter is recorded and the engine stays at slot 0. Once
    // accepted, another presenter ends the share. A document has no video slot, so the engine gets
    // -1 even when the map says 1. Fields are read one by one: a userId given as text is dropped
    // while the name and slot beside it still apply.
    const Case cases[] = {
        {"pending, nobody named", false, true, R"({})", {}, "", {}, 0, true, true, ""},
        {"pending, someone else named",
         false,
         true,
         R"({"userId":99,"name":"Dan","slot":1})",
         {},
         "",
         {},
         0,
         true,
         true,
         ""},
        {"pending, this user named",
         false,
         true,
         R"({"userId":-1,"slot":0})",
         -1,
         "",
         {},
         0,
         true,
         false,
         ""},
        {"another presenter while sharing",
         true,
         false,
         R"({"userId":99,"name":"Dan","slot":1})",
         99,
         "Dan",
         {},
         1,
         false,
         false,
         "Dan arată acum ecranul"},
        {"another without a name",
         true,
         false,
         R"({"userId":99,"slot":1})",
         99,
         "",
         {},
         1,
         false,
         false,
         "Altcineva arată acum ecranul"},
        {"another's document", true, false,
         R"({"userId":99,"name":"Dan","fileId":"f1","fileName":"a.pdf","slot":1})", 99, "Dan", "f1",
         -1, false, false, "Dan arată acum un document"},
        {"this user's document", true, false, R"({"userId":-1,"fileId":"f1","slot":0})", -1, "",
         "f1", -1, false, false, ""},
        {"no slot",
         false,
         false,
         R"({"userId":99,"name":"Dan"})",
         99,
         "Dan",
         {},
         -1,
         false,
         false,
         ""},
        {"slot 2.0", false, false, R"({"userId":99,"slot":2.0})", 99, "", {}, 2, false, false, ""},
        {"a text userId",
         false,
         false,
         R"({"userId":"99","name":"Dan","slot":1})",
         {},
         "Dan",
         {},
         1,
         false,
         false,
         ""},
        {"texts of another type",
         false,
         false,
         R"({"userId":99,"name":7,"fileId":3,"slot":1})",
         99,
         "",
         {},
         1,
         false,
         false,
         ""},
        {"not a map", false, false, R"("Dan")", {}, "", {}, -1, false, false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (live) {
            run(live->leave());
            live->dispose();
            live.reset();
        }
        auto& s = startSource();
        if (row.sharing) share();
        // Started without the server's answer, which is what leaves the share pending.
        if (row.pending) run(s.startScreen(pick("s1")));
        ASSERT_EQ(s.sharingScreen(), row.sharing || row.pending);
        const int offBefore = int(screenShares().size());
        toasts.clear();
        Json screen = Json::parse(row.screen);
        // The table cannot know this user's id, so -1 stands for it and is replaced before
        // sending; the expected value is translated the same way below.
        if (screen.is_object() && screen.value("userId", Json()) == -1) screen["userId"] = me->id;
        deliver(Json{{"type", "stage"},
                     {"speakers", Json::array({Json{{"userId", 5}, {"slot", 1}}})},
                     {"screen", screen}});
        // The rest of the message applies whatever the map holds.
        EXPECT_EQ(s.stage().size(), 1);
        const std::optional<qint64> wanted =
            row.userId && *row.userId == -1 ? std::optional<qint64>(me->id) : row.userId;
        EXPECT_EQ(s.screenUserId(), wanted);
        EXPECT_EQ(s.screenName(), row.screenName);
        EXPECT_EQ(s.screenFileId(), row.fileId);
        EXPECT_EQ(s.engine()->screenSlot(), row.engineSlot);
        EXPECT_EQ(s.sharingScreen(), row.sharingAfter);
        EXPECT_EQ(s.screenPending(), row.pendingAfter);
        // The toast is a C string, so *row.toast is its first character, and an empty text means
        // that no toast is expected.
        EXPECT_EQ(toasts, *row.toast ? QStringList{row.toast} : QStringList{});
        // Someone else taking over sends no "off".
        EXPECT_EQ(int(screenShares().size()), offBefore);
    }
}

TEST_F(ScreenShareTest, StartingPicksCapturesAndTellsTheServer) {
    auto& s = startSource();
    run(s.startScreen(pick("w1")));
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(s.sharingScreen());
    EXPECT_TRUE(s.screenPending());
    EXPECT_FALSE(s.screenStarting());
    ASSERT_FALSE(stack.displayConstraintsAsked.isEmpty());
    EXPECT_EQ(stack.displayConstraintsAsked.last(), ScreenCapture::constraints("w1"));
    EXPECT_EQ(
        stack.displayConstraintsAsked.last().dump(),
        R"({"video":{"deviceId":{"exact":"w1"},"mandatory":{"frameRate":30.0}},"audio":false})");
    // The own share is shown at slot 0 at once, before the server has answered.
    EXPECT_EQ(s.engine()->screenSlot(), 0);
    auto sent = screenShares();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["on"], true);

    run(s.stopScreen());
    EXPECT_FALSE(s.sharingScreen());
    sent = screenShares();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1]["on"], false);
    // Stopping again sends nothing more.
    run(s.stopScreen());
    EXPECT_EQ(screenShares().size(), 2);
}

TEST_F(ScreenShareTest, AStartThatCannotGoOnLeavesTheSessionAsItWas) {
    struct Case {
        const char* name;
        bool source;
        std::optional<QString> picked;
        bool captureFails;
        int picks;
        const char* toast;
    };
    // The steps run in order and each can end the start: permission, the pick, then the capture. A
    // viewer off the stage is turned away before the pick step, so picks stays 0. Cancelling is
    // silent, and only a failed capture shows a toast.
    const Case cases[] = {
        {"cancelled", true, std::nullopt, false, 1, ""},
        {"unknown source", true, "gone", false, 1,
         "Ecranul nu poate fi arătat: sursa gone nu există"},
        {"capture refused", true, "s1", true, 1,
         "Ecranul nu poate fi arătat: ecranul nu se poate captura"},
        {"a viewer off the stage", false, "s1", false, 0, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (live) {
            run(live->leave());
            live->dispose();
            live.reset();
        }
        picks = 0;
        stack.displayFails = row.captureFails;
        // Written for every row, false included, because the value from the row before would
        // otherwise remain.
        platform.live.joinedExtra["isSource"] = row.source;
        auto& s = startJoined();
        toasts.clear();
        run(s.startScreen(pick(row.picked)));
        EXPECT_EQ(picks, row.picks);
        EXPECT_FALSE(s.sharingScreen());
        EXPECT_FALSE(s.screenPending());
        EXPECT_FALSE(s.screenStarting());
        EXPECT_EQ(toasts, *row.toast ? QStringList{row.toast} : QStringList{});
        EXPECT_TRUE(screenShares().isEmpty());
        stack.displayFails = false;
    }
}

TEST_F(ScreenShareTest, ASecondStartWhileOneIsUnderWayIsIgnored) {
    auto& s = startSource();
    // The gate holds the first start inside the capture, after its pick. The second start has to
    // return at once without running its own pick step, which is why run() can be used on it.
    stack.displayGate = std::make_shared<Latch>();
    auto first = s.startScreen(pick("s1"));
    settle(1);
    ASSERT_TRUE(s.screenStarting());
    run(s.startScreen(pick("w1")));
    EXPECT_EQ(picks, 1);
    stack.displayGate->open();
    ASSERT_TRUE(waitUntil([&] { return first.isReady(); }));
    EXPECT_EQ(stack.callsStartingWith("getDisplayMedia").size(), 1);
    // The label proves that the stream comes from the first pick, "s1", and not from the ignored
    // "w1".
    EXPECT_EQ(lastDisplay()->videoTracks().first()->label(), "screen:s1");
    EXPECT_TRUE(s.sharingScreen());
    stack.displayGate.reset();
}

TEST_F(ScreenShareTest, ACaptureCompletingAfterTheShareEndedIsStoppedAtOnce) {
    enum class End { stopped, stageLeft, liveEnded, sessionGone };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"share stopped", End::stopped},
        {"stage left", End::stageLeft},
        {"live ended", End::liveEnded},
        {"session gone", End::sessionGone},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (live) {
            run(live->leave());
            live->dispose();
            live.reset();
        }
        auto& s = startSource();
        // Makes the later check for no "screenShare" messages count this row only.
        platform.server.clearReceived();
        stack.displayGate = std::make_shared<Latch>();
        auto starting = s.startScreen(pick("s1"));
        settle(1);
        ASSERT_FALSE(starting.isReady());
        switch (row.end) {
        case End::stopped:
            run(s.stopScreen());
            break;
        case End::stageLeft:
            deliver(Json{{"type", "stageEnded"}, {"reason", "left"}});
            break;
        case End::liveEnded:
            deliver(Json{{"type", "liveEnded"}, {"reason", "x"}});
            break;
        // The session is destroyed while its start is still suspended, so s no longer refers to
        // anything after this. The checks further down go through live, which is null in this
        // case.
        case End::sessionGone:
            run(live->leave());
            live->dispose();
            live.reset();
            break;
        }
        const int streams = int(stack.streams.size());
        stack.displayGate->open();
        ASSERT_TRUE(waitUntil([&] { return starting.isReady(); }));
        // The capture cannot be called back once it is under way: it still delivers one more
        // stream after the gate opens. The resumed start has to see that its share is over and
        // stop that stream, or the screen would go on being captured with nobody to end it.
        ASSERT_EQ(int(stack.streams.size()), streams + 1);
        EXPECT_TRUE(waitUntil([&] { return stoppedAndGone(lastDisplay()); }));
        if (live) {
            EXPECT_FALSE(live->sharingScreen());
            EXPECT_FALSE(live->screenPending());
            EXPECT_FALSE(live->screenStarting());
            EXPECT_TRUE(screenShares().isEmpty());
        }
        stack.displayGate.reset();
    }
}

TEST_F(ScreenShareTest, AVanishingSourceEndsTheShareAsStoppingDoes) {
    auto& s = startSource();
    share("w1");
    // Taken before the source vanishes, because the engine gives up its stream when the share
    // ends.
    const auto stream = s.engine()->ownScreenStream();
    toasts.clear();
    stack.endSource("w1");
    // Two messages in all: the "on" from starting and the "off" that the vanished source causes
    // without any call to stopScreen().
    ASSERT_TRUE(waitUntil([&] { return !s.sharingScreen() && screenShares().size() == 2; }));
    EXPECT_EQ(toasts, QStringList{"Ecranul nu mai poate fi arătat: sursa s-a închis."});
    EXPECT_EQ(screenShares().last()["on"], false);
    EXPECT_TRUE(stoppedAndGone(stream));
    EXPECT_EQ(s.engine()->screenSlot(), -1);

    // An older share's source going later touches the new one not.
    share("s1");
    toasts.clear();
    // "w1" belongs to the share that is already over. Its end must be told apart from the end of
    // the current source "s1", or the new share would be stopped by mistake.
    stack.endSource("w1");
    settle(5);
    EXPECT_TRUE(s.sharingScreen());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ScreenShareTest, DocumentsGoOutAsTheAppsOwnWindow) {
    auto& s = startSource();
    stack.setOwnWindow([] { return QImage(); });
    ScreenView view;
    // Filled with values that differ from the defaults, so it can be seen that presenting a first
    // document resets the view, while the second document, shown during the same share, keeps it.
    view.full = true;
    view.layoutId = "n2-pip";
    s.setScreenView(view);
    run(s.presentDoc("d1", "Buget", pick("w1")));
    EXPECT_EQ(s.presentDocId(), "d1");
    EXPECT_EQ(s.presentDocName(), "Buget");
    EXPECT_FALSE(s.screenView().full);
    EXPECT_FALSE(s.screenView().layoutId);
    // The own window by its id, never through the pick step or a title.
    EXPECT_EQ(picks, 0);
    // The exact call is compared, and the lists of desktop sources and picks are empty: the step
    // passed to presentDoc is not run when the app's own window can be captured.
    EXPECT_EQ(stack.callsStartingWith("getDisplayMedia"),
              QStringList{QStringLiteral("getDisplayMedia %1 30").arg(rtc::kOwnWindowSource)});
    EXPECT_TRUE(stack.callsStartingWith("desktopSources").isEmpty());
    EXPECT_TRUE(s.sharingScreen());

    // Another document while sharing: no new capture, the view kept.
    view = s.screenView();
    view.full = true;
    s.setScreenView(view);
    run(s.presentDoc("d2", "Raport", pick("w1")));
    EXPECT_EQ(s.presentDocId(), "d2");
    EXPECT_TRUE(s.screenView().full);
    EXPECT_EQ(stack.callsStartingWith("getDisplayMedia").size(), 1);

    // Closing the document ends only the presentation; the window goes on being shared.
    s.closeDoc();
    EXPECT_FALSE(s.presentDocId());
    EXPECT_TRUE(s.sharingScreen());

    // The server shows this user's document; stopping it asks the server.
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array()},
                 {"screen", Json{{"userId", me->id}, {"fileId", "f1"}}}});
    EXPECT_TRUE(s.sharingDoc());
    const int before = int(screenShares().size());
    // A document shown by the server has no capture behind it on this device, so stopping it is a
    // request sent to the server.
    s.stopDoc();
    const auto sent = screenShares();
    ASSERT_EQ(int(sent.size()), before + 1);
    EXPECT_EQ(sent.last()["on"], false);
}

TEST_F(ScreenShareTest, AnotherPresenterEndsThePresentedDocument) {
    auto& s = startSource();
    stack.setOwnWindow([] { return QImage(); });
    run(s.presentDoc("d1", "Buget", pick("w1")));
    // The share has to be accepted first. While it is still pending, a message naming another
    // presenter is ignored, and the document would stay open.
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array()},
                 {"screen", Json{{"userId", me->id}, {"slot", 0}}}});
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array()},
                 {"screen", Json{{"userId", 99}, {"name", "Dan"}, {"slot", 1}}}});
    EXPECT_FALSE(s.presentDocId());
    EXPECT_FALSE(s.sharingScreen());
}

TEST(ScreenViewTest, DefaultsAndReset) {
    // The set holds -2 in both cases, and the given id is added only when the flag is true.
    EXPECT_EQ(ScreenView::defaults(7, true), (QSet<qint64>{-2, 7}));
    EXPECT_EQ(ScreenView::defaults(7, false), (QSet<qint64>{-2}));
    ScreenView v;
    v.shown = QSet<qint64>{-2};
    v.layoutId = "n2-pip";
    v.order = QList<qint64>{1};
    v.full = true;
    v.corner = PipCorner(3);
    // reset() empties the four optional choices but leaves the corner, so a corner picked by the
    // user survives a new view.
    v.reset();
    EXPECT_FALSE(v.shown || v.layoutId || v.order || v.full);
    EXPECT_EQ(int(v.corner), 3);
}
