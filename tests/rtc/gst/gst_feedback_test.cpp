#include "gst_lossy_relay.h"
#include "gst_test_peers.h"
#include "manual_timers.h"
#include "rtc/gst/gst_remote_track.h"
#include "rtc/gst/gst_sender.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using namespace quorvane::rtc::gst::test;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

const char kTransportCc[] =
    "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";

// The lines of each m-section, keyed by its media ("video", "audio").
QList<QPair<QString, QStringList>> sections(const QString& sdp) {
    QList<QPair<QString, QStringList>> out;
    for (const QString& raw : sdp.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith("m=")) out.append({line.mid(2).section(' ', 0, 0), {}});
        if (!out.isEmpty()) out.last().second << line;
    }
    return out;
}

// What a section negotiates for loss and congestion.
struct Feedback {
    bool nack = false;
    bool pli = false;
    bool transportCc = false;
    int extensionId = 0; // of the transport-wide sequence number
    QList<int> rtxFor;   // apt= of each rtx payload
};

Feedback feedbackOf(const QStringList& lines) {
    Feedback f;
    QStringList rtx;
    for (const QString& l : lines) {
        if (l.startsWith("a=rtcp-fb:") && l.endsWith(" nack")) f.nack = true;
        if (l.startsWith("a=rtcp-fb:") && l.endsWith(" nack pli")) f.pli = true;
        if (l.startsWith("a=rtcp-fb:") && l.endsWith(" transport-cc")) f.transportCc = true;
        if (l.startsWith("a=extmap:") && l.endsWith(kTransportCc))
            f.extensionId = l.mid(9).section(' ', 0, 0).section('/', 0, 0).toInt();
        if (l.startsWith("a=rtpmap:") && l.contains(" rtx/")) rtx << l.mid(9).section(' ', 0, 0);
    }
    for (const QString& l : lines)
        for (const QString& pt : rtx)
            if (l.startsWith("a=fmtp:" + pt + " ") && l.contains("apt="))
                f.rtxFor << l.section("apt=", 1).section(';', 0, 0).toInt();
    return f;
}

// The offer and answer of a link whose offerer sends video and audio; the
// offer may be rewritten on its way, as another stack would write it.
struct Exchange {
    QString offer;
    QString answer;
};

Exchange exchange(Link& link, const std::function<void(QString&)>& rewriteOffer = {}) {
    run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto offer = run(link.offerer->pc->createOffer());
    run(link.offerer->pc->setLocalDescription(offer));
    const QString ours = offer.sdp;
    if (rewriteOffer) rewriteOffer(offer.sdp);
    EXPECT_TRUE(!rewriteOffer || offer.sdp != ours) << "the rewrite did not apply";
    run(link.answerer->pc->setRemoteDescription(offer));
    const auto answer = run(link.answerer->pc->createAnswer());
    run(link.answerer->pc->setLocalDescription(answer));
    return {ours, answer.sdp};
}

} // namespace

