#pragma once

#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <optional>

namespace quorvane {

// The relay audio mode of the WebRTC layer: a node that only relays can get
// everything it hears as one mixed track and send that to its children. The
// mode and the relay track belong to the process; one instance serves it.
class AudioRecording final {
public:
    explicit AudioRecording(rtc::RtcStack& stack) : m_stack(stack) {}

    // At live start: relay mode on for a viewer, off for the creator.
    QCoro::Task<bool> configure(bool isCreator);
    // False when the platform lacks the mode or cannot do it; other failures throw.
    QCoro::Task<bool> setRelayMode(bool enabled);
    // The mixed track, made once; none (asked again next time) on failure.
    QCoro::Task<rtc::TrackPtr> relayTrack();

    bool relaySafe() const { return m_relaySafe; }
    std::optional<bool> mode() const { return m_mode; }

private:
    rtc::RtcStack& m_stack;
    bool m_relaySafe = false;
    // None until a first call succeeded: the first request always asks.
    std::optional<bool> m_mode;
    rtc::TrackPtr m_relayTrack;
};

} // namespace quorvane
