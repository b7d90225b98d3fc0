/*
 * Drives `P2PEngine` and its audio, statistics and low latency helpers against a fake RTC stack
 * and a clock moved by hand. The fixture owns the stack, the clock and the list of sent messages;
 * tests build engines on them, put links in directly and then read back states, messages and the
 * stack's call log. Switches on the fakes make a call hang or fail, which is how shutdown limits
 * and error paths are reached without real waiting. Since that call log keeps growing, tests
 * either compare counts before and after a step or clear it first.
 */
#include "fake_rtc_stack.h"
#include "live/engine_stats.h"
#include "live/low_latency.h"
#include "live/p2p_engine.h"
#include "manual_timers.h"
#include "run_task.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakePeerConnection;
using rtc::fake::FakeRtcStack;

namespace {

// Shared ground for the engine tests. `audio` is built from `stack`, so `stack` must stay declared
// before it. Engines refer to these members and their callbacks capture the fixture, so an engine
// must not outlive the test that made it.
class EngineTest : public ::testing::Test {
protected:
    std::unique_ptr<P2PEngine> makeEngine(bool isSource, int audioSlots = 2) {
        P2PEngine::Config c;
        c.audioSlots = audioSlots;
        c.iceServers = Json::parse(R"([{"urls":"stun:stun.test:3478"}])");
        c.isSource = isSource;
        c.nodeId = "n1";
        c.send = [this](const Json& m) { sent << m; };
        c.videoSlots = 2;
        auto e = std::make_unique<P2PEngine>(std::move(c), stack, audio, clock);
        // Counts `changed` signals. Building and preparing an engine may add to the count, so
        // tests that check it set `notifications` to 0 just before the step they measure.
        QObject::connect(e.get(), &P2PEngine::changed, [this] { ++notifications; });
        return e;
    }

    // A link of the given kind on a fresh fake connection, placed in the engine.
    std::shared_ptr<FakePeerConnection> addLink(P2PEngine& e, const QString& id, LinkKind kind,
                                                bool standby = false) {
        auto pc = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
        auto link = std::make_shared<RtcLink>(id, "peer-" + id, kind, pc);
        link->isStandby = standby;
        // Adopting skips the offer and answer exchange. An upstream link that is not a standby
        // lands in `pending()`, so later tests look for it there rather than in `upstream()`.
        e.adoptLink(link);
        return pc;
    }

    QList<Json> sentOfType(const char* type) const {
        QList<Json> out;
        for (const auto& m : sent)
            if (m["type"] == type) out << m;
        return out;
    }

    FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    QList<Json> sent;
    int notifications = 0;
};

} // namespace

TEST_F(EngineTest, ShutdownBoundsEveryHungStepAndEnds) {
    auto e = makeEngine(true);
    run(e->init());
    EXPECT_TRUE(e->renderersReady());
    EXPECT_TRUE(e->timersRunning());
    auto stream = stack.makeStream("creator", true, true);
    // Both tracks are told to hang on stop, so the camera and microphone step has to run into its
    // time limit twice.
    for (const auto& t : stream->audioTracks() + stream->videoTracks())
        std::static_pointer_cast<rtc::fake::FakeTrack>(t)->hangStop = true;
    run(e->startSource(stream));
    auto pc = addLink(*e, "c1", LinkKind::downstream);
    pc->hangClose = true;
    stack.hangRendererDispose = true;
    notifications = 0;

    // Hung: the link's closing, both tracks and both renderers, 3 s each.
    const qint64 began = clock.nowMs();
    auto task = e->shutdown();
    QStringList steps;
    // The clock moves in steps of 250 ms, 25 s at most, so an engine that never finishes fails the
    // assertion below instead of looping for ever. A step name is kept when it differs from the
    // last one, which leaves the order of the stages without repeats.
    for (int i = 0; i < 100 && !task.isReady(); ++i) {
        if (steps.isEmpty() || steps.last() != e->step()) steps << e->step();
        clock.advance(250);
    }
    ASSERT_TRUE(task.isReady());
    steps << e->step();
    EXPECT_EQ(steps, (QStringList{"inchidere: legaturile", "inchidere: camera si microfonul",
                                  "inchidere: imaginile", "inchis"}));
    const qint64 took = clock.nowMs() - began;
    // The five waits run one after another: 5 * 3000 is 15,000 ms. Finishing sooner would mean
    // that some waits overlapped or were skipped; the 500 ms above that allows for two turns of
    // the loop.
    EXPECT_GE(took, 5 * 3000);
    EXPECT_LT(took, 5 * 3000 + 500);

    EXPECT_EQ(e->status(), NodeStatus::ended);
    EXPECT_TRUE(e->closed());
    EXPECT_FALSE(e->timersRunning());
    EXPECT_FALSE(e->sourceStream());
    // Hung steps are still asked for, and just once: two track stops and one dispose of the
    // stream. The connection is disposed too, although its close never came back.
    EXPECT_EQ(stack.callsStartingWith("track.stop").size(), 2);
    EXPECT_EQ(stack.callsStartingWith("stream.dispose creator").size(), 1);
    EXPECT_EQ(stack.callsStartingWith(pc->name() + ".dispose").size(), 1);
    // The source shows no "connecting"; shutdown notifies once, through the reset.
    EXPECT_EQ(notifications, 1);

    // A second shutdown does nothing; a closed engine notifies nobody.
    const int callsBefore = int(stack.calls.size());
    run(e->shutdown());
    e->setStatus(NodeStatus::live);
    EXPECT_EQ(int(stack.calls.size()), callsBefore);
    EXPECT_EQ(notifications, 1);
}

