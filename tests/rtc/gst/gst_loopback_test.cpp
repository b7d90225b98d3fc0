#include "gst_test_peers.h"
#include "manual_timers.h"
#include "rtc/gst/gst_video_renderer.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimer>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using namespace quorvane::rtc::gst::test;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

const Json kCamera = Json::parse(R"({"audio":true,"video":true})");

QList<StatsReport> statsOf(const PeerPtr& pc) {
    return run(pc->stats());
}

std::optional<StatsReport> inbound(const PeerPtr& pc, const char* kind) {
    return firstReport(statsOf(pc), "inbound-rtp", [kind](const StatsReport& r) {
        return r.values.value("kind", std::string()) == kind;
    });
}

// Waits until the main video arriving at pc has the given width (sizes come
// from key frames, so this also proves one arrived).
bool videoArrives(const PeerPtr& pc, int width) {
    return waitUntil(
        [&] {
            auto v = inbound(pc, "video");
            return v && number(*v, "framesReceived") > 0 && int(number(*v, "frameWidth")) == width;
        },
        20000);
}

// The program as a source sends it: main video and audio, send-only, fed by
// the stack's test camera.
struct Program {
    TransceiverPtr video;
    TransceiverPtr audio;
    StreamPtr camera;
};

Program sendProgram(GstRtcStack& stack, Side& side) {
    Program p;
    p.video = run(side.pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    p.audio = run(side.pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    p.camera = run(stack.getUserMedia(kCamera));
    run(p.video->replaceTrack(p.camera->videoTracks().first()));
    run(p.audio->replaceTrack(p.camera->audioTracks().first()));
    return p;
}

class GstLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingElementsText();
        if (!missing.isEmpty()) GTEST_FAIL() << missing.toStdString();
    }
};

} // namespace

TEST_F(GstLoopback, SendsVideoAndAudioAndSwitchesTheSenderWithoutRenegotiation) {
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    auto [video, audio, camera] = sendProgram(*a, *link.offerer);
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());

    // Only send-only sections, in the order added, and the mids say which is which.
    const auto offered = link.offerer->pc->getTransceivers();
    ASSERT_EQ(offered.size(), 2);
    ASSERT_TRUE(video->mid() && audio->mid());
    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 2; }, 20000));
    for (const auto& t : link.answerer->tracks) {
        ASSERT_TRUE(t.mid);
        EXPECT_EQ(*t.mid, t.track->kind() == MediaKind::video ? *video->mid() : *audio->mid());
    }

    // Loopback UDP host candidates only, each naming its section both ways,
    // and gathering ends with a candidate without text.
    ASSERT_TRUE(waitUntil([&] {
        return !link.offerer->candidates.isEmpty() && !link.offerer->candidates.last().candidate;
    }));
    for (const auto& c : link.offerer->candidates) {
        if (!c.candidate) continue;
        EXPECT_TRUE(c.candidate->contains(" 127.0.0.1 ")) << c.candidate->toStdString();
        EXPECT_TRUE(c.candidate->contains(" UDP ", Qt::CaseInsensitive));
        ASSERT_TRUE(c.sdpMLineIndex);
        EXPECT_EQ(c.sdpMid, offered.at(*c.sdpMLineIndex)->mid());
    }

    // ICE and DTLS connected; video and a sounding tone arrive.
    const auto transport = firstReport(statsOf(link.answerer->pc), "transport");
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->values.value("dtlsState", std::string()), "connected");
    const std::string ice = transport->values.value("iceState", std::string());
    EXPECT_TRUE(ice == "connected" || ice == "completed") << ice;
    EXPECT_TRUE(videoArrives(link.answerer->pc, 640));
    EXPECT_TRUE(waitUntil([&] {
        auto au = inbound(link.answerer->pc, "audio");
        return au && number(*au, "audioLevel") > 0.05;
    }));

    // Another camera on the same sender: its frames arrive on the same
    // track, with no new offer and no new track event.
    auto small = run(a->getUserMedia(
        Json::parse(R"({"video":{"width":{"ideal":320},"height":{"ideal":180}}})")));
    run(video->replaceTrack(small->videoTracks().first()));
    EXPECT_TRUE(videoArrives(link.answerer->pc, 320));
    EXPECT_EQ(link.answerer->tracks.size(), 2);
    EXPECT_EQ(video->track(), small->videoTracks().first());

    // Nothing, then the first camera again: it resumes from a key frame.
    run(video->replaceTrack(nullptr));
    EXPECT_FALSE(video->track());
    run(video->replaceTrack(camera->videoTracks().first()));
    EXPECT_TRUE(videoArrives(link.answerer->pc, 640));

    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}

