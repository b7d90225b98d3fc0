/*
 * Runs real P2PEngine nodes on faked connections and a hand-moved clock to check how a video tree
 * is built, kept and repaired. A test adds nodes, passes them the messages that form links, then
 * fires connection states or feeds scripted statistics and checks status, sent messages and log
 * lines. Order matters in a link: the child handles its assign first and holds a pending link,
 * then the parent handles addChild and makes the offer, and pumping the queue carries the
 * signalling across. The last tests turn canned reports into metrics and route labels.
 */
#include "engine_net.h"
#include "fake_rtc_stack.h"
#include "live/p2p_engine.h"
#include "manual_timers.h"
#include "run_task.h"

#include <gtest/gtest.h>
#include <map>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakePeerConnection;
using rtc::fake::FakeRtcStack;
using rtc::fake::FakeTrack;

namespace {

// A few engines of the tree on one fake stack.
class TreeTest : public EngineNet {
protected:
    P2PEngine& add(const QString& id, bool source, int audioSlots = 2, int videoSlots = 2) {
        return addNode(id, source, audioSlots, videoSlots);
    }

    // Keeps the order of sending and returns whole messages, so comparing the full list catches a
    // repeated message as well as a missing or altered one. An id that was not added throws from
    // at().
    QList<Json> sentOf(const QString& id, const char* type) const {
        QList<Json> out;
        for (const auto& m : nodes.at(id).sent)
            if (m["type"] == type) out << m;
        return out;
    }

    // Where the video this node shows comes from, as the wire says.
    QString videoOrigin(const QString& id) {
        // A received fake track holds in sourceId the id of the track at the sending end, so a
        // match with cameraOf() of the parent shows which node the picture came from. Without a
        // program video, or with a track of another class, the result is an empty string.
        auto track = std::dynamic_pointer_cast<FakeTrack>(engine(id).programVideo());
        return track ? track->sourceId : QString();
    }

    // Needs a node whose camera is set and has at least one video track. The tests ask it only of
    // nodes added as sources.
    QString cameraOf(const QString& id) { return nodes.at(id).camera->videoTracks().first()->id(); }
};

} // namespace

TEST_F(TreeTest, AssignNegotiatesAndPromotesTheFirstParent) {
    add("S", true);
    auto& c = add("C", false);
    // The child is told first, so that a pending link exists when the parent's offer arrives. The
    // message has no "via", and the engine then reports "join".
    run(c.onAssign(Json::parse(R"({"linkId":"L1","parent":"S","parentName":"Sursa"})")));
    EXPECT_EQ(c.status(), NodeStatus::connecting);
    ASSERT_TRUE(c.pending());
    EXPECT_EQ(c.via(), "join");
    run(engine("S").onAddChild(Json::parse(R"({"linkId":"L1","child":"C"})")));
    pump();

    ASSERT_TRUE(c.upstream());
    EXPECT_EQ(c.upstream()->linkId, "L1");
    EXPECT_FALSE(c.pending());
    EXPECT_EQ(c.status(), NodeStatus::live);
    EXPECT_EQ(sentOf("C", "linkState"),
              QList<Json>{Json::parse(
                  R"({"type":"linkState","linkId":"L1","state":"connected","kind":"upstream"})")});
    EXPECT_TRUE(logged("C", "conectat la Sursa"));
    // A first connection heals nothing: no parent was lost before it, so there is no heal time and
    // the failover count stays at 0.
    EXPECT_FALSE(c.lastHealMs());
    EXPECT_EQ(c.failovers(), 0);
    // The source's camera reaches the child and is shown there.
    EXPECT_EQ(videoOrigin("C"), cameraOf("S"));
    EXPECT_TRUE(c.hasVideo());
    EXPECT_EQ(engine("S").childLinks().size(), 1);
}

