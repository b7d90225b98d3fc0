/*
 * Drives two in-process peers through an offer and answer in which the offer text is rewritten on
 * its way, and checks that the answer keeps one codec per section under the offer's own number or
 * refuses the section with port 0. The helpers at the top cut SDP into parts, change a section's
 * formats and read the answer back. The table of rewrites feeds one long test that goes on to
 * prove the negotiated media really plays or is heard. The later tests call offeredCodecs and
 * limitAnswer directly on handwritten SDP, with no peers or media, so a failure there points at
 * parsing or trimming rather than at the connection.
 */
#include "gst_test_peers.h"
#include "manual_timers.h"
#include "rtc/gst/gst_codecs.h"
#include "rtc/gst/gst_peer_connection.h"
#include "rtc/gst/gst_video_renderer.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using namespace quorvane::rtc::gst::test;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

// An offer's text cut at its m-lines: the session part first, then one part
// per section, each with its line ends.
QStringList partsOf(const QString& sdp) {
    // Starting with one empty part gives the lines before the first m-line a place to go. Section
    // i is therefore at index i + 1, and the list is never empty. Each line gets its line end
    // back, so joining the parts restores a CRLF text and the rewrite hook can send the result on.
    QStringList parts{QString()};
    for (const QString& line : sdp.split("\r\n", Qt::SkipEmptyParts)) {
        if (line.startsWith("m=")) parts << QString();
        parts.last() += line + "\r\n";
    }
    return parts;
}

struct Codec {
    int payload;
    const char* rtpmap; // "H264/90000"
};

// The section's formats become `codecs`, then its own ones when kept, as a
// peer of another stack that prefers other codecs would write it.
QString withCodecs(const QString& section, const QList<Codec>& codecs, bool keepOurs) {
    // With 102 and 98 put before "m=video 9 UDP/TLS/RTP/SAVPF 96 97", keeping ours gives the
    // format list "102 98 96 97"; otherwise it is "102 98". The first three fields of the m-line
    // (media, port, protocol) are carried over unchanged.
    QStringList lines = section.split("\r\n", Qt::SkipEmptyParts);
    QStringList mline = lines.first().split(' ');
    QStringList formats;
    QStringList added;
    for (const auto& c : codecs) {
        formats << QString::number(c.payload);
        added << QStringLiteral("a=rtpmap:%1 %2").arg(c.payload).arg(QString::fromUtf8(c.rtpmap));
    }
    // The old m-line holds the first place until the new one is written over it below, so the loop
    // can start at 1 and append the remaining lines in order.
    QStringList kept{lines.first()};
    for (int i = 1; i < lines.size(); ++i) {
        static const QRegularExpression perFormat("^a=(rtpmap|fmtp|rtcp-fb):");
        // Once our formats leave the m-line, their rtpmap, fmtp and rtcp-fb lines must go too, or
        // they would describe numbers the section no longer lists. Attributes of the section
        // itself, such as its mid and direction, stay.
        if (!keepOurs && perFormat.match(lines[i]).hasMatch()) continue;
        kept << lines[i];
    }
    if (keepOurs) formats += mline.mid(3);
    mline = mline.mid(0, 3) + formats;
    kept.first() = mline.join(' ');
    kept += added;
    return kept.join("\r\n") + "\r\n";
}

// The section's payload number `from` becomes `to`.
QString renumbered(QString section, int from, int to) {
    const QString f = QString::number(from), t = QString::number(to);
    QStringList lines = section.split("\r\n", Qt::SkipEmptyParts);
    QStringList mline = lines.first().split(' ');
    // Formats start at the fourth field. Starting earlier could change a port that happens to
    // equal the payload number.
    for (int i = 3; i < mline.size(); ++i)
        if (mline[i] == f) mline[i] = t;
    lines.first() = mline.join(' ');
    // The blank after the number makes the match whole: 11 does not match "a=rtpmap:111 ". For 111
    // to 110, "a=rtpmap:111 opus/48000/2" loses its first 9 + 3 characters and becomes
    // "a=rtpmap:110" followed by the untouched rest.
    for (QString& line : lines)
        for (const char* key : {"a=rtpmap:", "a=fmtp:", "a=rtcp-fb:"})
            if (line.startsWith(QString(key) + f + ' '))
                line = QString(key) + t + line.mid(int(strlen(key)) + f.size());
    return lines.join("\r\n") + "\r\n";
}

