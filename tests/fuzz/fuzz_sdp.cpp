// The checks a remote session description and candidate pass before they
// reach GStreamer. First byte even: a description (its type then picked by the
// second byte), odd: a candidate line; the rest is the text.

#include "fuzz_support.h"

#include "rtc/gst/gst_peer_connection.h"

#include <gst/gst.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    static const bool started = (gst_init(nullptr, nullptr), true);
    (void)started;
    if (size < 2) return 0;
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + 2, size - 2));
    if (data[0] % 2 == 0) {
        rtc::SessionDescription d;
        d.type = data[1] % 2 == 0 ? QStringLiteral("offer") : QStringLiteral("answer");
        d.sdp = text;
        (void)rtc::gst::GstPeerConnection::descriptionFault(d);
    } else {
        (void)rtc::gst::GstPeerConnection::candidateFault(text);
    }
    return 0;
}