// Each row builds its own stack and engine and reads the sections a parent creates for one child.
// The layout is one main video, one video per guest slot, one screen video, then the audio: with 2
// video slots that is 1 + 2 + 1 = 4 video sections. Audio takes one section per slot (3 here) only
// for a viewer whose relay mode was refused; a mixing viewer and a source send one.
TEST_F(TreeTest, ChildLinkLayoutFollowsWhatTheNodeSends) {
    struct Case {
        const char* name;
        bool source;
        FakeRtcStack::RelayAnswer relay;
        int audioSenders;
    };
    const Case cases[] = {
        {"viewer whose relay mode was refused", false, FakeRtcStack::RelayAnswer::platformFailure,
         3},
        {"viewer mixing its audio", false, FakeRtcStack::RelayAnswer::accept, 1},
        {"source", true, FakeRtcStack::RelayAnswer::platformFailure, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FakeRtcStack fresh;
        AudioRecording recording(fresh);
        // The relay answer has to be in place before configure() runs, because the rows differ in
        // how that step ends.
        fresh.relayAnswer = row.relay;
        run(recording.configure(row.source));
        P2PEngine::Config config;
        config.audioSlots = 3;
        config.videoSlots = 2;
        config.isSource = row.source;
        config.nodeId = "P";
        // Declared after the stack and the recording it is given, so it is destroyed before both.
        P2PEngine e(config, fresh, recording, clock);
        run(e.onAddChild(Json::parse(R"({"linkId":"L","child":"C"})")));
        auto pc = std::static_pointer_cast<FakePeerConnection>(e.childLinks().all().at(0)->pc);
        QStringList kinds;
        for (const auto& t : pc->transceivers()) {
            kinds << (t->kind() == rtc::MediaKind::audio ? "audio" : "video");
            EXPECT_EQ(t->direction(), rtc::Direction::sendOnly);
        }
        QStringList expected{"video", "video", "video", "video"};
        for (int i = 0; i < row.audioSenders; ++i)
            expected << "audio";
        EXPECT_EQ(kinds, expected);
        // Guest and screen sections carry their own limits.
        EXPECT_EQ(pc->transceivers()[1]->encodings.value(0).maxBitrate, 350000);
        // Index 1 is the first guest section and index 3 the screen, after the main video at 0 and
        // the second guest at 2. Changing the order of the sections would break these indexes, and
        // also the receiving side, which recognises sections by their order.
        EXPECT_EQ(pc->transceivers()[3]->encodings.value(0).maxBitrate, 4000000);
    }
}

// Audio slots are kept within 1 to 16 and video slots within 0 to 16, so even a request for
// nothing leaves one audio slot. The log line must appear exactly when at least one count was
// changed.
TEST_F(TreeTest, SlotCountsFromJoinedAreBoundedAndTheClampIsLogged) {
    struct Case {
        const char* name;
        int audioSlots;
        int videoSlots;
        int audioKept;
        int videoKept;
    };
    const Case cases[] = {
        {"in range", 3, 2, 3, 2},
        {"negative", -3, -2, 1, 0},
        {"none", 0, 0, 1, 0},
        {"far too many", 1000, 1000, 16, 16},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one fixture, so the row number goes into the ids to keep the nodes of one
        // row apart from those of the next.
        const QString s = QStringLiteral("S%1").arg(n), c = QStringLiteral("C%1").arg(n),
                      d = QStringLiteral("D%1").arg(n);
        ++n;
        add(s, true);
        auto& e = add(c, false, row.audioSlots, row.videoSlots);
        add(d, false);
        EXPECT_EQ(e.audioSlots(), row.audioKept);
        EXPECT_EQ(e.videoSlots(), row.videoKept);
        const bool clamped = row.audioSlots != row.audioKept || row.videoSlots != row.videoKept;
        EXPECT_EQ(logged(c, "locuri limitate"), clamped);

        // The node still connects, and feeds a child within the bound.
        link(c, s, "L" + c);
        EXPECT_EQ(e.status(), NodeStatus::live);
        EXPECT_EQ(sentOf(c, "linkState").size(), 1);
        link(d, c, "L" + d);
        ASSERT_EQ(e.childLinks().size(), 1);
        const auto sections = pcOf(e.childLinks().all()[0])->transceivers().size();
        // One main video, the guest slots, one screen and the audio slots. The row "in range"
        // gives 1 + 2 + 1 + 3 = 7 sections, "none" gives 1 + 0 + 1 + 1 = 3, and "far too many"
        // gives 1 + 16 + 1 + 16 = 34.
        EXPECT_EQ(int(sections), 1 + row.videoKept + 1 + row.audioKept);
        EXPECT_EQ(engine(d).status(), NodeStatus::live);
    }
}

TEST_F(TreeTest, AFailedPromotionIsLoggedAndAsksForANewParent) {
    add("S", true);
    auto& c = add("C", false);
    // The connection itself comes up; only the stream that the promotion needs cannot be made.
    // That separates a failed promotion from a failed link, although both are reported as
    // "linkFailed".
    stack.localStreamFails = true;
    link("C", "S", "L1");
    EXPECT_TRUE(logged("C", "promovarea legaturii a esuat: fluxul local nu se face"));
    EXPECT_EQ(
        sentOf("C", "reattach"),
        QList<Json>{Json::parse(R"({"type":"reattach","linkId":"L1","reason":"linkFailed"})")});
    EXPECT_EQ(c.status(), NodeStatus::failover);

    // A track arriving later on that upstream fails its adoption the same way.
    nodes["C"].sent.clear();
    // The link has already become the upstream although its promotion failed, which is why a track
    // can still arrive on it. The sent list was cleared just before, so the single reattach
    // counted below belongs to this second failure.
    pcOf(c.upstream())->fireTrack(rtc::MediaKind::video, "late");
    settle(5);
    EXPECT_TRUE(logged("C", "preluarea pistelor a esuat"));
    EXPECT_EQ(sentOf("C", "reattach").size(), 1);

    // The new parent heals it once the platform works again.
    add("G", true);
    stack.localStreamFails = false;
    link("C", "G", "L2", "grandparent");
    EXPECT_EQ(c.status(), NodeStatus::live);
    EXPECT_EQ(videoOrigin("C"), cameraOf("G"));
}

// The stream call neither succeeds nor fails, so only the engine's own time limit can end the
// promotion. The clock stops at 9900 ms, where nothing may have been sent, and then at 10100 ms,
// just past the limit of 10000 ms named in the log line.
TEST_F(TreeTest, AStackCallThatNeverAnswersFailsThePromotionAfterItsLimit) {
    add("S", true);
    auto& c = add("C", false);
    stack.hangLocalStream = true;
    link("C", "S", "L1");
    clock.advance(P2PEngine::kStackCallMs - 100);
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());
    clock.advance(200);
    settle(5);
    EXPECT_TRUE(
        logged("C", "promovarea legaturii a esuat: createLocalStream: niciun raspuns in 10000 ms"));
    EXPECT_EQ(
        sentOf("C", "reattach"),
        QList<Json>{Json::parse(R"({"type":"reattach","linkId":"L1","reason":"linkFailed"})")});
    EXPECT_EQ(c.status(), NodeStatus::failover);
}