// Messages can arrive while shutdown is suspended on a link that will not close. If one of them
// opened a connection then, the new link could miss the closing already under way, so the four
// messages that create links must have no effect from the moment shutdown begins.
TEST_F(EngineTest, NothingNewStartsWhileShutdownWaitsOnAHungClose) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(P2PEngine&)> message;
    };
    const Case cases[] = {
        {"addChild",
         [](P2PEngine& e) { return e.onAddChild(Json::parse(R"({"linkId":"N","child":"x"})")); }},
        {"standbyChild",
         [](P2PEngine& e) {
             return e.onStandbyChild(Json::parse(R"({"linkId":"N","child":"x"})"));
         }},
        {"assign",
         [](P2PEngine& e) { return e.onAssign(Json::parse(R"({"linkId":"N","parent":"p"})")); }},
        {"standbyAssign",
         [](P2PEngine& e) {
             return e.onStandbyAssign(Json::parse(R"({"linkId":"N","parent":"p"})"));
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        sent.clear();
        auto e = makeEngine(false);
        run(e->init());
        // The hung close holds shutdown open, leaving the engine closing but not yet closed, the
        // state in which the message is delivered.
        addLink(*e, "c1", LinkKind::downstream)->hangClose = true;
        auto shutdown = e->shutdown();
        settle(5);
        ASSERT_FALSE(shutdown.isReady());
        EXPECT_TRUE(e->closing());

        // The count is taken after the link above was made, and the stack is shared by the rows,
        // so the comparison is with this number and not with zero.
        const int connections = int(stack.callsStartingWith("createPeerConnection").size());
        run(row.message(*e));
        EXPECT_FALSE(e->linkById("N"));
        EXPECT_EQ(int(stack.callsStartingWith("createPeerConnection").size()), connections);
        EXPECT_TRUE(sentOfType("signal").isEmpty());
        // Neither do the timers.
        clock.advance(P2PEngine::kStatsMs);
        EXPECT_EQ(e->statsTicks(), 0);

        // Moving on by the 3 s limit releases the hung close, and shutdown then runs to its end.
        clock.advance(3000);
        settle(5);
        EXPECT_TRUE(shutdown.isReady());
        EXPECT_TRUE(e->closed());
    }
}

TEST_F(EngineTest, ShutdownWithoutStreamsPassesEveryStepAndFreesRenderers) {
    auto e = makeEngine(false);
    run(e->init());
    EXPECT_EQ(stack.liveRenderers, 2);
    run(e->shutdown());
    EXPECT_EQ(e->step(), "inchis");
    // The first two renderer entries are skipped, so that just the teardown is compared. For both
    // renderers the stream is detached before the dispose.
    EXPECT_EQ(e->status(), NodeStatus::ended);
    // The screen renderer first, the program renderer last; none is left alive.
    EXPECT_EQ(stack.callsStartingWith("renderer").mid(2),
              (QStringList{"renderer2.setStream -", "renderer2.dispose", "renderer1.setStream -",
                           "renderer1.dispose"}));
    EXPECT_EQ(stack.liveRenderers, 0);
    // No timer may stay behind on the clock, neither the engine's own nor a time limit of a
    // shutdown step that finished early.
    EXPECT_EQ(clock.pending(), 0);
    // A signal for an old link finds nothing.
    run(e->onSignal(Json::parse(R"({"linkId":"c1","candidate":{"candidate":"candidate:1"}})")));
}

TEST_F(EngineTest, LogKeepsTheNewestEightyLinesAndSendsEach) {
    auto e = makeEngine(false);
    for (int i = 1; i <= 81; ++i)
        e->log(QStringLiteral("linia %1").arg(i));
    // Lines are stored newest first. After 81 lines the first is "linia 81" and the last "linia
    // 2", so "linia 1" has dropped out, though it was sent like the others.
    ASSERT_EQ(e->logLines().size(), P2PEngine::kLogLines);
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d:\d\d:\d\d linia 81$)").match(e->logLines().first()).hasMatch());
    EXPECT_TRUE(e->logLines().last().endsWith(" linia 2"));
    const auto clogs = sentOfType("clog");
    ASSERT_EQ(clogs.size(), 81);
    // The stored line carries the time of day, the sent one just the text. The comparison is on
    // the dumped string, so the order of the keys counts as well.
    EXPECT_EQ(clogs.last().dump(), R"({"type":"clog","line":"linia 81"})");

    // A send that throws does not reach the caller.
    P2PEngine::Config c;
    c.nodeId = "n2";
    // Logging is also used on error paths, so a broken socket must not turn a log line into a
    // second failure.
    c.send = [](const Json&) { throw std::runtime_error("socket"); };
    P2PEngine failing(std::move(c), stack, audio, clock);
    EXPECT_NO_THROW(failing.log("ok"));
}