// Takes fresh stats on each call, so it can be polled. It asks for a level above 0.05 because an
// inbound report with a level near zero would not show that sound gets through.
bool heard(const PeerPtr& pc) {
    const auto reports = run(pc->stats());
    const auto au = firstReport(reports, "inbound-rtp", [](const StatsReport& r) {
        return r.values.value("kind", std::string()) == "audio";
    });
    return au && number(*au, "audioLevel") > 0.05;
}

// What the answer says of one section: its port and formats.
struct Answered {
    // Kept as text so that a missing section, with an empty port, stays distinct from a rejected
    // one, whose port is "0".
    std::string port;
    std::string formats; // the codecs the m-line lists, in its order
};

// The index is zero-based over m-lines, hence the + 1 past the session part. A section "m=video 9
// UDP/TLS/RTP/SAVPF 96 97" with 97 mapped to rtx gives port "9" and formats "96". An index past
// the end gives empty strings, which fail the caller's checks for accepted and rejected sections
// alike.
Answered answeredSection(const QString& answer, int mline) {
    const QStringList parts = partsOf(answer);
    if (mline + 1 >= parts.size()) return {};
    const QString& section = parts[mline + 1];
    const QStringList m = section.section("\r\n", 0, 0).split(' ');
    // Retransmission formats repair a codec; they are no codec of their own.
    QStringList codecs;
    // The number is matched together with the blank and "rtx/", so format 9 is not taken for 97.
    // Leaving these formats out lets the caller compare against a single number.
    for (const QString& f : m.mid(3))
        if (!section.contains(QStringLiteral("a=rtpmap:%1 rtx/").arg(f), Qt::CaseInsensitive))
            codecs << f;
    return {m.value(1).toStdString(), codecs.join(' ').toStdString()};
}

// The mids of the answer's bundle group.
QStringList bundled(const QString& sdp) {
    // The prefix is 15 characters long, so what remains is the mids parted by blanks. The first
    // group line is used, and a text without one gives an empty list.
    for (const QString& line : sdp.split("\r\n"))
        if (line.startsWith("a=group:BUNDLE ")) return line.mid(15).split(' ', Qt::SkipEmptyParts);
    return {};
}

const Json kCamera = Json::parse(R"({"audio":true,"video":true})");
// Payload numbers are not negative, so -1 cannot collide with a real one in the answered list.
constexpr int kRejected = -1;

// The offerer sends audio and video and takes the answerer's voice on a third
// section; the offer reaches the answerer rewritten. No row rejects the first
// section: it carries the bundle's transport, which webrtcbin cannot move.
struct OfferCase {
    // Becomes part of the gtest name through the generator at the end of the table, so it may hold
    // only letters, digits and underscores and must differ from row to row.
    const char* name;
    std::function<void(QStringList& sections)> rewrite; // [0] is the session part
    QList<int> answered; // per section: the one format the answer lists, or kRejected
    bool videoShown;
    bool audioHeard;
    // Must agree with the third entry of answered: when that section is rejected, the answerer has
    // nowhere to put its voice, and the test expects its calls to throw.
    bool voiceSent;
};

class RewrittenOffer : public ::testing::TestWithParam<OfferCase> {
protected:
    void SetUp() override {
        // Missing GStreamer elements fail the test instead of skipping it. The fatal failure here
        // also keeps gtest from running the test body.
        const QString missing = missingElementsText();
        if (!missing.isEmpty()) GTEST_FAIL() << missing.toStdString();
    }
};