TEST_F(GstLoopback, AnswererSendsItsVoiceOnTheSectionItSwitchesToSendReceive) {
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    auto [video, audio, camera] = sendProgram(*a, *link.offerer);
    auto voice =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::recvOnly, {}, {}));
    link.offer();

    // The answerer has its sections as soon as the offer is applied, in
    // m-line order, and switches the receiving one to sending before it answers.
    const auto sections = link.answerer->pc->getTransceivers();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0]->kind(), MediaKind::video);
    EXPECT_EQ(sections[1]->kind(), MediaKind::audio);
    EXPECT_EQ(sections[2]->kind(), MediaKind::audio);
    auto mic = run(b->getUserMedia(Json::parse(R"({"audio":true})")));
    run(sections[2]->setDirection(Direction::sendRecv));
    run(sections[2]->replaceTrack(mic->audioTracks().first()));
    link.answer();
    ASSERT_TRUE(link.waitConnected());
    const QList<TransceiverPtr> offered{video, audio, voice};
    for (int i = 0; i < offered.size(); ++i) {
        ASSERT_TRUE(offered[i]->mid());
        EXPECT_EQ(sections[i]->mid(), offered[i]->mid()) << "section " << i;
    }

    // The program still reaches the answerer.
    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 2; }, 20000));
    EXPECT_TRUE(videoArrives(link.answerer->pc, 640));

    // The offerer hears the voice, on its receiving section only.
    ASSERT_TRUE(waitUntil([&] { return !link.offerer->tracks.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] {
        auto au = inbound(link.offerer->pc, "audio");
        return au && number(*au, "audioLevel") > 0.05;
    }));
    ASSERT_EQ(link.offerer->tracks.size(), 1);
    EXPECT_EQ(link.offerer->tracks.first().track->kind(), MediaKind::audio);
    EXPECT_EQ(link.offerer->tracks.first().mid, voice->mid());
    const auto heard = inbound(link.offerer->pc, "audio");
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->values.value("mid", std::string()), voice->mid()->toStdString());

    // Taking the voice off leaves the link up.
    run(sections[2]->replaceTrack(nullptr));
    EXPECT_FALSE(sections[2]->track());
    EXPECT_TRUE(link.offerer->connected() && link.answerer->connected());

    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}

TEST_F(GstLoopback, VoiceOnASectionOfferedSendOnlyLeavesTheProgramFlowing) {
    // The tree's own layout: every section offered send-only, the answerer
    // switching the first audio one. The answer may only receive there.
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    auto [video, audio, camera] = sendProgram(*a, *link.offerer);
    link.offer();
    const auto sections = link.answerer->pc->getTransceivers();
    ASSERT_EQ(sections.size(), 2);
    auto mic = run(b->getUserMedia(Json::parse(R"({"audio":true})")));
    run(sections[1]->setDirection(Direction::sendRecv));
    run(sections[1]->replaceTrack(mic->audioTracks().first()));
    link.answer();
    ASSERT_TRUE(link.waitConnected());

    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 2; }, 20000));
    EXPECT_TRUE(videoArrives(link.answerer->pc, 640));
    EXPECT_TRUE(waitUntil([&] {
        auto au = inbound(link.answerer->pc, "audio");
        return au && number(*au, "audioLevel") > 0.05;
    }));
    EXPECT_EQ(sections[1]->mid(), audio->mid());
    EXPECT_TRUE(link.offerer->tracks.isEmpty());
}