TEST_F(TreeTest, ShutdownWaitsForBackgroundWorkAtMostTheCleanupLimit) {
    add("S", true);
    auto& c = add("C", false);
    // While the latch is closed the promotion hangs in its volume call, which keeps the node from
    // turning live and leaves background work for shutdown() to wait on.
    auto gate = std::make_shared<Latch>();
    stack.volumeGate = gate; // the promotion's playout waits on it
    link("C", "S", "L1");
    EXPECT_NE(c.status(), NodeStatus::live);

    // The task is held and not run to its end here, so the clock can be moved while shutdown is
    // still waiting. The two advances add up to 2900 and 3100 ms, and the wait has to end between
    // them.
    auto task = c.shutdown();
    settle(5);
    EXPECT_EQ(c.step(), "inchidere: lucrul in fundal");
    clock.advance(2900);
    EXPECT_EQ(c.step(), "inchidere: lucrul in fundal");
    clock.advance(200);
    settle(5);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(c.step(), "inchis");
    // The promotion ends after shutdown: it reports nothing.
    nodes["C"].sent.clear();
    // Opening the latch lets the old promotion run on in an engine that is already shut down. It
    // must notice this and send nothing, neither a linkState nor a reattach.
    gate->open();
    stack.volumeGate.reset();
    settle(5);
    EXPECT_TRUE(nodes["C"].sent.isEmpty());
}

// Follows one link through a short disconnection, a long one and the replacement of its parent.
// The grace ends between 3900 and 4100 ms of disconnection. The old link keeps playing until the
// new one has connected, so the picture does not go away during the search.
TEST_F(TreeTest, ALostParentIsReportedAndKeptUntilTheNewOneConnects) {
    add("S", true);
    add("G", true);
    auto& c = add("C", false);
    link("C", "S", "L1");
    auto oldPc = pcOf(c.upstream());

    // A disconnection healed within the grace sends nothing.
    oldPc->fireState(rtc::PeerState::disconnected);
    // Stops just short of the grace. The further 5000 ms after the reconnection would let a timer
    // that was not cancelled fire and send a reattach.
    clock.advance(3900);
    oldPc->fireState(rtc::PeerState::connected);
    clock.advance(5000);
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());

    // One that lasts beyond it asks for a new parent, without closing the old one.
    oldPc->fireState(rtc::PeerState::disconnected);
    clock.advance(4100);
    EXPECT_EQ(
        sentOf("C", "reattach"),
        QList<Json>{Json::parse(R"({"type":"reattach","linkId":"L1","reason":"parentLost"})")});
    EXPECT_EQ(c.status(), NodeStatus::failover);
    EXPECT_FALSE(oldPc->closed);
    ASSERT_TRUE(c.failoverSince());
    // Read now because the value is cleared once the node has healed. The heal time below is
    // counted from this moment, so it covers the wait for the new assign as well as the
    // negotiation.
    const qint64 lostAt = *c.failoverSince();

    // A new parent: the status stays, the old link still plays until the new one connects.
    run(c.onAssign(Json::parse(R"({"linkId":"L2","parent":"G","via":"grandparent"})")));
    EXPECT_EQ(c.status(), NodeStatus::failover);
    // The failover is counted when the new parent is assigned, not when it connects: the status is
    // still failover and the picture still comes from S.
    EXPECT_EQ(c.failovers(), 1);
    EXPECT_EQ(videoOrigin("C"), cameraOf("S"));
    EXPECT_FALSE(oldPc->closed);
    // Moves the time on between assign and connection, so the heal time is not trivially zero.
    clock.moveClock(700);
    run(engine("G").onAddChild(Json::parse(R"({"linkId":"L2","child":"C"})")));
    pump();

    ASSERT_TRUE(c.upstream());
    EXPECT_EQ(c.upstream()->linkId, "L2");
    EXPECT_EQ(c.status(), NodeStatus::live);
    // Closing the old link is the last part of the change: it was still open after the assign and
    // is closed only now that L2 is the upstream.
    EXPECT_TRUE(oldPc->closed);
    EXPECT_EQ(videoOrigin("C"), cameraOf("G"));
    EXPECT_EQ(c.lastHealMs(), clock.nowMs() - lostAt);
    EXPECT_TRUE(logged(
        "C", QStringLiteral("vindecat in %1 ms (via grandparent)").arg(clock.nowMs() - lostAt)));
    EXPECT_FALSE(c.failoverSince());
}