// Runs one table row from the offer to decoded media. Transceivers and tracks are set up first,
// then the rewritten offer is applied, the answerer's voice is attached, and the answer is sent.
// The answer text is checked before the media, so a negotiation error is reported with the SDP
// that shows it.
TEST_P(RewrittenOffer, AnswersOurCodecsUnderTheOffersNumbersOrRejectsTheSection) {
    const auto& c = GetParam();
    auto a = loopbackStack();
    auto b = loopbackStack();
    Link link(*a, *b);
    // The order of these three addTransceiver calls fixes the section order that the table relies
    // on: audio at 0, video at 1, the answerer's voice at 2. In a rewrite's list they are at 1, 2
    // and 3.
    auto audio =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto video =
        run(link.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::recvOnly, {}, {}));
    auto camera = run(a->getUserMedia(kCamera));
    run(video->replaceTrack(camera->videoTracks().first()));
    run(audio->replaceTrack(camera->audioTracks().first()));
    // Has to be in place before link.offer(), which is where the offer travels to the answerer.
    link.rewriteOffer = [&c](const QString& sdp) {
        QStringList sections = partsOf(sdp);
        c.rewrite(sections);
        return sections.join(QString());
    };
    link.offer();

    // The answerer's voice goes on the third section, when it can.
    const auto sections = link.answerer->pc->getTransceivers();
    // Fatal because sections[2] is used right below; the answerer has made these transceivers from
    // the offer, none by hand.
    ASSERT_EQ(sections.size(), 3);
    auto mic = run(b->getUserMedia(Json::parse(R"({"audio":true})")));
    if (c.voiceSent) {
        // Done between offer and answer, so that the answer already says the section sends and no
        // second negotiation is needed.
        run(sections[2]->setDirection(Direction::sendRecv));
        run(sections[2]->replaceTrack(mic->audioTracks().first()));
    } else {
        // Each call is tested on its own: a rejected section must refuse a new direction as well
        // as a track.
        EXPECT_THROW(run(sections[2]->setDirection(Direction::sendRecv)), RtcError);
        EXPECT_THROW(run(sections[2]->replaceTrack(mic->audioTracks().first())), RtcError);
    }
    link.answer();
    ASSERT_TRUE(link.waitConnected());

    const QString& answer = link.sentAnswer.sdp;
    for (int i = 0; i < c.answered.size(); ++i) {
        const Answered section = answeredSection(answer, i);
        if (c.answered[i] == kRejected) {
            EXPECT_EQ(section.port, "0") << "section " << i << "\n" << answer.toStdString();
            // Port 0 alone is not enough; the mid of a rejected section must leave the bundle
            // group too. midsOf keeps section order, so i picks the mid of the section under test.
            EXPECT_FALSE(bundled(answer).contains(GstPeerConnection::midsOf(answer).value(i)))
                << answer.toStdString();
        } else {
            EXPECT_NE(section.port, "0") << "section " << i;
            // Equality with one number checks two things at once: the foreign formats are gone,
            // and ours kept the number the offer gave it. In the renumbered row the video section
            // must say 120, not 96.
            EXPECT_EQ(section.formats, std::to_string(c.answered[i])) << "section " << i << "\n"
                                                                      << answer.toStdString();
        }
    }

    // The media each section may carry arrives decoded; a rejected one gives no track.
    // As long as the media waits below: on a loaded machine the first tracks
    // can take longer than the default wait to come out of the decoders.
    const int tracks = int(c.videoShown) + int(c.audioHeard);
    // Waits for at least the expected number; the exact count is compared near the end, after the
    // media waits, so that a surplus track arriving late is caught as well.
    ASSERT_TRUE(waitUntil([&] { return link.answerer->tracks.size() >= tracks; }, 20000));
    bool videoTrack = false;
    for (const auto& t : link.answerer->tracks) {
        if (t.track->kind() != MediaKind::video) continue;
        videoTrack = true;
        auto renderer = b->createRenderer();
        run(renderer->init());
        // The renderer takes a stream, not a track, so the received track is wrapped in a local
        // one.
        auto shown = run(b->createLocalStream(QStringLiteral("program-video")));
        shown->addTrack(t.track);
        renderer->setStream(shown);
        auto* gst = dynamic_cast<GstVideoRenderer*>(renderer.get());
        ASSERT_TRUE(gst);
        // Several frames, not one, show that decoding goes on after the first picture.
        EXPECT_TRUE(waitUntil([&] { return gst->framesShown() > 5; }, 20000));
        run(renderer->dispose());
    }
    EXPECT_EQ(videoTrack, c.videoShown);
    if (c.audioHeard) {
        EXPECT_TRUE(waitUntil([&] { return heard(link.answerer->pc); }, 20000));
    }
    if (c.voiceSent) {
        EXPECT_TRUE(waitUntil([&] { return heard(link.offerer->pc); }, 20000));
    } else {
        // With the third section rejected, nothing is sent towards the offerer, so it must not
        // have been given a track at all.
        EXPECT_TRUE(link.offerer->tracks.isEmpty());
    }
    EXPECT_EQ(link.answerer->tracks.size(), tracks);

    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}