TEST_F(EngineTest, ResetLinksClosesEveryLinkAndShowsConnectingExceptOnTheSource) {
    for (bool source : {true, false}) {
        SCOPED_TRACE(source ? "source" : "viewer");
        auto e = makeEngine(source);
        e->setStatus(NodeStatus::live);
        // One link for each place the engine keeps them: upstream, its standby, child, standby
        // child, stage up and stage down. A place forgotten by the reset would leave its
        // connection undisposed.
        std::vector<std::shared_ptr<FakePeerConnection>> pcs{
            addLink(*e, "up", LinkKind::upstream),   addLink(*e, "sb", LinkKind::upstream, true),
            addLink(*e, "c1", LinkKind::downstream), addLink(*e, "c2", LinkKind::downstream, true),
            addLink(*e, "su", LinkKind::stageUp),    addLink(*e, "sd", LinkKind::stageDown),
        };
        pcs.front()->failClose = true; // a failing close does not stop the others
        EXPECT_TRUE(e->pending() && e->standbyLink());
        notifications = 0;
        run(e->resetLinks());
        for (const auto& pc : pcs)
            EXPECT_TRUE(pc->disposed) << pc->name().toStdString();
        EXPECT_FALSE(e->pending() || e->upstream() || e->standbyLink());
        EXPECT_TRUE(e->childLinks().empty() && e->standbyChildLinks().empty() &&
                    e->stageUpLinks().empty() && e->stageDownLinks().empty());
        // The source stays live because its picture comes from its own stream and not from a link.
        // A viewer has lost its feed and goes back to connecting.
        EXPECT_EQ(e->status(), source ? NodeStatus::live : NodeStatus::connecting);
        EXPECT_EQ(notifications, 1);
    }
}

TEST_F(EngineTest, ForceReattachNamesTheLinkOrNone) {
    auto e = makeEngine(false);
    e->forceReattach();
    // Without an upstream link the message still goes out, with a null `linkId`.
    EXPECT_EQ(sentOfType("reattach").last().dump(),
              R"({"type":"reattach","linkId":null,"reason":"manual"})");
    EXPECT_EQ(e->status(), NodeStatus::failover);
    EXPECT_TRUE(e->failoverSince());
    EXPECT_TRUE(e->logLines().first().endsWith("reatasare manuala"));

    addLink(*e, "L7", LinkKind::upstream);
    // The clock moves so that the second call can be told from the first: `failoverSince` must
    // restart at the new time. A reattach asked for by hand leaves the `failovers` count at 0.
    clock.advance(5000);
    e->forceReattach();
    EXPECT_EQ(sentOfType("reattach").last()["linkId"], "L7");
    EXPECT_EQ(e->failoverSince(), clock.nowMs());
    EXPECT_EQ(e->failovers(), 0);
}