TEST_F(TreeTest, FailedLinksAndTheGraceTimerOfAClosedLink) {
    add("S", true);
    auto& c = add("C", false);
    run(c.onAssign(Json::parse(R"({"linkId":"L1","parent":"S"})")));
    // S has not been told of this child yet, so L1 stays pending and its failure can be fired by
    // hand.
    auto pending = pcOf(c.pending());
    // A failed pending link asks for a new parent.
    pending->fireState(rtc::PeerState::failed);
    EXPECT_EQ(
        sentOf("C", "reattach"),
        QList<Json>{Json::parse(R"({"type":"reattach","linkId":"L1","reason":"linkFailed"})")});

    // A later assign replaces the pending link; the replaced one's failure says nothing.
    run(c.onAssign(Json::parse(R"({"linkId":"L2","parent":"S","via":"server"})")));
    // There is one pending link at a time: the new assign closes the earlier connection at once,
    // even though its own has not been negotiated.
    EXPECT_TRUE(pending->closed);
    nodes["C"].sent.clear();
    run(engine("S").onAddChild(Json::parse(R"({"linkId":"L2","child":"C"})")));
    pump();
    ASSERT_TRUE(c.upstream());

    // The server closes a disconnected upstream within the grace: its timer goes with it.
    pcOf(c.upstream())->fireState(rtc::PeerState::disconnected);
    // Closing the only upstream leaves the node waiting and not in failover, since the server
    // ordered it. The 10000 ms that follow are well past the grace, so a timer left running would
    // show up as a reattach.
    run(c.onCloseLink("L2"));
    EXPECT_EQ(c.status(), NodeStatus::waiting);
    clock.advance(10000);
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());

    // A child link that fails disappears without a message.
    auto parentSide = engine("S").childLinks().all();
    // Closing L2 was told only to C, so S still holds its end of the link. L1 never reached S,
    // which is why there is exactly one.
    ASSERT_EQ(parentSide.size(), 1u);
    nodes["S"].sent.clear();
    pcOf(parentSide[0])->fireState(rtc::PeerState::failed);
    EXPECT_EQ(engine("S").childLinks().size(), 0);
    EXPECT_TRUE(pcOf(parentSide[0])->closed);
    EXPECT_TRUE(nodes["S"].sent.isEmpty());
}

// Measures the watchdog on bytesReceived alone, as the connection stays up throughout. A report is
// due after more than 10 seconds without growth, a repeat after more than 30 further seconds, and
// a node on hold sends none.
TEST_F(TreeTest, StallWatchdogAsksOnceThenWaitsThirtySeconds) {
    add("S", true);
    auto& c = add("C", false);
    run(c.init());
    link("C", "S", "L1");
    qint64 bytes = 0;
    bool flowing = true;
    // The counter grows by 1000 on each reading, so the readings themselves stand for the flow.
    // With flowing off it repeats the last value, which is how a silent parent looks in real
    // statistics: the counter stops but does not fall.
    pcOf(c.upstream())->statsSource = [&] {
        if (flowing) bytes += 1000;
        return QList<rtc::StatsReport>{
            {"in1", "inbound-rtp", Json{{"kind", "video"}, {"bytesReceived", bytes}}}};
    };
    clock.advance(20000);
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());

    flowing = false;
    const qint64 silentFrom = clock.nowMs();
    // Small steps find the moment of the report to within 250 ms. The limit of 20000 ms ends the
    // loop if no report comes, and the size check that follows then fails.
    while (sentOf("C", "reattach").isEmpty() && clock.nowMs() < silentFrom + 20000)
        clock.advance(250);
    ASSERT_EQ(sentOf("C", "reattach").size(), 1);
    EXPECT_EQ(sentOf("C", "reattach")[0]["reason"], "stalled");
    EXPECT_GT(clock.nowMs() - silentFrom, 10000);
    EXPECT_LE(clock.nowMs() - silentFrom, 11250);
    EXPECT_TRUE(logged("C", "stream blocat -> reatasare"));
    const qint64 firstAt = clock.nowMs();

    // The two advances reach 29000 and 31000 ms after the first report, one on each side of the 30
    // second pause.
    clock.advance(29000);
    EXPECT_EQ(sentOf("C", "reattach").size(), 1);
    clock.advance(2000);
    EXPECT_EQ(sentOf("C", "reattach").size(), 2);
    EXPECT_GT(clock.nowMs() - firstAt, 30000);

    // A held node never reports and turns live once bytes arrive again.
    c.setStatus(NodeStatus::hold, QStringLiteral("sourceOffline"));
    clock.advance(60000);
    EXPECT_EQ(sentOf("C", "reattach").size(), 2);
    // Growing bytes are enough to leave hold: no new link or message is needed, and the reason
    // given with the hold is cleared too.
    flowing = true;
    clock.advance(2000);
    EXPECT_EQ(c.status(), NodeStatus::live);
    EXPECT_FALSE(c.reason());
}