TEST_F(GstLoopback, RelayForwardsReceivedTracksToItsChildWithoutDecoding) {
    auto source = loopbackStack();
    auto relay = loopbackStack();
    auto leaf = loopbackStack();

    Link up(*source, *relay);
    auto [video, audio, camera] = sendProgram(*source, *up.offerer);
    up.negotiate();
    ASSERT_TRUE(up.waitConnected());
    ASSERT_TRUE(waitUntil([&] { return up.answerer->tracks.size() == 2; }));

    // The relay offers its child the layout it always does; the senders then
    // carry what it receives.
    Link down(*relay, *leaf);
    auto childVideo =
        run(down.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto childAudio =
        run(down.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    down.negotiate();
    ASSERT_TRUE(down.waitConnected());
    for (const auto& t : up.answerer->tracks)
        run((t.track->kind() == MediaKind::video ? childVideo : childAudio)->replaceTrack(t.track));

    EXPECT_TRUE(videoArrives(down.answerer->pc, 640));
    EXPECT_TRUE(waitUntil([&] {
        auto au = inbound(down.answerer->pc, "audio");
        return au && number(*au, "audioLevel") > 0.05;
    }));
    // What the source changes reaches the leaf through the relay as it is.
    auto small = run(source->getUserMedia(
        Json::parse(R"({"video":{"width":{"ideal":320},"height":{"ideal":180}}})")));
    run(video->replaceTrack(small->videoTracks().first()));
    EXPECT_TRUE(videoArrives(down.answerer->pc, 320));
}

TEST_F(GstLoopback, MalformedDescriptionFromThePeerClosesTheLink) {
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto offer = run(link.offerer->pc->createOffer());
    offer.sdp.replace("a=mid:", "a=x-mid:");
    EXPECT_THROW(run(link.answerer->pc->setRemoteDescription(offer)), RtcError);
    ASSERT_TRUE(waitUntil([&] { return !link.answerer->states.isEmpty(); }));
    EXPECT_EQ(link.answerer->states.last(), PeerState::failed);
    // The link is gone: further calls fail or do nothing, and nothing fires.
    EXPECT_THROW(run(link.answerer->pc->createAnswer()), RtcError);
    run(link.answerer->pc->addIceCandidate(
        {QStringLiteral("candidate:1 1 UDP 1 127.0.0.1 9 typ host"), std::nullopt, 0}));
    EXPECT_EQ(link.answerer->states.size(), 1);
}

TEST_F(GstLoopback, AMalformedCandidateIsRefusedAndTheLinkKeptAndGuessesAreAccepted) {
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());
    // A guessed address from port prediction is a candidate like any other.
    run(link.answerer->pc->addIceCandidate(
        {QStringLiteral("candidate:pp 1 udp 1 127.0.0.1 40000 typ host"), std::nullopt, 0}));
    EXPECT_TRUE(link.answerer->states.isEmpty() ||
                link.answerer->states.last() != PeerState::failed);
    EXPECT_THROW(
        run(link.answerer->pc->addIceCandidate(
            {QStringLiteral("candidate:1 1 udp 1 127.0.0.1 port typ host"), std::nullopt, 0})),
        RtcError);
    // The link goes on hearing its peer.
    const auto received = [&] {
        auto r = firstReport(statsOf(link.answerer->pc), "transport");
        return r ? number(*r, "packetsReceived") : 0.0;
    };
    const double before = received();
    ASSERT_TRUE(waitUntil([&] { return received() >= before + 2; }, 15000));
    EXPECT_EQ(link.answerer->states.last(), PeerState::connected);
    EXPECT_FALSE(link.answerer->states.contains(PeerState::failed));
    EXPECT_FALSE(link.answerer->states.contains(PeerState::closed));
}

TEST_F(GstLoopback, SilentPeerIsReportedDisconnectedButAnIdleLinkIsNot) {
    // Both peers share this test's one thread, so a stall of it silences both
    // at once: the limit leaves room for one on a loaded machine.
    auto a = loopbackStack(2500);
    auto b = loopbackStack(2500);
    Link link(*a, *b);
    // Sections carrying nothing, as on a standby link or a held node.
    run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());

    // The transport keeps hearing its peer well past the silence limit.
    auto heard = [&] {
        auto t = firstReport(statsOf(link.offerer->pc), "transport");
        return t ? number(*t, "packetsReceived") : 0.0;
    };
    const double before = heard();
    ASSERT_TRUE(waitUntil([&] { return heard() >= before + 6; }, 20000));
    EXPECT_FALSE(link.offerer->states.contains(PeerState::disconnected));
    EXPECT_FALSE(link.answerer->states.contains(PeerState::disconnected));

    // The peer's process goes away without a word: ICE alone would stay connected.
    run(link.answerer->pc->close());
    link.answerer->pc.reset();
    b.reset();
    ASSERT_TRUE(
        waitUntil([&] { return link.offerer->states.last() == PeerState::disconnected; }, 20000));
}