TEST_F(EngineTest, NodeInfoMovesTheTreePositionOnlyOffTheSource) {
    const Json info =
        Json::parse(R"({"parent":"p","parentName":"Ana","treeId":"t1","depth":3,"trees":2,
                                      "backups":{"lateral":"x"},"children":[{"id":"c"}],"maxChildren":4,
                                      "relayBroken":true})");
    for (bool source : {true, false}) {
        SCOPED_TRACE(source ? "source" : "viewer");
        auto e = makeEngine(source);
        e->onNodeInfo(info);
        // The source is the root of the tree, so it ignores the parent and the depth in the
        // message, and its depth stays at -1 until it starts. The other values are taken in both
        // roles.
        EXPECT_EQ(e->parent().has_value(), !source);
        EXPECT_EQ(e->depth(), source ? -1 : 3);
        EXPECT_EQ(e->trees(), 2);
        EXPECT_EQ(e->children().size(), 1u);
        EXPECT_EQ(e->maxChildren(), 4);
        EXPECT_TRUE(e->relayDisabled());
        // Absent values keep what was there, except the children and the position.
        e->onNodeInfo(Json::object());
        EXPECT_EQ(e->trees(), 2);
        EXPECT_EQ(e->backups()["lateral"], "x");
        EXPECT_TRUE(e->children().empty());
        EXPECT_EQ(e->maxChildren(), 4);
        EXPECT_FALSE(e->parent());
        // An empty message clears the parent, but a viewer keeps the depth of 3 it had.
        EXPECT_EQ(e->depth(), source ? -1 : 3);
        EXPECT_TRUE(e->relayDisabled());
    }
}

// Candidates may come before the remote description, when the connection cannot take them yet.
// They wait on the link, and the address and port of a guessed one are noted at once, for
// `stats::readRoute` to compare with later.
TEST_F(EngineTest, CandidatesWaitForTheRemoteDescriptionAndGuessesAreNoted) {
    auto e = makeEngine(false);
    auto pc = addLink(*e, "L1", LinkKind::upstream);
    auto signal = [&](const char* candidate) {
        run(e->onSignal(
            Json{{"type", "signal"}, {"linkId", "L1"}, {"candidate", {{"candidate", candidate}}}}));
    };
    signal("candidate:pp 1 udp 1 203.0.113.5 40000 typ srflx");
    // This candidate breaks off before its port. It still joins the queue, but no address is noted
    // for it: two candidates wait and one guess is known.
    signal("candidate:pp 1 udp 1 203.0.113.6");
    EXPECT_TRUE(pc->remoteCandidates.isEmpty());
    EXPECT_EQ(e->pending()->pendingCandidates.size(), 2);
    EXPECT_EQ(e->pending()->guessedAddresses, (QSet<QString>{"203.0.113.5:40000"}));

    // Setting the flag by hand stands for the remote description having arrived. It does not send
    // on the two waiting candidates, so the counts below cover just those signalled from here.
    e->pending()->remoteSet = true;
    pc->failCandidate = true;
    EXPECT_NO_THROW(signal("candidate:1 1 udp 1 10.0.0.1 5000 typ host"));
    pc->failCandidate = false;
    signal("candidate:2 1 udp 1 10.0.0.1 5001 typ host");
    EXPECT_EQ(pc->remoteCandidates.size(), 1);
    // A refused candidate is logged and costs only itself: the link stays.
    ASSERT_FALSE(e->logLines().isEmpty());
    EXPECT_TRUE(
        e->logLines().first().endsWith("candidat refuzat pe upstream (peer-L1): candidat respins"));
    EXPECT_TRUE(e->pending() && !e->pending()->closed && !pc->closed);
    // A flood of refusals logs only its first few lines.
    pc->failCandidate = true;
    // The log holds 80 lines, so 300 refusals written in full would push out everything else. The
    // refusal logged earlier in this test counts towards the limit checked below.
    for (int i = 0; i < 300; ++i)
        signal("candidate:pp 1 udp 1 203.0.113.9 40000 typ srflx");
    pc->failCandidate = false;
    int refusals = 0;
    for (const auto& line : e->logLines())
        refusals += line.contains("candidat refuzat") ? 1 : 0;
    EXPECT_EQ(refusals, P2PEngine::kRefusedCandidatesLogged);
    signal("candidate:5 1 udp 1 10.0.0.1 5002 typ host");
    EXPECT_EQ(pc->remoteCandidates.size(), 2);

    // Unknown and closed links are ignored whole.
    run(e->onSignal(Json::parse(R"({"linkId":"nope","candidate":{"candidate":"candidate:3"}})")));
    // The closed link can still be found by its id, so being found is not enough: its closed state
    // has to be checked before a candidate is passed on.
    run(e->pending()->close(clock));
    signal("candidate:4");
    EXPECT_EQ(pc->remoteCandidates.size(), 2);
}