TEST_F(TreeTest, AStallAfterBytesCameBackIsReportedAfterTheThresholdAgain) {
    add("S", true);
    auto& c = add("C", false);
    run(c.init());
    link("C", "S", "L1");
    qint64 bytes = 0;
    bool flowing = true;
    pcOf(c.upstream())->statsSource = [&] {
        if (flowing) bytes += 1000;
        return QList<rtc::StatsReport>{
            {"in1", "inbound-rtp", Json{{"kind", "video"}, {"bytesReceived", bytes}}}};
    };
    // Stops the flow and returns how long the next report took. Only reports beyond those already
    // sent count. If none comes it returns at least 40000, which fails the comparison with 11250.
    auto silence = [&] {
        flowing = false;
        const qint64 from = clock.nowMs();
        const auto before = sentOf("C", "reattach").size();
        while (sentOf("C", "reattach").size() == before && clock.nowMs() < from + 40000)
            clock.advance(250);
        return clock.nowMs() - from;
    };
    clock.advance(5000);
    EXPECT_LE(silence(), 11250);
    // The parent heals, then the new one goes silent too: a new silence, not the same one.
    flowing = true;
    clock.advance(5000);
    // Shows that the 30 second pause belongs to one silence and ends with it. The bytes flowed for
    // only 5000 ms after the first report, so a pause still in force would hold the second report
    // back until about 25000 ms into this silence, far beyond 11250.
    EXPECT_LE(silence(), 11250);
    EXPECT_EQ(sentOf("C", "reattach").size(), 2);
}

TEST_F(TreeTest, AStatsCallThatNeverAnswersStopsNeitherStatisticsNorTheWatchdog) {
    add("S", true);
    auto& c = add("C", false);
    run(c.init());
    link("C", "S", "L1");
    auto pc = pcOf(c.upstream());
    qint64 bytes = 0;
    bool flowing = true;
    pc->statsSource = [&] {
        if (flowing) bytes += 1000;
        return QList<rtc::StatsReport>{
            {"in1", "inbound-rtp", Json{{"kind", "video"}, {"bytesReceived", bytes}}}};
    };
    // One call of each run is left unanswered for good.
    pc->hangStats = true;
    clock.advance(P2PEngine::kStatsMs);
    pc->hangStats = false;
    const int ticks = c.statsTicks();
    clock.advance(3 * P2PEngine::kStatsMs);
    EXPECT_GT(c.statsTicks(), ticks);
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());

    flowing = false;
    const qint64 silentFrom = clock.nowMs();
    while (sentOf("C", "reattach").isEmpty() && clock.nowMs() < silentFrom + 20000)
        clock.advance(250);
    ASSERT_EQ(sentOf("C", "reattach").size(), 1);
    EXPECT_EQ(sentOf("C", "reattach")[0]["reason"], "stalled");
    EXPECT_LE(clock.nowMs() - silentFrom, 11250);

    // A parent whose stack never answers at all is a silent parent.
    nodes["C"].sent.clear();
    flowing = true;
    clock.advance(5000);
    pc->hangStats = true;
    // With no answers there is no growth either, so the watchdog reports after more than 10
    // seconds. A repeat needs more than 30 seconds on top and so lies beyond these 40000 ms, which
    // makes exactly one report the right count.
    clock.advance(40000);
    EXPECT_EQ(sentOf("C", "reattach").size(), 1);
    // The hung calls end with the stack; they must not reach this test's locals.
    pc->statsSource = nullptr;
}

// Connects a second parent in reserve and then switches to it. The proof that nothing is
// negotiated again is that the counts of created connections and of offers are equal before and
// after the switch.
TEST_F(TreeTest, StandbyTakesOverWithoutANewNegotiation) {
    add("S", true);
    add("B", true);
    auto& c = add("C", false);
    link("C", "S", "L1");
    auto oldPc = pcOf(c.upstream());
    run(c.onStandbyAssign(Json::parse(R"({"linkId":"SB","parent":"B","parentName":"Rez"})")));
    run(engine("B").onStandbyChild(Json::parse(R"({"linkId":"SB","child":"C"})")));
    pump();
    EXPECT_EQ(
        sentOf("C", "linkState").last(),
        Json::parse(R"({"type":"linkState","linkId":"SB","state":"connected","kind":"standby"})"));
    EXPECT_TRUE(logged("C", "rezerva conectata (Rez)"));
    ASSERT_EQ(engine("B").standbyChildLinks().size(), 1);
    // A standby child carries nothing until it is used.
    auto standbyPc = pcOf(engine("B").standbyChildLinks().all()[0]);
    // Calls are recorded under the name of their connection, so an empty result means that no
    // track was put on any sender of this standby connection so far.
    EXPECT_TRUE(stack.callsStartingWith(standbyPc->name() + ".replaceTrack").isEmpty());
    EXPECT_TRUE(c.standbyLink());

    // A role "parent" for a link that is no standby child does nothing.
    run(engine("S").onStandbyUse(Json::parse(R"({"role":"parent","linkId":"SB"})")));
    EXPECT_EQ(engine("S").childLinks().size(), 1);

    const int connections = int(stack.callsStartingWith("createPeerConnection").size());
    const int offers = int(stack.callsStartingWith("pc").filter(".createOffer").size());
    // The time moves before either side is told, so these 1500 ms must appear in the heal time
    // even though the switch itself takes no further time.
    clock.moveClock(1500);
    // The parent is told as well as the child: it has to turn its standby link into a child link,
    // and only that gives the connection something to show.
    run(engine("B").onStandbyUse(Json::parse(R"({"role":"parent","linkId":"SB"})")));
    run(c.onStandbyUse(
        Json::parse(R"({"linkId":"SB","parent":"B","parentName":"Rez","depth":1})")));
    settle(10);

    EXPECT_EQ(int(stack.callsStartingWith("createPeerConnection").size()), connections);
    EXPECT_EQ(int(stack.callsStartingWith("pc").filter(".createOffer").size()), offers);
    ASSERT_TRUE(c.upstream());
    EXPECT_EQ(c.upstream()->linkId, "SB");
    EXPECT_FALSE(c.standbyLink());
    EXPECT_EQ(c.via(), "standby");
    EXPECT_FALSE(c.promoted());
    EXPECT_EQ(c.failovers(), 1);
    EXPECT_EQ(c.status(), NodeStatus::live);
    EXPECT_TRUE(oldPc->closed);
    EXPECT_EQ(engine("B").childLinks().size(), 1);
    EXPECT_EQ(videoOrigin("C"), cameraOf("B"));
    // The heal counts from the old parent's last delivery.
    ASSERT_GE(c.logLines().size(), 2);
    // The newest log line comes first: index 1 is the use of the standby and index 0 the heal that
    // followed it.
    EXPECT_TRUE(c.logLines()[1].endsWith("rezerva folosita: parinte=Rez depth=1"));
    EXPECT_TRUE(c.logLines()[0].contains("vindecat in 1500 ms (via standby)"));
    EXPECT_TRUE(sentOf("C", "reattach").isEmpty());
}