TEST_F(GstLoopback, EncodingsScaleTheVideoWeEncodeAndTheRendererShowsWhatArrives) {
    auto a = loopbackStack(5000, true);
    auto b = loopbackStack();
    Link link(*a, *b);
    SendEncoding guest;
    guest.maxBitrate = 350000;
    guest.maxFramerate = 15;
    guest.scaleResolutionDownBy = 2.0;
    auto full =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto scaled =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {guest}));
    auto camera = run(a->getUserMedia(kCamera));
    // One camera on both senders, each encoding it its own way.
    run(full->replaceTrack(camera->videoTracks().first()));
    run(scaled->replaceTrack(camera->videoTracks().first()));
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());
    auto widthOf = [&](const QString& mid) {
        auto v = firstReport(statsOf(link.answerer->pc), "inbound-rtp", [&](const StatsReport& r) {
            return r.values.value("mid", std::string()) == mid.toStdString();
        });
        return v ? int(number(*v, "frameWidth")) : 0;
    };
    EXPECT_TRUE(waitUntil([&] { return widthOf(*full->mid()) == 640; }, 20000));
    EXPECT_TRUE(waitUntil([&] { return widthOf(*scaled->mid()) == 320; }, 20000));

    // The main video decoded into images that still carry the source's clock.
    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 2; }, 20000));
    RemoteTrack main;
    for (const auto& t : link.answerer->tracks)
        if (t.mid == full->mid()) main = t;
    ASSERT_TRUE(main.track);
    auto renderer = b->createRenderer();
    run(renderer->init());
    auto shown = run(b->createLocalStream(QStringLiteral("program-video")));
    shown->addTrack(main.track);
    renderer->setStream(shown);
    auto* gst = dynamic_cast<GstVideoRenderer*>(renderer.get());
    ASSERT_TRUE(gst);
    ASSERT_TRUE(waitUntil([&] { return gst->framesShown() > 5; }, 20000));
    const QImage frame = gst->lastFrame();
    EXPECT_EQ(frame.size(), QSize(640, 360));
    const auto stamped = GstVideoRenderer::stampedTimeMs(frame);
    ASSERT_TRUE(stamped);
    const qint32 age = qint32(quint32(QDateTime::currentMSecsSinceEpoch()) - *stamped);
    EXPECT_GE(age, 0);
    run(renderer->dispose());
    EXPECT_FALSE(renderer->stream());
}