// Retransmission for video only: audio RTX made another stack refuse the
// offer. Congestion feedback goes with the video it steers.
TEST(GstFeedbackNegotiation, VideoSectionsCarryNackRtxAndTransportCcAudioNoRtx) {
    if (const QString missing = missingElementsText(); !missing.isEmpty())
        GTEST_FAIL() << missing.toStdString();
    struct Row {
        const char* name;
        std::function<void(QString&)> rewrite;
        int extensionId; // the answer's, as the offer numbers it
    };
    const QList<Row> rows{
        {"our own offer", {}, 3},
        // The answer numbers the extension as the offer does.
        {"extension renumbered", [](QString& sdp) { sdp.replace("a=extmap:3 ", "a=extmap:5 "); },
         5},
        // A stack without transport-wide feedback: the answer adds none.
        {"no extension offered",
         [](QString& sdp) {
             sdp.replace(QStringLiteral("a=extmap:3 ") + kTransportCc + "\r\n", QString());
         },
         0},
        // Another stack offering RTX for Opus too: the answer still has none there.
        {"offer with audio rtx",
         [](QString& sdp) {
             sdp.replace("UDP/TLS/RTP/SAVPF 111", "UDP/TLS/RTP/SAVPF 111 112");
             sdp.replace("a=rtpmap:111 OPUS/48000/2\r\n",
                         "a=rtpmap:111 OPUS/48000/2\r\na=rtpmap:112 rtx/48000\r\n"
                         "a=fmtp:112 apt=111\r\n");
         },
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto a = loopbackStack();
        auto b = loopbackStack();
        Link link(*a, *b);
        const auto [offer, answer] = exchange(link, row.rewrite);
        for (const auto& [what, sdp] : {std::pair{"offer", offer}, std::pair{"answer", answer}}) {
            SCOPED_TRACE(what);
            const auto s = sections(sdp);
            ASSERT_EQ(s.size(), 2);
            ASSERT_EQ(s[0].first, "video");
            const Feedback video = feedbackOf(s[0].second);
            EXPECT_TRUE(video.nack);
            EXPECT_TRUE(video.pli);
            EXPECT_TRUE(video.transportCc);
            EXPECT_EQ(video.rtxFor, QList<int>{96});
            ASSERT_EQ(s[1].first, "audio");
            const Feedback audio = feedbackOf(s[1].second);
            EXPECT_FALSE(audio.nack);
            EXPECT_TRUE(audio.rtxFor.isEmpty()) << s[1].second.join('\n').toStdString();
        }
        EXPECT_EQ(feedbackOf(sections(offer)[0].second).extensionId, 3);
        EXPECT_EQ(feedbackOf(sections(answer)[0].second).extensionId, row.extensionId);
        run(link.offerer->pc->close());
        run(link.answerer->pc->close());
    }
}

namespace {

std::unique_ptr<GstRtcStack> lossStack(bool retransmission) {
    GstStackOptions o;
    o.capture = CaptureSource::test;
    o.audioSink = QStringLiteral("fakesink");
    o.loopbackOnly = true;
    o.videoRetransmission = retransmission;
    // Every key frame after the first is then one the receiver asked for.
    o.periodicKeyFrames = false;
    return std::make_unique<GstRtcStack>(o);
}

struct AcrossLoss {
    quint64 frames = 0;
    quint64 keyFrames = 0;
    quint64 dropped = 0;
};

// A camera's video across a relay dropping 2 % of the RTP packets, decoded at
// the far side. A frame the receiver cannot complete makes it wait for a key
// frame and ask for one, so the key frames that arrive count the losses that
// were not repaired. Counting them, rather than timing the picture, keeps a
// loaded machine's late frames out of the measure.
constexpr quint64 kFrames = 450;

AcrossLoss showAcrossLoss(bool retransmission) {
    AcrossLoss out;
    auto a = lossStack(retransmission);
    auto b = lossStack(retransmission);
    LossyRelay relay(0.02, 30);
    Link link(*a, *b);
    relay.carry(link);
    auto video =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto camera = run(a->getUserMedia(Json::parse(R"({"video":true})")));
    run(video->replaceTrack(camera->videoTracks().first()));
    link.negotiate();
    EXPECT_TRUE(link.waitConnected());
    EXPECT_TRUE(waitUntil([&] { return link.answerer->tracks.size() == 1; }, 20000));
    if (link.answerer->tracks.size() != 1) return out;
    auto received = std::dynamic_pointer_cast<GstRemoteTrack>(link.answerer->tracks.first().track);
    EXPECT_TRUE(received);
    if (!received) return out;

    auto renderer = b->createRenderer();
    run(renderer->init());
    auto shown = run(b->createLocalStream(QStringLiteral("program-video")));
    shown->addTrack(received);
    renderer->setStream(shown);
    EXPECT_TRUE(waitUntil([&] { return received->facts().frames >= kFrames; }, 60000));
    const TrackFacts facts = received->facts();
    out.frames = facts.frames;
    out.keyFrames = facts.keyFrames;
    out.dropped = relay.dropped();
    run(renderer->dispose());
    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
    return out;
}

} // namespace

TEST(GstFeedbackLoss, RetransmissionRepairsTwoPercentLossWithoutWaitingForKeyFrames) {
    if (const QString missing = missingElementsText(); !missing.isEmpty())
        GTEST_FAIL() << missing.toStdString();
    const AcrossLoss without = showAcrossLoss(false);
    const AcrossLoss with = showAcrossLoss(true);
    EXPECT_GT(without.dropped, 0u);
    EXPECT_GT(with.dropped, 0u);
    // Without it losses wait for key frames (the need shows); with it the
    // lost packets come again within the jitter buffer's latency.
    EXPECT_GE(without.keyFrames, with.keyFrames + 3)
        << with.keyFrames << " with, " << without.keyFrames << " without";
}

TEST(GstFeedbackLoss, EncoderBitrateFallsUnderReportedLossAndStaysWithinItsLimits) {
    if (const QString missing = missingElementsText(); !missing.isEmpty())
        GTEST_FAIL() << missing.toStdString();
    auto a = loopbackStack();
    auto b = loopbackStack();
    LossyRelay relay(0.3, 7);
    Link link(*a, *b);
    relay.carry(link);
    SendEncoding guest;
    guest.maxBitrate = 400000;
    auto video =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {guest}));
    auto camera = run(a->getUserMedia(Json::parse(R"({"video":true})")));
    run(video->replaceTrack(camera->videoTracks().first()));
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());
    auto sender = std::dynamic_pointer_cast<GstSender>(video);
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->targetBitrate(), 400000);
    // The receiver's feedback reports the loss; the encoder comes down to its floor.
    EXPECT_TRUE(waitUntil([&] { return sender->targetBitrate() == 50000; }, 60000))
        << sender->targetBitrate();
    EXPECT_GT(relay.dropped(), 0u);
    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}