// No node B is added, so neither standby link can connect. SB2 replaces SB, which makes a use of
// SB refer to a link the node no longer holds. A use of the current one still makes it the
// upstream, and because it is not connected a reattach naming SB2 goes out at once.
TEST_F(TreeTest, AStandbyUsedBeforeItConnectsStillAsksForAParent) {
    add("S", true);
    auto& c = add("C", false);
    link("C", "S", "L1");
    run(c.onStandbyAssign(Json::parse(R"({"linkId":"SB","parent":"B"})")));
    run(c.onStandbyAssign(Json::parse(R"({"linkId":"SB2","parent":"B"})")));
    EXPECT_EQ(c.standbyLink()->linkId, "SB2");
    run(c.onStandbyUse(Json::parse(R"({"linkId":"SB","parent":"B"})")));
    EXPECT_EQ(c.upstream()->linkId, "L1"); // another id: ignored
    run(c.onStandbyUse(Json::parse(R"({"linkId":"SB2","parent":"B"})")));
    EXPECT_EQ(c.upstream()->linkId, "SB2");
    EXPECT_EQ(c.status(), NodeStatus::failover);
    EXPECT_EQ(
        sentOf("C", "reattach"),
        QList<Json>{Json::parse(R"({"type":"reattach","linkId":"SB2","reason":"parentLost"})")});
}

// The offer gives no names for the roles, so the receiver goes by position within each media kind.
// The first video is the main one, the next two fill guest slots 1 and 2, and the fourth is the
// screen. Audio sections are counted on their own from 0, and the application section in between
// shifts nothing.
TEST_F(TreeTest, OfferSectionsMapToSlotsByTheirOrder) {
    auto& c = add("C", false);
    run(c.onAssign(Json::parse(R"({"linkId":"L1","parent":"P"})")));
    const auto link = c.pending();
    // Mixes the kinds and puts spaces around the first mid, so counting sections across kinds or
    // keeping the mid untrimmed would give other results than those expected.
    const QString offer = "fake offer from=elsewhere\r\n"
                          "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid: v \r\n"
                          "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:g1\r\n"
                          "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:a0\r\n"
                          "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:g2\r\n"
                          "m=application 9 UDP/DTLS/SCTP\r\na=mid:d\r\n"
                          "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:s\r\n"
                          "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:a1\r\n";
    run(c.onSignal(Json{{"linkId", "L1"}, {"sdp", {{"type", "offer"}, {"sdp", ss(offer)}}}}));
    EXPECT_EQ(link->videoMid, "v");
    EXPECT_EQ(link->guestMids, (QMap<QString, int>{{"g1", 1}, {"g2", 2}}));
    EXPECT_EQ(link->screenMid, "s");
    EXPECT_EQ(link->audioMids, (QMap<QString, int>{{"a0", 0}, {"a1", 1}}));
    // The answer goes back to the parent.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]["sdp"]["type"], "answer");

    auto pc = pcOf(link);
    // The tracks arrive in an order unlike that of the offer, so they can only be placed by their
    // mid. The slot numbers are the ones stored from the offer: g2 lands in guest slot 2 and a1 in
    // audio slot 1.
    auto guest = pc->fireTrack(rtc::MediaKind::video, "g2");
    auto screen = pc->fireTrack(rtc::MediaKind::video, "s");
    auto main = pc->fireTrack(rtc::MediaKind::video, "v");
    auto second = pc->fireTrack(rtc::MediaKind::audio, "a1");
    EXPECT_EQ(link->guestTracks.value(2), guest);
    EXPECT_EQ(link->screenTrack, screen);
    EXPECT_EQ(link->videoTrack, main);
    EXPECT_EQ(link->audioTracks.value(1), second);
    // A pending link only records what it receives.
    EXPECT_FALSE(c.programVideo());

    // Fewer video sections than the layout leave the screen unset.
    run(c.onAssign(Json::parse(R"({"linkId":"L2","parent":"P"})")));
    run(c.onSignal(
        Json{{"linkId", "L2"},
             {"sdp",
              {{"type", "offer"},
               {"sdp", "fake offer from=x\nm=video 9\na=mid:0\nm=video 9\na=mid:1\n"}}}}));
    EXPECT_EQ(c.pending()->videoMid, "0");
    EXPECT_TRUE(c.pending()->screenMid.isEmpty());
}

