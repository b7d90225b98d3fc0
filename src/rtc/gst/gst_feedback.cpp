#include "gst_feedback.h"

namespace quorvane::rtc::gst {

void addFeedbackCaps(GstCaps* caps, MediaKind kind, int extensionId) {
    if (kind != MediaKind::video || extensionId <= 0) return;
    const QByteArray extmap = "extmap-" + QByteArray::number(extensionId);
    gst_caps_set_simple(caps, extmap.constData(), G_TYPE_STRING, kTransportCcUri,
                        "rtcp-fb-transport-cc", G_TYPE_BOOLEAN, TRUE, nullptr);
}

int offeredTransportCcId(const GstSDPMessage* offer) {
    for (guint i = 0; i < gst_sdp_message_medias_len(offer); ++i) {
        const GstSDPMedia* m = gst_sdp_message_get_media(offer, i);
        for (guint a = 0; a < gst_sdp_media_attributes_len(m); ++a) {
            const GstSDPAttribute* attr = gst_sdp_media_get_attribute(m, a);
            if (g_strcmp0(attr->key, "extmap") != 0 || !attr->value) continue;
            // "<id>[/<direction>] <uri> [<attributes>]"
            const QList<QByteArray> f = QByteArray(attr->value).simplified().split(' ');
            if (f.size() < 2 || f[1] != kTransportCcUri) continue;
            bool ok = false;
            const int id = f[0].split('/').first().toInt(&ok);
            if (ok && id >= 1 && id <= 14) return id;
        }
    }
    return 0;
}

void configureFeedback(GstWebRTCRTPTransceiver* transceiver, MediaKind kind) {
    if (!transceiver) return;
    g_object_set(transceiver, "do-nack", kind == MediaKind::video ? TRUE : FALSE, nullptr);
}

namespace {

void onNewJitterBuffer(GstElement* rtpbin, GstElement* jitterBuffer, guint session, guint,
                       gpointer) {
    // A receiving session's RTCP share follows what it sends itself, which is
    // next to nothing: an early NACK then waits for the next regular report,
    // past the jitter buffer's latency, and the frame is lost all the same.
    GstElement* rtpSession = nullptr;
    g_signal_emit_by_name(rtpbin, "get-session", session, &rtpSession);
    if (rtpSession) {
        g_object_set(rtpSession, "rtcp-rr-bandwidth", 64000, "rtcp-rs-bandwidth", 64000, nullptr);
        gst_object_unref(rtpSession);
    }
    // Asking for "the next packet" before it is due makes the sender refuse
    // (not sent yet) and the buffer then gives it up as lost when frames come
    // unevenly, as a live encoder's do: ask only for gaps actually seen.
    g_object_set(jitterBuffer, "rtx-next-seqnum", FALSE, nullptr);
}

} // namespace

void configureJitterBuffers(GstElement* webrtc) {
    GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin");
    if (!rtpbin) return;
    // After webrtcbin's own handler, which turns retransmission on or off.
    g_signal_connect_after(rtpbin, "new-jitterbuffer", G_CALLBACK(&onNewJitterBuffer), nullptr);
    gst_object_unref(rtpbin);
}

void withoutRetransmission(GstWebRTCRTPTransceiver* transceiver) {
    if (transceiver) g_object_set(transceiver, "do-nack", FALSE, nullptr);
}

} // namespace quorvane::rtc::gst
