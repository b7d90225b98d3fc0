/*
 * Runs several P2PEngine nodes in one process over a fake RTC stack and checks what happens when a
 * viewer goes on stage, sends up a stage link, shares a screen and leaves again. Nodes are added
 * and linked first, engine coroutines are then driven with run, and pump or settle lets signalling
 * and queued work finish before anything is checked. The results are read from engine state, from
 * the tracks held by fake connections and mixes, and from the stack's text log of calls. Nodes,
 * stack and clock are shared by the whole fixture, so table-driven tests clear the nodes at the
 * start of a row and mostly shut the engines down at its end.
 */
#include "engine_net.h"
#include "fake_rtc_stack.h"
#include "live/link_negotiation.h"
#include "live/p2p_engine.h"
#include "manual_timers.h"
#include "run_task.h"

#include <gtest/gtest.h>
#include <map>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakeMixTrack;
using rtc::fake::FakePeerConnection;
using rtc::fake::FakeRtcStack;
using rtc::fake::FakeTrack;

namespace {

// A source, its viewers and the stage links the server would open between them.
class StageTest : public EngineNet {
protected:
    // The default of three audio slots makes 1 and 2 the usable guest slots, slot 0 being the
    // program itself. Tests that use slot 3 as out of range depend on this default.
    P2PEngine& add(const QString& id, bool source, int audioSlots = 3, int videoSlots = 2) {
        return addNode(id, source, audioSlots, videoSlots);
    }

    // What the server does on accepting a speaker: the peer takes the stage
    // link, the speaker sends up on it.
    void stage(const QString& speaker, const QString& peer, const QString& linkId, int slot,
               bool forward = true, bool camera = true) {
        // The peer has to know the link before the speaker's offer for it arrives, so the accept
        // runs first. Both calls return before the offer and answer have travelled; pump delivers
        // them, and tracks can be expected on the peer after that.
        run(engine(peer).acceptStageLink(linkId, speaker, slot, forward, camera));
        run(engine(speaker).startStageUplink(linkId, peer, slot, true, camera));
        pump();
    }

    // The wire source of what a track received on a link carries.
    static QString origin(const rtc::TrackPtr& track) {
        // A received track has an id of its own, so tests compare the sourceId, which names the
        // track the sender put on the wire. A track without one, such as a local capture, falls
        // back to its own id, and a null track gives an empty string.
        auto fake = std::dynamic_pointer_cast<FakeTrack>(track);
        if (fake && !fake->sourceId.isEmpty()) return fake->sourceId;
        return track ? track->id() : QString();
    }

    // What each audio sender of each child link carries, by track id.
    QStringList childAudio(const QString& id) {
        // An empty sender is written as "-" rather than skipped, so positions stay meaningful.
        // With one child and no mix, index 1 is slot 1; with a relay mix the list has a single
        // entry, the mix's id.
        QStringList out;
        for (const auto& l : engine(id).childLinks().all())
            for (const auto& s : l->audioSenders)
                out << (s->track() ? s->track()->id() : "-");
        return out;
    }

    // Gives an empty string when the node holds no stage capture. A capture that exists must have
    // an audio track, because first() needs a non-empty list.
    QString micOf(const P2PEngine& e) const {
        return e.stageStream() ? e.stageStream()->audioTracks().first()->id() : QString();
    }

    // The wire origins of a mix's inputs.
    static QStringList inputsOf(const std::shared_ptr<FakeMixTrack>& mix) {
        // A missing mix yields a marker entry instead of an empty list, so a comparison can tell
        // "never created" from "created with no inputs".
        QStringList out;
        if (!mix) return {"no mix"};
        for (const auto& t : mix->inputs())
            out << origin(t);
        return out;
    }

    // Reads the newest matching line of the call log, in which the third space-separated field is
    // the volume. The space after the id keeps "t1" from matching "t10". The result is -1 when no
    // volume was ever set, which stays distinct from 0, silence. The track must not be null.
    double lastVolume(const rtc::TrackPtr& track) const {
        const auto calls = stack.callsStartingWith("setPlayoutVolume " + track->id() + ' ');
        return calls.isEmpty() ? -1 : calls.last().section(' ', 2).toDouble();
    }
};

} // namespace