namespace {

rtc::StatsReport report(const char* id, const char* type, Json values) {
    return rtc::StatsReport{id, type, std::move(values)};
}

// A selected pair between two candidates, as the transport names it.
QList<rtc::StatsReport> route(Json local, Json remote, Json pair = Json::object()) {
    pair["localCandidateId"] = "LC";
    pair["remoteCandidateId"] = "RC";
    pair["state"] = "succeeded";
    return {report("T", "transport", Json{{"selectedCandidatePairId", "CP"}}),
            report("CP", "candidate-pair", pair), report("LC", "local-candidate", local),
            report("RC", "remote-candidate", remote)};
}

} // namespace

TEST_F(TreeTest, UpstreamStatisticsGiveTheMetrics) {
    add("S", true);
    auto& c = add("C", false);
    link("C", "S", "L1");
    const QString mid = c.upstream()->videoMid;
    auto pc = pcOf(c.upstream());
    // Builds one set of counters as running totals. The audio report uses "mediaType" and gives
    // its level as text, unlike the video report, so both spellings and a numeric string have to
    // be understood.
    auto canned = [&](qint64 video, qint64 lost, qint64 received, qint64 audioBytes, Json extra) {
        Json v{{"kind", "video"},
               {"mid", ss(mid)},
               {"bytesReceived", video},
               {"packetsLost", lost},
               {"packetsReceived", received}};
        v.update(extra);
        auto reports = route(Json{{"candidateType", "srflx"}}, Json{{"candidateType", "host"}},
                             Json{{"currentRoundTripTime", 0.05}});
        reports << report("V", "inbound-rtp", v)
                << report("A", "inbound-rtp",
                          Json{{"mediaType", "audio"},
                               {"bytesReceived", audioBytes},
                               {"audioLevel", "0.25"}})
                // Of the wrong shape: skipped.
                << report("X", "inbound-rtp", Json::array({1, 2}));
        return reports;
    };
    pc->scriptedStats = canned(10000, 10, 100, 2000,
                               Json{{"jitterBufferDelay", 1.0},
                                    {"jitterBufferEmittedCount", 10},
                                    {"framesDecoded", 10},
                                    {"totalDecodeTime", 0.1},
                                    {"jitter", 0.02},
                                    {"frameWidth", 1280},
                                    {"frameHeight", 720},
                                    {"framesPerSecond", 30}});
    nodes["C"].sent.clear();
    run(c.collectStats());
    // The first run only sets the previous values and sends nothing.
    EXPECT_TRUE(sentOf("C", "metrics").isEmpty());
    EXPECT_EQ(c.metrics().inboundKbps, 0);
    EXPECT_EQ(c.metrics().lossPct, 0);

    // 50 lost and 950 received in two seconds; the round trip is no longer given.
    clock.moveClock(2000);
    pc->scriptedStats = canned(260000, 60, 1050, 27000,
                               Json{{"jitterBufferDelay", 1.5},
                                    {"jitterBufferEmittedCount", 20},
                                    {"framesDecoded", 20},
                                    {"totalDecodeTime", 0.3},
                                    {"jitter", 0.02}});
    // Index 1 is the candidate pair. Without a new value the round trip of 50 ms from the first
    // run is kept.
    pc->scriptedStats[1].values.erase("currentRoundTripTime");
    run(c.collectStats());
    const auto sent = sentOf("C", "metrics");
    ASSERT_EQ(sent.size(), 1);
    const Json& m = sent[0];
    EXPECT_EQ(m["nodeId"], "C");
    EXPECT_EQ(m["rttMs"], 50);
    // Rates and loss come from the growth since the last run. Loss is 50 / (50 + 950) = 5 percent.
    // Video grew by 250000 and audio by 25000 bytes, so 275000 * 8 / 2000 ms = 1100 kbps in all,
    // of which 25000 * 8 / 2000 = 100 is audio.
    EXPECT_EQ(m["lossPct"], 5.0);
    EXPECT_EQ(m["inboundKbps"], 1100);
    EXPECT_EQ(m["audioKbps"], 100);
    EXPECT_EQ(m["audioLevel"], 0.25);
    EXPECT_EQ(m["jitterMs"], 20);
    // Growth again, not totals: (1.5 - 1.0) s over 20 - 10 emitted frames is 0.05 s each, so 50
    // ms.
    EXPECT_EQ(m["jitterBufferMs"], 50);
    // Half the round trip of 50 ms, plus the 50 ms buffer delay, plus 20 ms. The average decode
    // time is (0.3 - 0.1) / 10 = 0.02 s, and the jitter in the report has the same value.
    EXPECT_EQ(m["latencyMs"], 25 + 50 + 20);
    EXPECT_EQ(m["bytesReceived"], 260000 + 27000);
    EXPECT_EQ(m["candidateType"], "host");
    EXPECT_EQ(m["directLinks"], 1);
    EXPECT_EQ(m["relayLinks"], 0);
    EXPECT_EQ(m["childrenCount"], 0);
    EXPECT_EQ(m["cpuClass"], "ok");
    EXPECT_EQ(c.metrics().localCandidateType, "srflx");
    // Frame values absent from a report give 0.
    EXPECT_EQ(c.metrics().frameWidth, 0);

    // An interval without packets gives no loss.
    clock.moveClock(2000);
    run(c.collectStats());
    EXPECT_EQ(c.metrics().lossPct, 0);
}

