#pragma once

#include "core/json.h"

#include <gst/gst.h>

#include <QString>

namespace quorvane::rtc::gst {

// The voice processing getUserMedia's audio constraints ask for.
struct AudioProcessing {
    bool echoCancellation = false;
    bool noiseSuppression = false;
    bool autoGainControl = false;

    bool any() const { return echoCancellation || noiseSuppression || autoGainControl; }
    // Each flag as the constraints give it: true, or {"exact"|"ideal": true};
    // a flag not given is off.
    static AudioProcessing fromConstraints(const Json& constraints);
};

// webrtcdsp set from the flags, echo cancellation against the named probe
// (none: no echo cancellation). Null where the element is missing: the
// microphone is sent as it is, and the log says so once.
GstElement* makeAudioProcessor(const AudioProcessing& processing, const QString& echoProbe);

} // namespace quorvane::rtc::gst