TEST_F(GstLoopback, AMixCarriesWhatItIsGivenAndChangesItsInputsWithoutRenegotiation) {
    auto source = loopbackStack();
    auto relay = loopbackStack();
    auto leaf = loopbackStack();
    Link up(*source, *relay);
    auto [video, audio, camera] = sendProgram(*source, *up.offerer);
    up.negotiate();
    ASSERT_TRUE(up.waitConnected());
    ASSERT_TRUE(waitUntil([&] { return up.answerer->tracks.size() == 2; }));
    TrackPtr received;
    for (const auto& t : up.answerer->tracks)
        if (t.track->kind() == MediaKind::audio) received = t.track;
    ASSERT_TRUE(received);

    // One section towards the leaf carries the mix from the start.
    Link down(*relay, *leaf);
    auto section =
        run(down.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto mix = relay->createMixTrack(QStringLiteral("mix"));
    run(section->replaceTrack(mix));
    down.negotiate();
    ASSERT_TRUE(down.waitConnected());
    auto level = [&] {
        auto au = inbound(down.answerer->pc, "audio");
        return au && number(*au, "packetsReceived") > 0 ? number(*au, "audioLevel") : -1.0;
    };
    auto heard = [&] { return waitUntil([&] { return level() > 0.05; }, 20000); };
    auto silent = [&] { return waitUntil([&] { return level() >= 0 && level() < 0.01; }, 20000); };

    // No inputs: silence flows. A received track, then none, then a local one.
    EXPECT_TRUE(silent());
    mix->setInputs({received});
    EXPECT_EQ(mix->inputs().size(), 1);
    EXPECT_TRUE(heard());
    mix->setInputs({});
    EXPECT_TRUE(silent());
    auto mic = run(relay->getUserMedia(Json::parse(R"({"audio":true})")));
    // A video track is no input of a mix.
    mix->setInputs({mic->audioTracks().first(), camera->videoTracks().first()});
    EXPECT_EQ(mix->inputs().size(), 1);
    EXPECT_TRUE(heard());
    EXPECT_EQ(section->track(), mix);
    EXPECT_TRUE(up.offerer->connected() && down.answerer->connected());

    run(mix->stop());
    run(down.offerer->pc->close());
    run(down.answerer->pc->close());
    run(up.offerer->pc->close());
    run(up.answerer->pc->close());
}

TEST_F(GstLoopback, AVoiceOfferedSendReceiveGetsTheAnswerersMixBack) {
    // A speaker's stage link: its microphone on a send-receive section, the
    // screen and camera after it; the stage peer answers that section with a
    // mix, found by the offer's mid once the offer is applied.
    auto speaker = loopbackStack();
    auto peer = loopbackStack();
    Link link(*speaker, *peer);
    auto capture = run(speaker->getUserMedia(kCamera));
    auto voice =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendRecv, {}, {}));
    run(voice->replaceTrack(capture->audioTracks().first()));
    run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto cameraSection =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    run(cameraSection->replaceTrack(capture->videoTracks().first()));
    QString offered;
    link.rewriteOffer = [&offered](const QString& sdp) { return offered = sdp; };
    link.offer();
    // The voice is the offer's first section.
    const QString firstMid = offered.section(QStringLiteral("a=mid:"), 1).section('\r', 0, 0);
    ASSERT_FALSE(firstMid.isEmpty());
    const std::optional<QString> offeredMid = firstMid;
    TransceiverPtr section;
    for (const auto& t : link.answerer->pc->getTransceivers())
        if (t->kind() == MediaKind::audio && t->mid() == offeredMid) section = t;
    ASSERT_TRUE(section);
    auto mix = peer->createMixTrack(QStringLiteral("return"));
    auto peerMic = run(peer->getUserMedia(Json::parse(R"({"audio":true})")));
    mix->setInputs({peerMic->audioTracks().first()});
    run(section->setDirection(Direction::sendRecv));
    run(section->replaceTrack(mix));
    link.answer();
    ASSERT_TRUE(link.waitConnected());

    // The stage peer gets the voice and the camera, the speaker the mix alone.
    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 2; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !link.offerer->tracks.isEmpty(); }, 20000));
    ASSERT_EQ(link.offerer->tracks.size(), 1);
    EXPECT_EQ(link.offerer->tracks.first().track->kind(), MediaKind::audio);
    EXPECT_EQ(link.offerer->tracks.first().mid, offeredMid);
    EXPECT_TRUE(waitUntil([&] {
        auto au = inbound(link.offerer->pc, "audio");
        return au && number(*au, "audioLevel") > 0.05;
    }));

    run(mix->stop());
    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}