TEST_F(TreeTest, TheSourceReportsItsChildrenButNoUpstream) {
    add("S", true);
    const double bitrates[] = {1e6, 2e6, 9e6};
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("C%1").arg(i);
        add(id, false);
        link(id, "S", "L" + id);
    }
    auto& s = engine("S");
    const auto children = s.childLinks().all();
    ASSERT_EQ(children.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto reports = route(Json{{"candidateType", "host"}}, Json{{"candidateType", "host"}},
                             Json{{"availableOutgoingBitrate", bitrates[i]}});
        reports << report("O", "outbound-rtp",
                          Json{{"kind", "video"}, {"qualityLimitationReason", "cpu"}});
        pcOf(children[std::size_t(i)])->scriptedStats = reports;
    }
    nodes["S"].sent.clear();
    run(s.collectStats());
    // The second run is the one that sends: the first only stores the previous values.
    run(s.collectStats());
    const auto sent = sentOf("S", "metrics");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["rttMs"], 0);
    EXPECT_EQ(sent[0]["lossPct"], 0);
    EXPECT_EQ(sent[0]["candidateType"], "-");
    EXPECT_EQ(sent[0]["childrenCount"], 3);
    EXPECT_EQ(sent[0]["directLinks"], 3);
    // Only the first two children are asked: the third's bitrate never counts.
    EXPECT_EQ(sent[0]["availableOutKbps"], 2000);
    EXPECT_EQ(sent[0]["cpuClass"], "high");
    // The limit of two concerns the bitrate. The third link still gets its route, and directLinks
    // above counts it.
    EXPECT_EQ(children[2]->route, "lan");
}

TEST_F(TreeTest, RouteLabels) {
    struct Case {
        const char* name;
        const char* local; // candidate type, or none for a missing candidate
        const char* remote;
        bool guessed;
        const char* label;
        const char* logged;
    };
    // A relay on either side decides the label first. A pair counts as guessed when the remote
    // address and port were noted on the link, two host candidates are "lan", and the rest is
    // "direct". A missing candidate is logged as null and does not stop the labelling.
    const Case cases[] = {
        {"relay on this side", "relay", "host", false, "releu", "releu (relay/host)"},
        {"relay on the far side", "srflx", "relay", false, "releu", "releu (srflx/relay)"},
        {"guessed port", "srflx", "prflx", true, "ghicit", "ghicit (srflx/prflx)"},
        {"local network", "host", "host", false, "lan", "lan (host/host)"},
        {"direct", "srflx", "srflx", false, "direct", "direct (srflx/srflx)"},
        {"missing local candidate", nullptr, "srflx", false, "direct", "direct (null/srflx)"},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString s = QStringLiteral("S%1").arg(n), c = QStringLiteral("C%1").arg(n);
        ++n;
        add(s, true);
        auto& e = add(c, false);
        link(c, s, "L" + c);
        auto up = e.upstream();
        // The entry has the form ip:port and must match the remote candidate built below exactly.
        if (row.guessed) up->guessedAddresses.insert("203.0.113.7:40000");
        const Json local = row.local ? Json{{"candidateType", row.local}} : Json::object();
        auto reports = route(
            local, Json{{"candidateType", row.remote}, {"ip", "203.0.113.7"}, {"port", 40000}},
            Json{{"bytesSent", 3000}, {"bytesReceived", 2000}});
        // Removes the local candidate while the pair still refers to it. The pair is at index 1,
        // ahead of the removed entry, so the later change of bytesSent still hits it.
        if (!row.local) reports.removeAt(2);
        pcOf(up)->scriptedStats = reports;
        run(e.collectStats());
        EXPECT_EQ(up->route, row.label);
        EXPECT_TRUE(logged(c, QStringLiteral("drum upstream %1: %2").arg(s, row.logged)));
        const bool relay = QString(row.label) == "releu";
        EXPECT_EQ(e.metrics().relayLinks, relay ? 1 : 0);
        EXPECT_EQ(e.metrics().directLinks, relay ? 0 : 1);
        EXPECT_EQ(e.metrics().guessedLinks, row.guessed ? 1 : 0);
        // First sight of a relayed pair: its whole traffic, but no rate.
        EXPECT_EQ(e.metrics().relayBytes, relay ? 5000 : 0);
        EXPECT_EQ(e.metrics().relayKbps, 0);

        // Another run: growth only, and an unchanged route logs nothing more.
        const int lines = int(e.logLines().size());
        // Only bytesSent grows, from 3000 to 5000. The relayed total becomes 5000 + 2000 = 7000
        // bytes, and the rate is 2000 * 8 / 2000 ms = 8 kbps.
        reports[1].values["bytesSent"] = 5000;
        pcOf(up)->scriptedStats = reports;
        clock.moveClock(2000);
        run(e.collectStats());
        EXPECT_EQ(e.metrics().relayBytes, relay ? 7000 : 0);
        EXPECT_EQ(e.metrics().relayKbps, relay ? 8 : 0);
        EXPECT_EQ(int(e.logLines().size()), lines);
    }
}
