#include "gst_feedback.h"

namespace quorvane::rtc::gst {

void addFeedbackCaps(GstCaps* caps, MediaKind kind) {
    if (kind != MediaKind::video) return;
    const QByteArray extmap = "extmap-" + QByteArray::number(kTransportCcExtensionId);
    gst_caps_set_simple(caps, extmap.constData(), G_TYPE_STRING, kTransportCcUri,
                        "rtcp-fb-transport-cc", G_TYPE_BOOLEAN, TRUE, nullptr);
}

void configureFeedback(GstWebRTCRTPTransceiver* transceiver, MediaKind kind) {
    if (!transceiver) return;
    g_object_set(transceiver, "do-nack", kind == MediaKind::video ? TRUE : FALSE, nullptr);
}

} // namespace quorvane::rtc::gst