// `dispose` is the quick way out, unlike `shutdown`: it stops the timers and the notifications,
// while the connection stays open and both renderers stay alive.
TEST_F(EngineTest, DisposeStopsTimersAndListenersButFreesNothing) {
    auto e = makeEngine(false);
    run(e->init());
    auto pc = addLink(*e, "c1", LinkKind::downstream);
    notifications = 0;
    e->dispose();
    EXPECT_FALSE(e->timersRunning());
    e->setStatus(NodeStatus::live);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(pc->closed);
    EXPECT_EQ(stack.liveRenderers, 2);
}

TEST_F(EngineTest, OwnMediaSwitches) {
    auto e = makeEngine(true);
    auto stream = stack.makeStream("creator", true, true);
    run(e->startSource(stream));
    EXPECT_EQ(e->status(), NodeStatus::live);
    EXPECT_EQ(e->depth(), 0);
    EXPECT_TRUE(e->hasVideo());
    EXPECT_EQ(e->videoRenderer()->stream(), stream);
    EXPECT_TRUE(e->logLines().first().endsWith("sursa pornita (video=true, audio=true)"));
    e->setSourceVideoEnabled(false);
    e->setSourceAudioEnabled(false);
    EXPECT_FALSE(stream->videoTracks().first()->enabled());
    EXPECT_FALSE(stream->audioTracks().first()->enabled());

    // Handing the stream over leaves it running through this engine's shutdown.
    EXPECT_EQ(e->releaseSourceStream(), stream);
    run(e->shutdown());
    EXPECT_TRUE(stack.callsStartingWith("track.stop").isEmpty());
}