// Codecs that offeredCodecs does not report as ours. The audio pair uses the static RTP numbers 0
// and 8, the video pair dynamic ones.
const QList<Codec> kForeignVideo{{102, "H264/90000"}, {98, "VP9/90000"}};
const QList<Codec> kForeignAudio{{0, "PCMU/8000"}, {8, "PCMA/8000"}};

// The first two rows keep our codecs and change their place or number, so every section is
// answered. The last two strip our codecs from one section, and the flags then drop just the media
// that section would have carried.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewrittenOffer,
    ::testing::Values(
        OfferCase{"others_listed_before_ours",
                  [](QStringList& s) {
                      // The section's m-line now lists 0 and 8 ahead of 111; the answer must still
                      // pick 111.
                      s[1] = withCodecs(s[1], kForeignAudio, true);
                      s[2] = withCodecs(s[2], kForeignVideo, true);
                      s[3] = withCodecs(s[3], kForeignAudio, true);
                  },
                  {111, 96, 111},
                  true,
                  true,
                  true},
        OfferCase{"renumbered",
                  [](QStringList& s) {
                      // Opus gets 110 in the first section and 109 in the third, so the answer is
                      // right only if numbers are looked up per section and not once per codec.
                      s[1] = renumbered(s[1], 111, 110);
                      s[2] = renumbered(s[2], 96, 120);
                      s[3] = withCodecs(renumbered(s[3], 111, 109), kForeignAudio, true);
                  },
                  {110, 120, 109},
                  true,
                  true,
                  true},
        OfferCase{"video_without_ours",
                  [](QStringList& s) { s[2] = withCodecs(s[2], kForeignVideo, false); },
                  {111, kRejected, 111},
                  false,
                  true,
                  true},
        OfferCase{"voice_without_ours",
                  [](QStringList& s) { s[3] = withCodecs(s[3], kForeignAudio, false); },
                  {111, 96, kRejected},
                  true,
                  true,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Which number of a section is ours, as the offer gives it.
struct PayloadCase {
    const char* name;
    QString section; // from its m-line on
    // Empty when the section offers none of our codecs in a usable form, the case in which the
    // answer rejects it.
    std::optional<int> payload;
};

class OfferedPayload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(OfferedPayload, IsTheFirstOfOursInTheMLinesOrder) {
    const auto& c = GetParam();
    // The session lines are put in front because the rows hold just a section, while the parser is
    // given a whole description.
    const QByteArray text =
        ("v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n" + c.section).toUtf8();
    GstSDPMessage* sdp = nullptr;
    ASSERT_EQ(gst_sdp_message_new_from_text(text.constData(), &sdp), GST_SDP_OK);
    const auto offered = offeredCodecs(sdp);
    // The message is freed before the result is read, so offeredCodecs must return values that do
    // not point into it.
    gst_sdp_message_free(sdp);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].payload, c.payload);
}

