// The GStreamer backends as one module that the application loads on first
// use, so that neither GStreamer nor its plugins are mapped before a live or
// a clip needs them. Only the makers below and the check of what is missing
// are exported.
#include "media/gst/gst_media_player.h"
#include "rtc/gst/gst_rtc_stack.h"

#define QUORVANE_BACKEND_EXPORT extern "C" __attribute__((visibility("default")))

// The module is built with the application, so the settings cross as they are.
QUORVANE_BACKEND_EXPORT quorvane::rtc::RtcStack*
quorvane_make_rtc_stack(const quorvane::rtc::StackSettings* settings) {
    return new quorvane::rtc::gst::GstRtcStack(
        quorvane::rtc::gst::stackOptionsFor(settings ? *settings : quorvane::rtc::StackSettings{}));
}

// The elements the live stack needs that this machine lacks, comma-separated;
// empty when all are there. Valid until the next call.
QUORVANE_BACKEND_EXPORT const char* quorvane_rtc_missing_elements() {
    static QByteArray text;
    text = quorvane::rtc::gst::GstRtcStack::missingElements().join(QStringLiteral(", ")).toUtf8();
    return text.constData();
}

QUORVANE_BACKEND_EXPORT quorvane::media::MediaPlayer* quorvane_make_media_player() {
    return new quorvane::media::gst::GstMediaPlayer();
}
