#include "fake_rtc_stack.h"
#include "manual_timers.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::fake;

// The engine's tests lean on the fake keeping the interface's promises, so
// two fake connections must negotiate the way real ones do.
TEST(FakeRtcStack, TwoConnectionsNegotiateInMemory) {
    FakeRtcStack stack;
    stack.gatherCandidates = true;
    PeerConfig config;
    config.iceServers = Json::parse(R"([{"urls":"turn:t.test","username":"u","credential":"c"}])");
    auto parent =
        std::static_pointer_cast<FakePeerConnection>(test::run(stack.createPeerConnection(config)));
    auto child =
        std::static_pointer_cast<FakePeerConnection>(test::run(stack.createPeerConnection({})));
    EXPECT_EQ(parent->config().toJson().dump(),
              R"({"iceServers":[{"urls":"turn:t.test","username":"u","credential":"c"}],)"
              R"("sdpSemantics":"unified-plan","bundlePolicy":"max-bundle"})");

    QList<std::pair<QString, PeerState>> states;
    QList<std::pair<QString, QString>> childTracks; // mid, source track id
    QList<IceCandidate> parentCandidates;
    for (auto* pc : {parent.get(), child.get()})
        pc->onConnectionState = [&states, pc](PeerState s) { states << std::pair{pc->name(), s}; };
    child->onTrack = [&](const RemoteTrack& t) {
        childTracks << std::pair{t.mid.value_or("?"),
                                 std::static_pointer_cast<FakeTrack>(t.track)->sourceId};
    };
    parent->onIceCandidate = [&](const IceCandidate& c) { parentCandidates << c; };

    // Sections in the order added; the m-line index is that order.
    auto video = test::run(parent->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto audio = test::run(parent->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto cam = stack.makeStream("s", true, true);
    test::run(video->replaceTrack(cam->videoTracks().first()));

    const auto offer = test::run(parent->createOffer());
    test::run(parent->setLocalDescription(offer));
    EXPECT_EQ(video->mid(), "0");
    EXPECT_EQ(audio->mid(), "1");
    test::run(child->setRemoteDescription(offer));
    const auto answer = test::run(child->createAnswer());
    test::run(child->setLocalDescription(answer));
    test::run(parent->setRemoteDescription(answer));
    ASSERT_TRUE(test::waitUntil([&] { return states.size() == 4; }));

    EXPECT_EQ(states.last().second, PeerState::connected);
    ASSERT_EQ(childTracks.size(), 2);
    EXPECT_EQ(childTracks[0], (std::pair<QString, QString>{"0", cam->videoTracks().first()->id()}));
    EXPECT_EQ(childTracks[1], (std::pair<QString, QString>{"1", QString()}));
    // Candidates carry their section and gathering ends without text.
    ASSERT_GE(parentCandidates.size(), 2);
    EXPECT_EQ(parentCandidates.first().sdpMLineIndex, 0);
    EXPECT_FALSE(parentCandidates.last().candidate);

    // Replacing a track needs no new offer: the far side sees the new source.
    const int offers = int(stack.callsStartingWith(parent->name() + ".createOffer").size());
    test::run(audio->replaceTrack(cam->audioTracks().first()));
    EXPECT_EQ(int(stack.callsStartingWith(parent->name() + ".createOffer").size()), offers);

    // Closed: no more events.
    test::run(parent->close());
    parent->fireState(PeerState::failed);
    EXPECT_EQ(states.size(), 4);
}

// Display media as the session relies on it: listing by kind, the own window
// once given, unknown ids refused, and a vanishing source ending its capture
// once, from the event loop.
TEST(FakeRtcStack, DisplayMediaKeepsTheInterfacePromises) {
    FakeRtcStack stack;
    QImage red(640, 360, QImage::Format_RGB32);
    red.fill(Qt::red);
    stack.desktop = {{"s1", "Ecran 1", DesktopKind::screen, red},
                     {"w1", "Editor", DesktopKind::window, QImage()}};
    auto windows = test::run(stack.desktopSources({DesktopKind::window}, QSize(320, 180)));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0].id, "w1");
    auto all = test::run(
        stack.desktopSources({DesktopKind::screen, DesktopKind::window}, QSize(160, 160)));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].thumbnail.size(), QSize(160, 90));

    auto ask = [](const char* id) {
        Json c = Json::object();
        c["video"]["deviceId"]["exact"] = id;
        c["video"]["mandatory"]["frameRate"] = 30.0;
        c["audio"] = false;
        return c;
    };
    EXPECT_THROW(test::run(stack.getDisplayMedia(ask(kOwnWindowSource))), RtcError);
    EXPECT_THROW(test::run(stack.getDisplayMedia(ask("w9"))), RtcError);
    stack.setOwnWindow([] { return QImage(); });
    auto own = test::run(stack.getDisplayMedia(ask(kOwnWindowSource)));
    EXPECT_EQ(own->videoTracks().size(), 1);
    EXPECT_TRUE(own->audioTracks().isEmpty());

    auto stream = test::run(stack.getDisplayMedia(ask("w1")));
    ASSERT_EQ(stream->videoTracks().size(), 1);
    int ended = 0;
    stream->videoTracks()[0]->onEnded = [&] { ended++; };
    stack.endSource("w1");
    EXPECT_EQ(ended, 0); // not from inside the call
    stack.endSource("w1");
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);

    stack.desktopListFails = true;
    EXPECT_THROW(test::run(stack.desktopSources({DesktopKind::screen}, QSize(320, 180))), RtcError);
}
