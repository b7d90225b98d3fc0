#pragma once

#include "rtc/rtc_stack.h"

#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

namespace quorvane::rtc::gst {

// What a section negotiates beyond its codec so that a lossy path neither
// freezes the picture nor floods the receiver:
// - video: NACK with RTX retransmission (webrtcbin's "do-nack" makes the rtx
//   payload, its apt= and the rtprtxsend/rtprtxreceive pair), PLI, and
//   transport-wide congestion control (the sequence-number header extension
//   and its transport-cc feedback, which the sender's bitrate follows);
// - audio: nothing of that. Another stack refused offers with audio RTX, and a
//   lost Opus frame is concealed anyway.
inline constexpr const char* kTransportCcUri =
    "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";
inline constexpr int kTransportCcExtensionId = 3;

// Adds the header extension under extensionId (none when 0) and its feedback
// type to a section's RTP caps.
void addFeedbackCaps(GstCaps* caps, MediaKind kind, int extensionId = kTransportCcExtensionId);
// The id an offer gives the transport-wide sequence number (0: none). An
// answer must use the offer's id; one bundle has one id for it.
int offeredTransportCcId(const GstSDPMessage* offer);
// Sets what the transceiver itself decides (retransmission, both ways).
void configureFeedback(GstWebRTCRTPTransceiver* transceiver, MediaKind kind);
// Tunes each jitter buffer webrtcbin makes for the retransmission it asks for.
void configureJitterBuffers(GstElement* webrtc);
// No retransmission on the transceiver (measuring only).
void withoutRetransmission(GstWebRTCRTPTransceiver* transceiver);

} // namespace quorvane::rtc::gst
