/*
 * Checks the static functions of GstPeerConnection that vet text from the other peer before
 * GStreamer is given it. Two tables run descriptions and ICE candidates through descriptionFault
 * and candidateFault, where an empty result means accepted and a text says what is wrong. A last
 * test reads the mids of an offer. No peer connection is created, so the checks need neither media
 * nor network.
 */
#include "rtc/gst/gst_peer_connection.h"

#include <gtest/gtest.h>

using quorvane::rtc::SessionDescription;
using quorvane::rtc::gst::GstPeerConnection;

namespace {

// Valid as it stands, and the base from which broken variants are cut. Two cases remove a mid line
// by its exact text, and QString::replace does nothing when the text is not found, so those lines
// must change together with the cases.
const char* const kOffer = "v=0\r\n"
                           "o=- 1 0 IN IP4 0.0.0.0\r\n"
                           "s=-\r\n"
                           "t=0 0\r\n"
                           "a=group:BUNDLE video0 audio1\r\n"
                           "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n"
                           "c=IN IP4 0.0.0.0\r\n"
                           "a=mid:video0\r\n"
                           "a=rtpmap:96 VP8/90000\r\n"
                           "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
                           "c=IN IP4 0.0.0.0\r\n"
                           "a=mid:audio1\r\n"
                           "a=rtpmap:111 OPUS/48000/2\r\n";

struct DescriptionCase {
    const char* name;
    QString type;
    QString sdp;
    // Tells only whether a fault is expected; the wording of the fault is free to change.
    bool accepted;
};

class PeerDescription : public ::testing::TestWithParam<DescriptionCase> {};

// On a mismatch the fault's text is printed, which shows why a description that should pass was
// refused.
TEST_P(PeerDescription, IsCheckedBeforeTheStackSeesIt) {
    const auto& c = GetParam();
    const auto fault = GstPeerConnection::descriptionFault(SessionDescription{c.type, c.sdp});
    EXPECT_EQ(!fault.has_value(), c.accepted) << (fault ? fault->toStdString() : "");
}

// The same text passes as offer and as answer but not as pranswer, so that row fails for its type
// alone. The huge row appends 307,200 characters to a valid text and the nul row a single one, so
// what precedes them cannot be the cause.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeerDescription,
    ::testing::Values(DescriptionCase{"offer", "offer", kOffer, true},
                      DescriptionCase{"answer", "answer", kOffer, true},
                      DescriptionCase{"pranswer", "pranswer", kOffer, false},
                      DescriptionCase{"empty", "offer", "", false},
                      DescriptionCase{"not_sdp", "offer", "hello", false},
                      DescriptionCase{"no_sections", "offer",
                                      "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n", false},
                      DescriptionCase{"section_without_mid", "offer",
                                      QString(kOffer).replace("a=mid:audio1\r\n", ""), false},
                      DescriptionCase{"nul_inside", "offer", QString(kOffer) + QChar(0), false},
                      DescriptionCase{"huge", "offer", QString(kOffer) + QString(300 * 1024, 'a'),
                                      false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CandidateCase {
    const char* name;
    QString line;
    bool accepted;
};

class PeerCandidate : public ::testing::TestWithParam<CandidateCase> {};

// Works like the description test: no fault means the candidate line may be passed on.
TEST_P(PeerCandidate, IsCheckedBeforeTheStackSeesIt) {
    const auto& c = GetParam();
    const auto fault = GstPeerConnection::candidateFault(c.line);
    EXPECT_EQ(!fault.has_value(), c.accepted) << (fault ? fault->toStdString() : "");
}

// Accepted are lines with or without the "a=" prefix, UDP in either case, and TCP. Most refused
// rows break one thing in an otherwise good line, such as port 70000, which is above 65535. The
// control character row holds a line break, which would let one candidate carry a second SDP line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeerCandidate,
    ::testing::Values(
        CandidateCase{"host", "candidate:1 1 UDP 2015363327 127.0.0.1 50000 typ host", true},
        CandidateCase{"with_a_prefix",
                      "a=candidate:1 1 udp 1 10.0.0.2 9 typ srflx raddr 0.0.0.0 rport 0", true},
        CandidateCase{"port_prediction_guess", "candidate:pp 1 udp 1 198.51.100.7 40001 typ prflx",
                      true},
        CandidateCase{"tcp", "candidate:2 1 TCP 1 127.0.0.1 9 typ host tcptype active", true},
        CandidateCase{"too_few_fields", "candidate:pp 1 udp 1 198.51.100.7", false},
        CandidateCase{"not_a_candidate", "foundation 1 udp 1 127.0.0.1 9 typ host", false},
        CandidateCase{"port_out_of_range", "candidate:1 1 udp 1 127.0.0.1 70000 typ host", false},
        CandidateCase{"unknown_transport", "candidate:1 1 sctp 1 127.0.0.1 9 typ host", false},
        CandidateCase{"unknown_type", "candidate:1 1 udp 1 127.0.0.1 9 typ magic", false},
        CandidateCase{"control_characters", "candidate:1 1 udp 1 127.0.0.1 9 typ host\r\na=x",
                      false},
        CandidateCase{"too_long", "candidate:1 1 udp 1 127.0.0.1 9 typ host " + QString(2000, 'x'),
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// A section without a mid gives an empty string instead of being left out, so an index into the
// list is still the section's index. With the video mid removed, audio1 stays at 1.
TEST(PeerDescriptionMids, AreReadInSectionOrder) {
    EXPECT_EQ(GstPeerConnection::midsOf(kOffer), (QStringList{"video0", "audio1"}));
    EXPECT_EQ(GstPeerConnection::midsOf(QString(kOffer).replace("a=mid:video0\r\n", "")),
              (QStringList{"", "audio1"}));
}

} // namespace