TEST_F(GstLoopback, AStageSectionOfferedSendReceiveCarriesTheVoiceUpAndTheReturnFeedBack) {
    auto speaker = loopbackStack();
    auto peer = loopbackStack();
    Link link(*speaker, *peer);
    auto mic = run(speaker->getUserMedia(Json::parse(R"({"audio":true})")));
    auto voice =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendRecv, {mic}, {}));
    run(voice->replaceTrack(mic->audioTracks().first()));
    link.offer();
    const auto sections = link.answerer->pc->getTransceivers();
    ASSERT_EQ(sections.size(), 1);
    // The peer's own tone, mixed, goes back on the same section.
    auto own = run(peer->getUserMedia(Json::parse(R"({"audio":true})")));
    auto back = peer->createMixTrack(QStringLiteral("return"));
    back->setInputs({own->audioTracks().first()});
    run(sections[0]->setDirection(Direction::sendRecv));
    run(sections[0]->replaceTrack(back));
    link.answer();
    ASSERT_TRUE(link.waitConnected());

    ASSERT_TRUE(waitUntil([&] { return !link.answerer->tracks.isEmpty(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !link.offerer->tracks.isEmpty(); }, 20000));
    EXPECT_EQ(link.offerer->tracks.first().mid, voice->mid());
    for (const auto& side : {link.offerer, link.answerer})
        EXPECT_TRUE(waitUntil(
            [&] {
                auto au = inbound(side->pc, "audio");
                return au && number(*au, "audioLevel") > 0.05;
            },
            20000));

    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}

TEST_F(GstLoopback, ALinkNotYetAnsweredOrClosedHoldsUpNoTrackAndNoThread) {
    auto a = loopbackStack();
    auto b = loopbackStack();
    auto c = loopbackStack();
    auto camera = run(a->getUserMedia(kCamera));
    const auto video = camera->videoTracks().first();
    const auto audio = camera->audioTracks().first();
    auto sendCamera = [&](Side& side) {
        auto v = run(side.pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
        auto s = run(side.pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
        run(v->replaceTrack(video));
        run(s->replaceTrack(audio));
        return v;
    };
    Link kept(*a, *b);
    sendCamera(*kept.offerer);
    kept.negotiate();
    ASSERT_TRUE(kept.waitConnected());
    ASSERT_TRUE(videoArrives(kept.answerer->pc, 640));
    auto count = [&](const char* kind, const char* field) {
        const auto r = inbound(kept.answerer->pc, kind);
        return r ? number(*r, field) : 0.0;
    };
    auto bothFlow = [&] {
        const double frames = count("video", "framesReceived");
        const double packets = count("audio", "packetsReceived");
        return waitUntil([&] { return count("video", "framesReceived") > frames + 30; }, 20000) &&
               waitUntil([&] { return count("audio", "packetsReceived") > packets + 50; }, 20000);
    };

    // A link that goes while connected, and one offered but never answered,
    // which webrtcbin does not let send.
    Link gone(*a, *c);
    sendCamera(*gone.offerer);
    gone.negotiate();
    ASSERT_TRUE(gone.waitConnected());
    Link unanswered(*a, *c);
    const auto waiting = sendCamera(*unanswered.offerer);
    run(unanswered.offerer->pc->setLocalDescription(run(unanswered.offerer->pc->createOffer())));
    EXPECT_TRUE(bothFlow());

    // Its video changes meanwhile: the old branch goes without waiting on it.
    auto small = run(a->getUserMedia(
        Json::parse(R"({"video":{"width":{"ideal":320},"height":{"ideal":180}}})")));
    run(waiting->replaceTrack(small->videoTracks().first()));
    EXPECT_TRUE(bothFlow());

    run(gone.offerer->pc->close());
    run(unanswered.offerer->pc->close());
    EXPECT_TRUE(bothFlow());
    run(kept.offerer->pc->close());
    run(kept.answerer->pc->close());
}
