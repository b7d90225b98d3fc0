#pragma once

#include "rtc/rtc_stack.h"

#include <gst/sdp/sdp.h>

#include <QList>
#include <QStringList>
#include <optional>

namespace quorvane::rtc::gst {

// The backend receives and sends one codec per kind: VP8 video, Opus audio.
// A peer of another stack may offer others first and number every codec as it
// likes; the answer then takes ours, under the offer's number.
struct SectionCodec {
    std::optional<MediaKind> kind; // none: not an audio or video section
    std::optional<int> payload;    // the offer's number for our codec; none: it offers none
};

// Each section of an offer, in m-line order.
QList<SectionCodec> offeredCodecs(const GstSDPMessage* offer);
// The number the section gives our codec for its kind, the first listed when
// it gives several.
std::optional<int> offeredPayload(const GstSDPMedia* media, MediaKind kind);

// Limits an answer to `offered`: each section keeps our codec only (and the
// retransmission format that repairs it), and a section offering none of ours
// is rejected as the offer/answer rules say: port 0, inactive, out of the
// bundle group. Returns the mids it rejected.
QStringList limitAnswer(GstSDPMessage* answer, const QList<SectionCodec>& offered);

} // namespace quorvane::rtc::gst