// The same entry and exit run under both relay strategies, because the children's senders hold one
// mix in the first and one track per slot in the second. Neither may change when the node between
// them goes on stage.
TEST_F(StageTest, EnteringKeepsTheChildrensAudioSwitchesTheRelayModeAndTheSlotAndLeavingUndoesIt) {
    struct Case {
        const char* name;
        bool relaySafe;
    };
    const Case cases[] = {{"relaying a mix", true}, {"relaying each slot", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        // The fake's answer decides what configure concludes: accept makes the recording
        // relay-safe and the children get a mix, while a platform failure makes the relay send
        // each slot separately. The assertion below confirms that the row really runs in the
        // intended mode.
        stack.relayAnswer = row.relaySafe ? FakeRtcStack::RelayAnswer::accept
                                          : FakeRtcStack::RelayAnswer::platformFailure;
        AudioRecording fresh(stack);
        run(fresh.configure(false));
        ASSERT_EQ(fresh.relaySafe(), row.relaySafe);
        recording = &fresh;
        add("S", true);
        auto& r = add("R", false);
        add("L", false);
        link("R", "S", "U1");
        link("L", "R", "U2");
        const QStringList before = childAudio("R");
        // Without this guard, the later comparisons with before would also hold for a child that
        // received nothing at all.
        ASSERT_NE(before.value(0), "-");
        // Drops the calls made while linking, so the exact comparison after entering proves that
        // entry switched the relay mode once and to false.
        stack.calls.clear();

        run(r.enterStage(2, true));
        EXPECT_TRUE(r.onStage());
        EXPECT_EQ(r.ownSlot(), 2);
        EXPECT_EQ(r.playout().ownSlot(), 2);
        // The subtree keeps hearing the program: the speaker's voice is not in it.
        EXPECT_EQ(childAudio("R"), before);
        EXPECT_EQ(stack.callsStartingWith("setRelayAudioMode"),
                  QStringList{"setRelayAudioMode false"});
        ASSERT_TRUE(r.ownCameraTrack());
        EXPECT_TRUE(logged("R", "pe scena, slot 2 cu camera"));
        // Keeps the capture alive past the exit. The engine gives up its own pointer on leaving,
        // and the tracks must still be reachable to see that they were stopped.
        const auto capture = r.stageStream();

        run(r.leaveStageLocal());
        EXPECT_FALSE(r.onStage());
        EXPECT_FALSE(r.relayMuted());
        EXPECT_EQ(r.ownSlot(), -1);
        EXPECT_FALSE(r.stageStream());
        EXPECT_FALSE(r.ownCameraTrack());
        for (const auto& t : capture->audioTracks() + capture->videoTracks())
            EXPECT_TRUE(std::static_pointer_cast<FakeTrack>(t)->stopped);
        EXPECT_EQ(childAudio("R"), before);
        EXPECT_EQ(stack.callsStartingWith("setRelayAudioMode").last(), "setRelayAudioMode true");
        EXPECT_TRUE(logged("R", "coborat de pe scena"));
        // The fresh recording dies with this loop pass, so the engines are shut down and destroyed
        // first and the fixture's pointer goes back to the long-lived recording. Another order
        // would leave a pointer to a destroyed object.
        for (auto& [id, node] : nodes)
            run(node.engine->shutdown());
        nodes.clear();
        recording = &audio;
    }
}

// The tries fall at 0, 1500 and 3000 ms. If a camera was asked for and all three fail, a fourth
// request asks for the microphone alone, which gives 4 asks with a camera and 3 without. Entry
// fails only when the microphone itself does not work.
TEST_F(StageTest, CaptureIsTriedThreeTimesApartThenWithTheMicrophoneAlone) {
    struct Case {
        const char* name;
        bool camera;
        bool cameraWorks;
        bool micWorks;
        // The expected number of capture requests, counting the final microphone-only one.
        int asks;
        bool entered;
        const char* lastLog;
    };
    const Case cases[] = {
        {"camera broken", true, false, true, 4, true,
         "scena: camera nu pornește, merg doar cu microfonul"},
        {"microphone broken, camera asked", true, true, false, 4, false,
         "scena: nici microfonul nu pornește: microfonul lipsește"},
        {"microphone broken, no camera", false, true, false, 3, false,
         "scena: microfon nu pornesc (încercarea 3): microfonul lipsește"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        stack.constraintsAsked.clear();
        stack.cameraAvailable = row.cameraWorks;
        stack.micAvailable = row.micWorks;
        auto& r = add("R", false);
        std::optional<QString> failure;
        auto entering = [&]() -> QCoro::Task<> {
            try {
                co_await r.enterStage(1, row.camera);
            } catch (const std::exception& e) {
                failure = failureText(e);
            }
        }();
        // Lets the first try fail and leaves the entry waiting on the manual clock, so the times
        // below count from that failure.
        settle(1);
        // 1.5 s between tries, on the clock.
        EXPECT_EQ(stack.constraintsAsked.size(), 1);
        // 1499 ms must not trigger the second try and one more millisecond must, which pins the
        // delay exactly.
        clock.advance(1499);
        EXPECT_EQ(stack.constraintsAsked.size(), 1);
        clock.advance(1);
        EXPECT_EQ(stack.constraintsAsked.size(), 2);
        // Brings on the third and last spaced try. The microphone-only request of the camera rows
        // needs no further clock step from the test.
        clock.advance(1500);
        ASSERT_TRUE(waitUntil([&] { return entering.isReady(); }));
        EXPECT_EQ(stack.constraintsAsked.size(), row.asks);
        EXPECT_EQ(stack.constraintsAsked.first()["audio"]["echoCancellation"], true);
        if (row.camera) {
            EXPECT_EQ(stack.constraintsAsked.first()["video"]["frameRate"]["max"], 15);
            // The last request must carry an explicit false for video, which shows that the
            // fallback dropped the camera rather than asking for it a fourth time.
            EXPECT_EQ(stack.constraintsAsked.last()["video"], row.asks == 4 ? Json(false) : Json());
        }
        EXPECT_EQ(r.onStage(), row.entered);
        EXPECT_EQ(bool(r.stageStream()), row.entered);
        // Holds in the row that enters as well: falling back to the microphone leaves the node on
        // stage without a camera track.
        EXPECT_FALSE(r.ownCameraTrack());
        EXPECT_EQ(failure.has_value(), !row.entered);
        // The exception carries one plain message whatever the number of tries, while the log line
        // checked below differs between the two failing rows.
        if (failure) {
            EXPECT_EQ(*failure, "microfonul nu pornește: microfonul lipsește");
        }
        EXPECT_TRUE(logged("R", row.lastLog));
        run(r.shutdown());
    }
    stack.cameraAvailable = stack.micAvailable = true;
}

// Nobody calls enterStage here. The uplink call must itself put the node on stage with the slot
// and camera it was given, and then build its offer from that capture.
TEST_F(StageTest, AnUplinkBeforeEnteringEntersWithItsSlotAndCameraAndOffersItsSections) {
    add("S", true);
    auto& r = add("R", false);
    run(engine("S").acceptStageLink("ST", "R", 2, true, true));
    run(r.startStageUplink("ST", "S", 2, true, true));
    EXPECT_TRUE(r.onStage());
    EXPECT_EQ(r.ownSlot(), 2);
    ASSERT_TRUE(r.ownCameraTrack());
    const auto link = r.stageUpLinks().find("ST");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->slot, 2);
    const auto sections = pcOf(link)->transceivers();
    // The count is asserted before the sections are indexed. Their order matters to the receiver,
    // which tells screen from camera by the position of the video sections.
    ASSERT_EQ(sections.size(), 3);
    // Microphone (answered with a return feed), screen, camera.
    EXPECT_EQ(sections[0]->kind(), rtc::MediaKind::audio);
    EXPECT_EQ(sections[0]->direction(), rtc::Direction::sendRecv);
    EXPECT_EQ(sections[0]->track()->id(), micOf(r));
    EXPECT_EQ(sections[1]->direction(), rtc::Direction::sendOnly);
    // The screen section is offered empty, with its bitrate limit already set. A screen shared
    // later can then be placed on the existing sender with replaceTrack, without a new offer.
    EXPECT_FALSE(sections[1]->track());
    EXPECT_EQ(sections[1]->encodings.value(0).maxBitrate, 4000000);
    EXPECT_EQ(sections[2]->track(), r.ownCameraTrack());
    EXPECT_EQ(sections[2]->encodings.value(0).maxBitrate, 350000);
    EXPECT_TRUE(logged("R", "scena: oferta trimisa catre S"));

    // On the peer: the camera, not the screen, feeds guest slot 2.
    pump();
    const auto down = engine("S").stageDownLinks().find("ST");
    ASSERT_TRUE(down);
    // The offer's sections have mids 0, 1 and 2, and the first of two video sections is the
    // screen, hence "1". The camera is the remaining video section.
    EXPECT_EQ(down->screenMid, "1");
    EXPECT_EQ(origin(down->cameraTrack), r.ownCameraTrack()->id());
    EXPECT_EQ(origin(engine("S").programGuestVideo().at(2)), r.ownCameraTrack()->id());
    EXPECT_EQ(origin(engine("S").programAudio().at(2)), micOf(r));
}

// With two video sections the first is the screen, whatever the camera flag says. With one, the
// flag decides: camera announced means no screen mid, otherwise the section is the screen. The
// return feed needs an audio section whose effective direction is send-receive.
TEST_F(StageTest, StageMidsAndTheReturnSectionAreReadFromTheOfferText) {
    // Builds the smallest section the parser needs. Leaving the direction out is a case of its
    // own, because SDP then takes the session-level direction, or send-receive if there is none.
    // So a bare audio section allows a return feed, except under a session-wide sendonly.
    auto section = [](const char* kind, const char* mid, const char* direction = nullptr) {
        QString s = QStringLiteral("m=%1 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:%2\r\n").arg(kind, mid);
        if (direction) s += QStringLiteral("a=%1\r\n").arg(direction);
        return s;
    };
    const QString head = "v=0\r\ns=-\r\n";
    struct Case {
        const char* name;
        QString sdp;
        bool hasCamera;
        QString screenMid;
        std::optional<QString> returnMid;
    };
    const Case cases[] = {
        {"screen and camera",
         head + section("audio", "a0", "sendrecv") + section("video", "s") + section("video", "c"),
         true, "s", QString("a0")},
        {"two video sections, announced without camera",
         head + section("audio", "0") + section("video", "1") + section("video", "2"), false, "1",
         QString("0")},
        {"one video section without camera: the screen",
         head + section("audio", "0", "sendonly") + section("video", "1"), false, "1",
         std::nullopt},
        {"one video section with camera: the camera",
         head + section("audio", "0", "recvonly") + section("video", "1"), true, "", std::nullopt},
        {"no video", head + section("audio", "m", "inactive"), false, "", std::nullopt},
        {"session-wide send-only", "v=0\r\na=sendonly\r\n" + section("audio", "0"), false, "",
         std::nullopt},
        {"audio after video, no direction", head + section("video", "v") + section("audio", "x"),
         true, "", QString("x")},
        {"no audio", head + section("video", "v"), false, "v", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The mapping reads only the offer text and the camera flag, so a link without a
        // connection is enough.
        RtcLink link("L", "p", LinkKind::stageDown, nullptr);
        link.hasCamera = row.hasCamera;
        // Starts from a wrong value so that rows expecting an empty mid prove the mapping clears
        // the old one, rather than merely leaving the field untouched.
        link.screenMid = "stale";
        negotiation::mapStageMids(link, row.sdp);
        EXPECT_EQ(link.screenMid, row.screenMid);
        EXPECT_EQ(negotiation::sendRecvAudioMid(row.sdp), row.returnMid);
    }
}

// Separates three things that are easy to confuse: a microphone held by the link, one played on
// this node, and one that is part of the program and passed to children. Slot 2 without forwarding
// has the first two but not the third; slots 0 and 3 have none.
TEST_F(StageTest, StageDownTracksGoToTheirSlotOnlyWithinTheProgram) {
    struct Case {
        const char* name;
        int slot;
        bool forward;
        bool inProgram;
        bool played;
        const char* log;
    };
    const Case cases[] = {
        {"forwarded", 1, true, true, true, "vorbitor conectat in slotul 1 (retransmis in arbore)"},
        {"played here only", 2, false, false, true, "vorbitor conectat in slotul 2"},
        {"slot 0", 0, true, false, false, ""},
        {"beyond the slots", 3, true, false, false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        auto& v = add("V", false);
        add("C", false);
        // Makes V relay through a mix, which the cast to a mix track near the end of the row
        // requires. Without it the child would get a separate track per slot.
        run(audio.configure(false));
        link("C", "V", "U");
        run(v.acceptStageLink("ST", "spk", row.slot, row.forward, true));
        auto pc = pcOf(v.stageDownLinks().find("ST"));
        // No offer was exchanged on this link, so the tracks are injected by hand. The screen mid
        // is therefore not "2", and the video track on that mid counts as the camera.
        auto mic = pc->fireTrack(rtc::MediaKind::audio, "0", "spk-mic");
        auto cam = pc->fireTrack(rtc::MediaKind::video, "2", "spk-cam");
        settle(5);
        const auto link = v.stageDownLinks().find("ST");
        // The guest range starts at 1, as slot 0 is the program, and ends below audioSlots. With
        // three slots, 1 and 2 pass while 0 and 3 are dropped.
        const bool audioSlot = row.slot >= 1 && row.slot < v.audioSlots();
        EXPECT_EQ(link->micTrack, audioSlot ? mic : nullptr);
        EXPECT_EQ(v.stageAudio().value(row.slot), row.inProgram ? mic : nullptr);
        const auto& program = v.programAudio();
        // Slot 3 lies past the end of the program vector, so the size is checked before indexing.
        // A slot that does not exist then compares as null.
        EXPECT_EQ(std::size_t(row.slot) < program.size() ? program[std::size_t(row.slot)] : nullptr,
                  row.inProgram ? mic : nullptr);
        EXPECT_EQ(v.playout().track(row.slot), row.played ? mic : nullptr);
        // The link keeps its camera in all four rows, even where the slot is refused. It is the
        // entry in stageVideo that depends on being in the program.
        EXPECT_EQ(link->cameraTrack, cam);
        EXPECT_EQ(v.stageVideo().value(row.slot), row.inProgram ? cam : nullptr);
        // The child's relay mix carries the forwarded voice, and only that.
        auto relay = std::dynamic_pointer_cast<FakeMixTrack>(
            v.childLinks().all().at(0)->audioSenders.at(0)->track());
        ASSERT_TRUE(relay);
        EXPECT_EQ(relay->inputs().contains(mic), row.inProgram);
        // An empty text means the row expects no particular log line, so nothing is looked up.
        if (*row.log) {
            EXPECT_TRUE(logged("V", row.log));
        }
        run(v.shutdown());
    }
}

TEST_F(StageTest, TwoLinksOnOneSlotKeepItUntilTheLastMicrophoneGoes) {
    auto& s = add("S", true);
    add("C", false);
    link("C", "S", "U");
    run(s.acceptStageLink("A", "spk", 1, true, false));
    run(s.acceptStageLink("B", "spk", 1, true, false));
    auto micA = pcOf(s.stageDownLinks().find("A"))->fireTrack(rtc::MediaKind::audio, "0", "a");
    auto micB = pcOf(s.stageDownLinks().find("B"))->fireTrack(rtc::MediaKind::audio, "0", "b");
    settle(5);
    // The microphone that arrived last holds the slot. This is asserted first because closing B
    // proves the handover only if B was the holder.
    ASSERT_EQ(s.stageAudio().value(1), micB);

    run(s.closeStageLink("B"));
    EXPECT_EQ(s.stageAudio().value(1), micA);
    EXPECT_EQ(s.programAudio().at(1), micA);
    // Two inputs are the creator's microphone and the one surviving speaker track. B's microphone
    // must have been replaced, not merely joined by A's.
    EXPECT_EQ(inputsOf(stack.mixNamed("program")).size(), 2);
    EXPECT_TRUE(inputsOf(stack.mixNamed("program")).contains("a"));

    // The second link goes through onCloseLink instead of closeStageLink, so both ways of ending a
    // link are shown to release the slot.
    run(s.onCloseLink("A"));
    // The map entry itself must be gone, not just hold a null track.
    EXPECT_FALSE(s.stageAudio().contains(1));
    EXPECT_FALSE(s.programAudio().at(1));
    EXPECT_EQ(inputsOf(stack.mixNamed("program")),
              QStringList{nodes.at("S").camera->audioTracks().first()->id()});
}

TEST_F(StageTest, ClosingAForwardingLinkGivesTheSlotBackToWhatTheUpstreamDelivers) {
    // Relays without a mix: every slot travels on its own section.
    add("P", false);
    auto& v = add("V", false);
    add("C", false);
    link("V", "P", "U1");
    link("C", "V", "U2");
    // Taken before the stage link covers slot 1, so the test can later demand this very track
    // back, not merely some track.
    const auto upstreamSlot = v.upstream()->audioTracks.value(1);
    ASSERT_TRUE(upstreamSlot);
    run(v.acceptStageLink("ST", "spk", 1, true, false));
    auto mic = pcOf(v.stageDownLinks().find("ST"))->fireTrack(rtc::MediaKind::audio, "0", "m");
    settle(5);
    ASSERT_EQ(v.programAudio().at(1), mic);
    // V has one child and relays per slot, so index 1 of the senders is slot 1. The speaker's
    // voice has replaced the upstream's track there.
    EXPECT_EQ(childAudio("V").value(1), mic->id());

    run(v.closeStageLink("ST"));
    EXPECT_EQ(v.programAudio().at(1), upstreamSlot);
    EXPECT_EQ(v.playout().track(1), upstreamSlot);
    EXPECT_EQ(childAudio("V").value(1), upstreamSlot->id());
    // A later adoption of the upstream's tracks keeps it so.
    pcOf(v.upstream())->fireTrack(rtc::MediaKind::video, "0", "again");
    // The extra track makes the engine take over its upstream's tracks once more. A leftover
    // override for slot 1 would show up again at this point.
    settle(5);
    EXPECT_EQ(v.programAudio().at(1), upstreamSlot);
}

// Follows the feed all the way: the source builds a mix without the speaker, sends it back on the
// microphone's own section, and the speaker plays it while slot 0 is silenced. The viewer below
// the speaker must keep getting the full program throughout.
TEST_F(StageTest, TheSpeakerHearsTheReturnFeedInPlaceOfSlotZeroWhileItsLinkLives) {
    add("S", true);
    auto& r = add("R", false);
    add("L", false);
    // Puts R into mix mode, so that its child receives the relay-audio mix inspected below.
    run(audio.configure(false));
    link("R", "S", "U1");
    link("L", "R", "U2");
    const QString creatorMic = nodes.at("S").camera->audioTracks().first()->id();
    stage("R", "S", "ST", 1);

    // The source: its children get the program mix, the speaker its mix-minus.
    EXPECT_EQ(childAudio("S"), QStringList{stack.mixNamed("program")->id()});
    EXPECT_EQ(inputsOf(stack.mixNamed("program")), (QStringList{creatorMic, micOf(r)}));
    const auto back = stack.mixNamed("return-ST");
    EXPECT_EQ(inputsOf(back), QStringList{creatorMic});
    // The speaker plays the feed and silences the program it would hear itself in.
    const auto feed = r.playout().returnFeed();
    ASSERT_TRUE(feed);
    EXPECT_EQ(origin(feed), back->id());
    // The track stays in slot 0 with its volume at 0 instead of being removed. That is why it can
    // still feed the relay mix, and why leaving only has to raise the volume again.
    const auto slot0 = r.playout().track(0);
    ASSERT_TRUE(slot0);
    EXPECT_EQ(lastVolume(slot0), 0);
    EXPECT_EQ(lastVolume(feed), 1);
    // The relay's mix under the speaker holds the program, never the feed.
    auto relay = stack.mixNamed("relay-audio");
    EXPECT_EQ(inputsOf(relay), QStringList{stack.mixNamed("program")->id()});
    EXPECT_EQ(childAudio("R"), QStringList{relay->id()});

    run(r.leaveStageLocal());
    EXPECT_FALSE(r.playout().returnFeed());
    EXPECT_EQ(lastVolume(slot0), 1);
}

TEST_F(StageTest, WithoutASendReceiveAudioSectionThereIsNoReturnFeed) {
    // Another build's speaker offers its voice send-only; another build's
    // peer answers receive-only.
    auto& s = add("S", true);
    run(s.acceptStageLink("ST", "X", 1, true, false));
    // A bare connection plays the speaker, because an engine would offer its microphone
    // send-receive. The offer is then passed to the source as an ordinary signal message.
    auto other = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    auto mic = stack.makeStream("x", true, false);
    auto t = run(other->addTransceiver(rtc::MediaKind::audio, rtc::Direction::sendOnly, {}, {}));
    run(t->replaceTrack(mic->audioTracks().first()));
    auto offer = run(other->createOffer());
    run(other->setLocalDescription(offer));
    run(s.onSignal(Json{{"type", "signal"},
                        {"from", "X"},
                        {"linkId", "ST"},
                        {"sdp", {{"type", "offer"}, {"sdp", ss(offer.sdp)}}}}));
    EXPECT_FALSE(stack.mixNamed("return-ST"));
    // The source must also leave the section's direction alone. Switching it to sending without a
    // feed would answer something the offer did not ask for.
    EXPECT_TRUE(
        stack.callsStartingWith(pcOf(s.stageDownLinks().find("ST"))->name() + ".setDirection")
            .isEmpty());

    auto& r = add("R", false);
    add("P", false);
    link("R", "P", "U");
    run(r.startStageUplink("ST2", "Y", 1, true, false));
    auto peer = std::static_pointer_cast<FakePeerConnection>(run(stack.createPeerConnection({})));
    const auto up = r.stageUpLinks().find("ST2");
    // Starting the uplink has already set the offer as R's local description, so it can be handed
    // straight to the stand-alone peer.
    run(peer->setRemoteDescription(*pcOf(up)->localDescription));
    // The peer adds no track of its own, so its answer to the send-receive microphone section is
    // receive-only and brings no return track.
    auto answer = run(peer->createAnswer());
    run(peer->setLocalDescription(answer));
    run(r.onSignal(Json{{"type", "signal"},
                        {"from", "Y"},
                        {"linkId", "ST2"},
                        {"sdp", {{"type", "answer"}, {"sdp", ss(answer.sdp)}}}}));
    settle(10);
    EXPECT_EQ(up->state, rtc::PeerState::connected);
    EXPECT_FALSE(r.playout().returnFeed());
    ASSERT_TRUE(r.playout().track(0));
    // Slot 0 may be silenced only when a feed replaces it; otherwise the speaker would hear
    // nothing. The -1 for a volume that was never set passes as well.
    EXPECT_NE(lastVolume(r.playout().track(0)), 0);
}

// With two speakers the program is creator, R1, R2; the feed on ST1 is creator, R2 and the one on
// ST2 is creator, R1. Closing ST1 leaves creator, R2 in the program and the creator alone on ST2.
// Muting the creator with both on stage leaves R2 for ST1 and R1 for ST2.
TEST_F(StageTest, MixInputs) {
    // A source with up to two speakers; each return feed lacks its speaker.
    struct Case {
        const char* name;
        int speakers;
        bool closeFirst;
        bool creatorMuted;
    };
    const Case cases[] = {
        {"no speaker", 0, false, false},
        {"one speaker", 1, false, false},
        {"two speakers", 2, false, false},
        {"two speakers, one link closed", 2, true, false},
        {"two speakers, creator muted", 2, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        auto& s = add("S", true);
        add("C", false);
        link("C", "S", "U");
        // A child's voice line reaches the source and stays out of every mix.
        pcOf(s.childLinks().all().at(0))->fireTrack(rtc::MediaKind::audio, "4", "voice-line");
        const QString creatorMic = nodes.at("S").camera->audioTracks().first()->id();
        QStringList mics;
        for (int i = 1; i <= row.speakers; ++i) {
            const QString id = QStringLiteral("R%1").arg(i);
            add(id, false);
            stage(id, "S", "ST" + QString::number(i), i);
            mics << micOf(engine(id));
        }
        if (row.closeFirst) {
            run(s.closeStageLink("ST1"));
            mics.removeFirst();
        }
        s.setSourceAudioEnabled(!row.creatorMuted);
        // The expected order is part of the check: the creator comes first, then the speakers by
        // slot. Muting takes the creator's microphone out of the inputs altogether.
        QStringList program = mics;
        if (!row.creatorMuted) program.prepend(creatorMic);
        EXPECT_EQ(inputsOf(stack.mixNamed("program")), program);
        EXPECT_EQ(childAudio("S"), QStringList{stack.mixNamed("program")->id()});
        for (int i = 1; i <= row.speakers; ++i) {
            const QString linkId = "ST" + QString::number(i);
            // A closed link has no return feed left to compare, so its speaker is passed over.
            if (!s.stageDownLinks().find(linkId)) continue;
            QStringList minus = program;
            minus.removeAll(micOf(engine(QStringLiteral("R%1").arg(i))));
            EXPECT_EQ(inputsOf(stack.mixNamed("return-" + linkId)), minus) << linkId.toStdString();
        }
        for (auto& [id, node] : nodes)
            run(node.engine->shutdown());
    }
}

// Closing a microphone and camera that open too late is up to the entry coroutine, since by then
// nobody else knows of the stream. The third row goes furthest: the engine is already destroyed
// when the suspended entry resumes.
TEST_F(StageTest, ACaptureEndingAfterTheStageWasLeftOrTheEngineClosedIsStoppedAtOnce) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(P2PEngine&)> leave;
    };
    const Case cases[] = {
        {"left", [](P2PEngine& e) { return e.leaveStageLocal(); }},
        {"closed", [](P2PEngine& e) { return e.shutdown(); }},
        {"closed and deleted", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        auto& r = add("R", false);
        // Holds the capture request open until the test releases it, which makes the late arrival
        // repeatable.
        stack.captureGate = std::make_shared<Latch>();
        auto entering = r.enterStage(1, true);
        settle(1);
        ASSERT_FALSE(entering.isReady());
        if (row.leave) {
            run(row.leave(r));
        } else {
            run(r.shutdown());
            // From here on r refers to a destroyed engine. The checks after the capture therefore
            // touch it only in rows that have a leave function.
            nodes.clear();
        }
        // Counted before the gate opens, so that streams.last() is known to be the late capture
        // and not an older stream.
        const int streams = int(stack.streams.size());
        stack.captureGate->open();
        ASSERT_TRUE(waitUntil([&] { return entering.isReady(); }));
        ASSERT_EQ(int(stack.streams.size()), streams + 1);
        const auto late = stack.streams.last();
        for (const auto& t : late->audioTracks() + late->videoTracks())
            EXPECT_TRUE(std::static_pointer_cast<FakeTrack>(t)->stopped);
        EXPECT_TRUE(late->disposed);
        if (row.leave) {
            EXPECT_FALSE(r.stageStream());
            run(r.shutdown());
        }
        stack.captureGate.reset();
    }
}

TEST_F(StageTest, LeavingWhileTheEntryPreparesOpensNoCapture) {
    auto& r = add("R", false);
    // The own slot needs a track, as entering changes the volume of what plays there. With an
    // empty slot there would be nothing for the volume gate to hold.
    run(r.playout().setTrack(1, stack.localAudioTrack("t1", "x")));
    // The own slot's volume change holds the entry before its capture.
    stack.volumeGate = std::make_shared<Latch>();
    auto entering = r.enterStage(1, true);
    settle(1);
    ASSERT_FALSE(entering.isReady());
    // Leaving is requested while the entry is still suspended ahead of its capture. Once released,
    // the entry must notice this and finish without touching the microphone or camera.
    auto leaving = r.leaveStageLocal();
    settle(1);
    stack.volumeGate->open();
    ASSERT_TRUE(waitUntil([&] { return entering.isReady() && leaving.isReady(); }));
    EXPECT_TRUE(stack.callsStartingWith("getUserMedia").isEmpty());
    EXPECT_FALSE(r.stageStream());
    EXPECT_FALSE(r.onStage());
    stack.volumeGate.reset();
}

TEST_F(StageTest, AnUplinkPassingAStuckEntryWaitsForItsCapture) {
    add("S", true);
    auto& r = add("R", false);
    stack.captureGate = std::make_shared<Latch>();
    auto entering = r.enterStage(1, true);
    settle(1);
    // The session's queue gave up on the entry and hands over the uplink.
    auto uplink = r.startStageUplink("ST", "S", 1, true, true);
    settle(5);
    EXPECT_FALSE(uplink.isReady());
    // The uplink joins the capture in progress instead of opening a second one. The count is
    // repeated after the gate opens to show that no extra request follows.
    EXPECT_EQ(stack.callsStartingWith("getUserMedia").size(), 1);
    stack.captureGate->open();
    ASSERT_TRUE(waitUntil([&] { return entering.isReady() && uplink.isReady(); }));
    EXPECT_EQ(stack.callsStartingWith("getUserMedia").size(), 1);
    const auto link = r.stageUpLinks().find("ST");
    ASSERT_TRUE(link);
    // The offered microphone is the one from the shared capture, so the uplink did wait for it and
    // did not offer an empty section.
    EXPECT_EQ(pcOf(link)->transceivers().at(0)->track()->id(), micOf(r));
    stack.captureGate.reset();
}

TEST_F(StageTest, AStageLinkToThisNodeIsRefused) {
    auto& s = add("S", true);
    run(s.acceptStageLink("ST", "S", 1, true, true));
    run(s.startStageUplink("SU", "S", 1, true, true));
    EXPECT_TRUE(s.stageDownLinks().empty());
    EXPECT_TRUE(s.stageUpLinks().empty());
    EXPECT_FALSE(s.onStage());
    // The refusal comes before the uplink would enter the stage, so no device is opened for a link
    // that cannot exist.
    EXPECT_TRUE(stack.callsStartingWith("getUserMedia").isEmpty());
    EXPECT_TRUE(logged("S", "scena: legatura ST catre mine insumi, refuzata"));
    EXPECT_TRUE(logged("S", "scena: legatura SU catre mine insumi, refuzata"));
}

TEST_F(StageTest, AVoiceLineOnASectionWithoutOpusIsLoggedAndTheAnswerStillGoes) {
    add("S", true);
    auto& r = add("R", false);
    r.voiceTree = true;
    run(r.enterStage(1, false));
    run(r.onAssign(Json::parse(R"({"linkId":"U","parent":"S","via":"join"})")));
    // This has to happen between the two calls: onAssign creates the pending connection, and the
    // parent's offer follows once it is told about the child. Mid "4" is the voice line's section,
    // as in MixInputs.
    pcOf(r.pending())->sectionsWithoutOpus = QStringList{"4"};
    run(engine("S").onAddChild(Json::parse(R"({"linkId":"U","child":"R"})")));
    pump();
    ASSERT_TRUE(r.upstream());
    EXPECT_EQ(r.upstream()->state, rtc::PeerState::connected);
    // The voice line alone is given up. The link to the parent still connects, so the viewer keeps
    // receiving the program.
    EXPECT_FALSE(r.upstream()->voiceSender);
    EXPECT_TRUE(logged("R", "vocile in sus: secțiunea nu are Opus"));
}

// The screen: which one the screen renderer shows and which one goes down the tree.
TEST_F(StageTest, TheShownAndForwardedScreenFollowTheSlotTheStageAndTheUpstream) {
    // The last two fields hold the labels given by the name lambda further down: "own", "stage",
    // "up" for the parent's screen, and "-" for none.
    struct Case {
        const char* name;
        bool source;
        int slot;
        bool own;      // this node shares its screen
        bool stage;    // a speaker's screen in slot 1
        bool upstream; // a parent whose screen arrives
        const char* shown;
        const char* forwarded;
    };
    // Slot -1 shows nothing and slot 0 means the source's screen. For a guest slot, a screen on
    // the node's own stage link wins, and otherwise a viewer uses what its upstream sends. With
    // slot 2 chosen and a stage screen in slot 1, a viewer therefore takes "up", while a source,
    // which has no upstream, has "-". A node sharing its own screen is not shown it.
    const Case cases[] = {
        {"source shares, nobody named", true, 0, true, false, false, "-", "own"},
        {"source, speaker presents", true, 1, false, true, false, "stage", "stage"},
        {"source shares, speaker presents", true, 1, true, true, false, "stage", "stage"},
        {"source, slot without a screen", true, 2, true, true, false, "-", "-"},
        {"source, nobody", true, -1, true, true, false, "-", "-"},
        {"viewer, source presents", false, 0, false, true, true, "up", "up"},
        {"viewer shares, source presents", false, 0, true, false, true, "-", "up"},
        {"viewer, speaker on its stage link", false, 1, false, true, true, "stage", "stage"},
        {"viewer, speaker elsewhere", false, 2, false, true, true, "up", "up"},
        {"viewer, nobody", false, -1, false, true, true, "-", "-"},
        {"viewer, nothing arrives", false, 1, false, false, false, "-", "-"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nodes.clear();
        if (row.upstream) add("P", true);
        auto& n = add("N", row.source);
        add("C", false);
        if (row.upstream) {
            // The parent presents its own screen; it reaches N on the upstream's screen section.
            run(engine("P").startOwnScreen(stack.makeStream("p-screen", false, true)));
            link("N", "P", "U0");
        }
        link("C", "N", "U1");
        const QString parentScreen =
            row.upstream ? engine("P").ownScreenStream()->videoTracks().first()->id() : "";
        rtc::TrackPtr own;
        if (row.own) {
            run(n.startOwnScreen(stack.makeStream("own", false, true)));
            own = n.ownScreenStream()->videoTracks().first();
        }
        rtc::TrackPtr stageScreen;
        if (row.stage) {
            run(n.acceptStageLink("ST", "spk", 1, true, false));
            const auto down = n.stageDownLinks().find("ST");
            // Without a negotiated offer nothing has set the screen mid. It must be in place
            // before the track fires, or the video would be taken for the camera.
            down->screenMid = "9";
            stageScreen = pcOf(down)->fireTrack(rtc::MediaKind::video, "9", "spk-screen");
            settle(5);
        }
        // Chosen last, since starting an own screen on the source selects slot 0 by itself and
        // would overwrite the row's value.
        run(n.setScreenSlot(row.slot));
        settle(5);
        // The parent's screen must match both as the upstream's current screen track and by wire
        // origin. Anything unexpected is labelled with its id, so a failing row says what it got.
        auto name = [&](const rtc::TrackPtr& t) -> QString {
            if (!t) return "-";
            if (t == own) return "own";
            if (t == stageScreen) return "stage";
            if (row.upstream && t == n.upstream()->screenTrack && origin(t) == parentScreen)
                return "up";
            return "other " + t->id();
        };
        const auto shownStream = n.screenRenderer()->stream();
        const rtc::TrackPtr shown = shownStream && !shownStream->videoTracks().isEmpty()
                                        ? shownStream->videoTracks().first()
                                        : nullptr;
        EXPECT_EQ(name(shown), row.shown);
        EXPECT_EQ(name(n.forwardedScreen()), row.forwarded);
        // The child receives what is forwarded.
        const auto child = engine("C").upstream();
        ASSERT_TRUE(child && child->screenTrack);
        // The child's screen track exists even when nothing is forwarded, because its section is
        // always negotiated; its source is then empty. So the test compares what the track
        // carries, not whether it is there.
        EXPECT_EQ(std::static_pointer_cast<FakeTrack>(child->screenTrack)->sourceId,
                  n.forwardedScreen() ? n.forwardedScreen()->id() : QString());
        for (auto& [id, node] : nodes)
            run(node.engine->shutdown());
    }
}

TEST_F(StageTest, ScreenSlotEdges) {
    auto& s = add("S", true);
    add("C", false);
    link("C", "S", "U");
    run(s.acceptStageLink("ST", "spk", 1, true, false));
    const auto down = s.stageDownLinks().find("ST");
    down->screenMid = "9";
    const auto speaker = pcOf(down)->fireTrack(rtc::MediaKind::video, "9", "spk-screen");
    settle(5);
    run(s.startOwnScreen(stack.makeStream("own", false, true)));
    run(s.setScreenSlot(1));
    // Baselines for choosing the same slot twice. The repeat must neither touch the renderer nor
    // replace a sender's track, as the picture is already right.
    const int renderings = int(stack.callsStartingWith("renderer").size());
    const int replaced = int(stack.callsStartingWith("replaceTrack").size());
    run(s.setScreenSlot(1));
    EXPECT_EQ(int(stack.callsStartingWith("renderer").size()), renderings);
    EXPECT_EQ(int(stack.callsStartingWith("replaceTrack").size()), replaced);

    // Stopping the own screen while a speaker's is chosen keeps the slot.
    const auto old = s.ownScreenStream();
    // The own screen was shared but not chosen, so stopping it must release its stream while the
    // speaker's screen stays forwarded from slot 1.
    run(s.stopOwnScreen());
    EXPECT_EQ(s.screenSlot(), 1);
    EXPECT_EQ(s.forwardedScreen(), speaker);
    EXPECT_TRUE(std::static_pointer_cast<FakeTrack>(old->videoTracks().first())->stopped);
    EXPECT_TRUE(std::static_pointer_cast<rtc::fake::FakeStream>(old)->disposed);
    EXPECT_TRUE(logged("S", "nu mai arăt ecranul"));

    // The speaker's link closing takes its screen away.
    run(s.closeStageLink("ST"));
    EXPECT_FALSE(s.stageScreens().contains(1));
    // The source has no upstream and its own screen is already stopped, so nothing remains to fall
    // back on and the renderer must be emptied as well.
    EXPECT_FALSE(s.forwardedScreen());
    EXPECT_FALSE(s.screenRenderer()->stream());

    // On the source stopping its own screen with slot 0 ends the presenting.
    run(s.startOwnScreen(stack.makeStream("own2", false, true)));
    // Starting a screen on the source makes it the presented one at once, moving the choice from
    // slot 1 to 0. Stopping it then gives -1, unlike the earlier stop with a speaker chosen.
    EXPECT_EQ(s.screenSlot(), 0);
    run(s.stopOwnScreen());
    EXPECT_EQ(s.screenSlot(), -1);
    EXPECT_FALSE(s.forwardedScreen());
}

TEST_F(StageTest, TheOwnScreenGoesOnEveryStageUpLinkThatTakesIt) {
    add("S", true);
    add("S2", false);
    auto& r = add("R", false);
    run(engine("S").acceptStageLink("A", "R", 1, true, false));
    run(r.startStageUplink("A", "S", 1, true, false));
    run(engine("S2").acceptStageLink("B", "R", 1, false, false));
    run(r.startStageUplink("B", "S2", 1, true, false));
    pump();
    const auto a = r.stageUpLinks().find("A");
    const auto b = r.stageUpLinks().find("B");
    // Link A is made to refuse the track, and B must still get it. A failed sender is logged and
    // must not end the pass over the other links.
    std::static_pointer_cast<rtc::fake::FakeTransceiver>(a->stageScreenSender)->failReplace = true;

    run(r.startOwnScreen(stack.makeStream("own", false, true)));
    const auto own = r.ownScreenStream()->videoTracks().first();
    EXPECT_TRUE(logged("R", "ecranul nu a intrat pe legătura de scenă: pista refuzată"));
    EXPECT_EQ(b->stageScreenSender->track(), own);
    // The peer's stage screen is the speaker's.
    EXPECT_EQ(origin(engine("S2").stageScreens().value(1)), own->id());
    EXPECT_TRUE(logged("R", "arăt ecranul"));

    run(r.stopOwnScreen());
    // Stopping empties the sender but keeps the link and its section, which is what lets the
    // second share below start without negotiating again.
    EXPECT_FALSE(b->stageScreenSender->track());
    EXPECT_FALSE(r.ownScreenStream());
    EXPECT_TRUE(std::static_pointer_cast<FakeTrack>(own)->stopped);

    // Leaving the stage stops the own screen.
    run(r.startOwnScreen(stack.makeStream("own2", false, true)));
    const auto second = r.ownScreenStream()->videoTracks().first();
    run(r.leaveStageLocal());
    EXPECT_FALSE(r.ownScreenStream());
    EXPECT_TRUE(std::static_pointer_cast<FakeTrack>(second)->stopped);
}