// A format counts when the m-line lists it and its rtpmap names our codec with the right clock
// and, for Opus, two channels. In the first row 102 and 98 are passed over and 96 is found; in the
// third 120 wins because the m-line lists it first, though the rtpmap of 96 comes earlier. Static
// formats without an rtpmap give nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferedPayload,
    ::testing::Values(
        PayloadCase{"vp8_after_others",
                    "m=video 9 UDP/TLS/RTP/SAVPF 102 98 96\r\na=rtpmap:102 H264/90000\r\n"
                    "a=rtpmap:98 VP9/90000\r\na=rtpmap:96 VP8/90000\r\n",
                    96},
        PayloadCase{"names_in_lower_case",
                    "m=audio 9 UDP/TLS/RTP/SAVPF 109\r\na=rtpmap:109 opus/48000/2\r\n", 109},
        PayloadCase{"m_line_order_not_rtpmap_order",
                    "m=video 9 UDP/TLS/RTP/SAVPF 120 96\r\na=rtpmap:96 VP8/90000\r\n"
                    "a=rtpmap:120 VP8/90000\r\n",
                    120},
        PayloadCase{"opus_without_two_channels",
                    "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 opus/48000\r\n", std::nullopt},
        PayloadCase{"vp8_at_another_clock",
                    "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=rtpmap:96 VP8/48000\r\n", std::nullopt},
        PayloadCase{"mapped_but_not_listed",
                    "m=video 9 UDP/TLS/RTP/SAVPF 102\r\na=rtpmap:102 H264/90000\r\n"
                    "a=rtpmap:96 VP8/90000\r\n",
                    std::nullopt},
        PayloadCase{"static_formats_only", "m=audio 9 UDP/TLS/RTP/SAVPF 0 8\r\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Trims a handwritten description in place. In the video section 96 and its repair format 97 stay,
// while 102 and its repair format 103 go; the audio section has nothing of ours and is refused.
TEST(LimitedAnswer, KeepsOursWithItsRepairFormatAndRejectsASectionWithoutOurs) {
    const QByteArray text = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
                            "a=group:BUNDLE v a\r\n"
                            "m=video 9 UDP/TLS/RTP/SAVPF 102 103 96 97\r\n"
                            "a=mid:v\r\na=ice-ufrag:u\r\na=ice-pwd:p\r\n"
                            "a=rtpmap:102 H264/90000\r\na=rtcp-fb:102 nack\r\n"
                            "a=rtpmap:103 rtx/90000\r\na=fmtp:103 apt=102\r\n"
                            "a=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack\r\n"
                            "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n"
                            "a=recvonly\r\n"
                            "m=audio 9 UDP/TLS/RTP/SAVPF 0\r\n"
                            "a=mid:a\r\na=ice-ufrag:u\r\na=ice-pwd:p\r\na=rtpmap:0 PCMU/8000\r\n"
                            "a=recvonly\r\n";
    GstSDPMessage* sdp = nullptr;
    ASSERT_EQ(gst_sdp_message_new_from_text(text.constData(), &sdp), GST_SDP_OK);
    // One entry per section, in the same order as the m-lines. The empty payload marks the section
    // to reject.
    const QList<SectionCodec> offered{{MediaKind::video, 96}, {MediaKind::audio, std::nullopt}};
    // The return value lists the mids of the rejected sections, here the audio one; the message
    // itself is changed by the same call.
    EXPECT_EQ(limitAnswer(sdp, offered), QStringList{"a"});
    // The returned text is the caller's to free with g_free. It is copied into a QString first, so
    // the text and the message can both go before the checks.
    gchar* out = gst_sdp_message_as_text(sdp);
    const QString answer = QString::fromUtf8(out);
    g_free(out);
    gst_sdp_message_free(sdp);

    const QStringList parts = partsOf(answer);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].contains("a=group:BUNDLE v\r\n")) << answer.toStdString();
    // 97 survives because its fmtp line says apt=96, which ties it to the kept codec; 103 says
    // apt=102 and goes with 102.
    EXPECT_TRUE(parts[1].startsWith("m=video 9 UDP/TLS/RTP/SAVPF 96 97\r\n"))
        << answer.toStdString();
    // Matches any attribute that names 102 or 103, be it rtpmap, rtcp-fb or fmtp.
    EXPECT_FALSE(parts[1].contains(QRegularExpression("a=[a-z-]+:10[23] ")))
        << answer.toStdString();
    EXPECT_TRUE(parts[1].contains("a=fmtp:97 apt=96"));
    EXPECT_TRUE(parts[1].contains("a=rtcp-fb:96 nack"));
    // A refused section stays in the text at its place with its mid, since an answer must have as
    // many m-lines as its offer. Its direction turns from recvonly to inactive.
    EXPECT_TRUE(parts[2].startsWith("m=audio 0 ")) << answer.toStdString();
    EXPECT_TRUE(parts[2].contains("a=mid:a\r\n"));
    EXPECT_TRUE(parts[2].contains("a=inactive\r\n"));
    EXPECT_FALSE(parts[2].contains("a=rtpmap")) << answer.toStdString();
}

} // namespace