TEST_F(EngineTest, RouteReadingFindsThePairAndItsLabel) {
    auto report = [](const char* id, const char* type, Json values) {
        return rtc::StatsReport{id, type, std::move(values)};
    };
    const Json local{{"candidateType", "srflx"}};
    // Both remotes have the same address and port, which is also the one in the guessed set. The
    // candidate type alone decides between "releu" and "ghicit".
    const Json relayRemote{{"candidateType", "relay"}, {"address", "203.0.113.7"}, {"port", 9}};
    const Json hostRemote{{"candidateType", "srflx"}, {"address", "203.0.113.7"}, {"port", 9}};
    auto pair = [&](const char* id, Json extra = Json::object()) {
        Json v{{"localCandidateId", "LC"}, {"remoteCandidateId", "RC"}};
        v.update(extra);
        return report(id, "candidate-pair", v);
    };
    struct Case {
        const char* name;
        QList<rtc::StatsReport> reports;
        const char* label; // none: no route
        bool guessed;
        const char* pairId;
    };
    const QList<rtc::StatsReport> candidates{report("LC", "local-candidate", local),
                                             report("RC", "remote-candidate", hostRemote)};
    // The route comes from the pair named by the transport, or else from a pair that is nominated
    // and has succeeded. P1 is listed before P2, so simply taking the first pair would fail the
    // first two rows. The second row gives `nominated` as the text "true", the third as a boolean;
    // both forms occur and must be read.
    const Case cases[] = {
        {"the transport's pair",
         QList{report("T", "transport", {{"selectedCandidatePairId", "P2"}}), pair("P1"),
               pair("P2")} +
             candidates,
         "ghicit", true, "P2"},
        {"a transport naming no known pair falls back to the nominated one",
         QList{report("T", "transport", {{"selectedCandidatePairId", "gone"}}), pair("P1"),
               pair("P2", {{"nominated", "true"}, {"state", "succeeded"}})} +
             candidates,
         "ghicit", true, "P2"},
        {"a nominated pair that did not succeed is no route",
         QList{pair("P1", {{"nominated", true}, {"state", "failed"}})} + candidates, nullptr, false,
         ""},
        {"a relay to a guessed address is a relay, not a guess",
         QList{report("T", "transport", {{"selectedCandidatePairId", "P1"}}), pair("P1"),
               report("LC", "local-candidate", local),
               report("RC", "remote-candidate", relayRemote)},
         "releu", false, "P1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto route = stats::readRoute(row.reports, {"203.0.113.7:9"});
        ASSERT_EQ(route.has_value(), row.label != nullptr);
        if (!route) continue;
        EXPECT_EQ(route->label, row.label);
        EXPECT_EQ(route->guessed, row.guessed);
        EXPECT_EQ(route->pairId, row.pairId);
    }
}

// ---- playout and relay audio

TEST_F(EngineTest, PlayoutSilencesTheOwnSlotAndNeverPlaysTheSourceItself) {
    auto a0 = stack.localAudioTrack("a0", "x"), a1 = stack.localAudioTrack("a1", "x"),
         a2 = stack.localAudioTrack("a2", "x"), a3 = stack.localAudioTrack("a3", "x");

    // On the source, slot 0 is its own sound, and playing it back would cause an echo. The slot is
    // left empty and no volume is asked for it.
    AudioPlayout source(stack, 3, true);
    run(source.update({a0, a1, a2}));
    EXPECT_EQ(stack.callsStartingWith("setPlayoutVolume"),
              (QStringList{"setPlayoutVolume a1 1", "setPlayoutVolume a2 1"}));
    EXPECT_FALSE(source.track(0));

    stack.calls.clear();
    AudioPlayout speaker(stack, 4, false);
    // The own slot is set before any track exists and has to be remembered, so that a2 goes in at
    // volume 0 straight away.
    run(speaker.setOwnSlot(2));
    run(speaker.update({a0, a1, a2, a3}));
    run(speaker.setTrack(2, a2)); // the same track again asks nothing
    EXPECT_EQ(stack.callsStartingWith("setPlayoutVolume"),
              (QStringList{"setPlayoutVolume a0 1", "setPlayoutVolume a1 1",
                           "setPlayoutVolume a2 0", "setPlayoutVolume a3 1"}));
    stack.calls.clear();
    // Moving the own slot from 2 to 3 touches two tracks: a2 becomes audible and a3 goes silent.
    // The other slots are not asked again.
    run(speaker.setOwnSlot(3));
    EXPECT_EQ(stack.callsStartingWith("setPlayoutVolume"),
              (QStringList{"setPlayoutVolume a2 1", "setPlayoutVolume a3 0"}));

    // A refused volume is ignored; outside the slots and after dispose nothing happens.
    stack.volumeFails = true;
    EXPECT_NO_THROW(run(speaker.setTrack(1, a3)));
    stack.calls.clear();
    run(speaker.setTrack(7, a1));
    speaker.dispose();
    run(speaker.setTrack(0, a3));
    EXPECT_TRUE(stack.calls.isEmpty());
}

// A volume call suspends the coroutine, and the engine can be deleted before the answer comes. On
// resuming, the coroutine must notice this and end without reading the members of the deleted
// object.
TEST_F(EngineTest, AnEngineDeletedWhileAVolumeCallWaitsIsNotTouchedAgain) {
    auto a0 = stack.localAudioTrack("a0", "x"), a1 = stack.localAudioTrack("a1", "x"),
         a2 = stack.localAudioTrack("a2", "x");
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(P2PEngine&)> call;
    };
    const Case cases[] = {
        {"update",
         [&](P2PEngine& e) {
             return e.playout().update({a0, a1, a2});
         }},
        {"own slot", [&](P2PEngine& e) { return e.setOwnSlot(2); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto e = makeEngine(false, 3);
        // Slots 1 and 2 are filled first so that both rows have work left after the held call. In
        // `update` a0 is the new track and waits, with two more slots to go; moving the own slot
        // from 1 to 2 needs two volume changes.
        run(e->playout().setTrack(1, a1));
        run(e->playout().setTrack(2, a2));
        run(e->setOwnSlot(1));
        auto gate = std::make_shared<Latch>();
        stack.volumeGate = gate;
        auto pending = row.call(*e);
        settle(5);
        ASSERT_FALSE(pending.isReady());
        e.reset();
        gate->open();
        // The gate is taken off the stack so that the next row's setup does not stop at it.
        stack.volumeGate.reset();
        settle(5);
        EXPECT_TRUE(pending.isReady());
    }
}

TEST_F(EngineTest, RelayModeAsksThePlatformOnlyOnChange) {
    EXPECT_TRUE(run(audio.setRelayMode(true)));
    EXPECT_TRUE(run(audio.setRelayMode(true)));
    EXPECT_EQ(stack.callsStartingWith("setRelayAudioMode").size(), 1);

    struct Case {
        const char* name;
        FakeRtcStack::RelayAnswer answer;
        bool isCreator;
        bool safe;
    };
    for (const Case& c : std::vector<Case>{
             {"viewer, accepted", FakeRtcStack::RelayAnswer::accept, false, true},
             {"creator, accepted", FakeRtcStack::RelayAnswer::accept, true, true},
             {"method missing", FakeRtcStack::RelayAnswer::missingMethod, false, false},
             {"platform cannot", FakeRtcStack::RelayAnswer::platformFailure, false, false},
             {"other failure", FakeRtcStack::RelayAnswer::otherFailure, false, false},
         }) {
        SCOPED_TRACE(c.name);
        FakeRtcStack s;
        s.relayAnswer = c.answer;
        AudioRecording r(s);
        EXPECT_EQ(run(r.configure(c.isCreator)), c.safe);
        EXPECT_EQ(r.relaySafe(), c.safe);
        // A viewer asks for relay mode and a creator asks for it to be off, so the argument is the
        // opposite of `isCreator`. Both count as safe once the platform has accepted.
        EXPECT_EQ(s.calls,
                  QStringList{c.isCreator ? "setRelayAudioMode false" : "setRelayAudioMode true"});
        EXPECT_EQ(r.mode().has_value(), c.safe);
    }

    // Only the missing method and the platform's refusal read as "cannot"; others are passed on.
    FakeRtcStack s;
    AudioRecording r(s);
    s.relayAnswer = FakeRtcStack::RelayAnswer::otherFailure;
    // `configure` turned this same failure into a plain false above, while `setRelayMode` lets it
    // through. A direct caller therefore has to be ready for the exception.
    EXPECT_THROW(run(r.setRelayMode(false)), rtc::RtcError);
    s.relayAnswer = FakeRtcStack::RelayAnswer::missingMethod;
    EXPECT_FALSE(run(r.setRelayMode(false)));
    EXPECT_FALSE(r.mode());
}

// A failure is not remembered but a success is. The three requests reach the platform twice: the
// failed one, then the one that makes the track; the third gets the same track back.
TEST_F(EngineTest, RelayTrackIsMadeOnceAndAskedAgainAfterAFailure) {
    stack.relayTrackFails = true;
    EXPECT_FALSE(run(audio.relayTrack()));
    stack.relayTrackFails = false;
    auto track = run(audio.relayTrack());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->label(), "relay-audio");
    EXPECT_EQ(track->kind(), rtc::MediaKind::audio);
    EXPECT_EQ(run(audio.relayTrack()), track);
    EXPECT_EQ(stack.callsStartingWith("createRelayAudioTrack").size(), 2);
}

TEST_F(EngineTest, LowLatencyAsksForZeroPlayoutDelayOnlyWhenOn) {
    // When switched off, the stack is not initialized from here at all, rather than being
    // initialized with the option set to false.
    run(initLowLatency(false, stack));
    EXPECT_TRUE(stack.calls.isEmpty());
    run(initLowLatency(true, stack));
    EXPECT_EQ(stack.calls, QStringList{R"(initialize {"zeroPlayoutDelay":true})"});
}
