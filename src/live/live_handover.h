#pragma once

#include "rtc/rtc_stack.h"

namespace quorvane {

// What a preparing page hands to the live that follows it, process-wide.
struct LiveHandover final {
    // A camera and microphone stream made before the live; taken (and emptied) by the creator's
    // start.
    static inline rtc::StreamPtr pendingStream;
    // The pre-live check's upload speed in Mbps, 0 when it failed or never ran; never cleared.
    static inline double pendingUploadMbps = 0;
    // The pre-live check asked the live page to open on the screen share.
    static inline bool pendingShowScreen = false;

    static rtc::StreamPtr takePendingStream() {
        auto stream = std::move(pendingStream);
        pendingStream.reset();
        return stream;
    }
};

} // namespace quorvane
