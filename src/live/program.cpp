/*
 * Merges the upstream link's tracks with the local stage tracks, which win wherever their map
 * holds the slot, and then tells which track each outgoing sender carries, null when the slot is
 * out of range.
 */
#include "program.h"

#include <algorithm>

namespace quorvane {

void Program::takeUpstream(const RtcLink& upstream, const QMap<int, rtc::TrackPtr>& stageAudio,
                           const QMap<int, rtc::TrackPtr>& stageVideo, int audioSlots,
                           int videoSlots) {
    const int count = std::max(1, audioSlots);
    video = upstream.videoTrack;
    audio.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        audio[std::size_t(i)] =
            stageAudio.contains(i) ? stageAudio.value(i) : upstream.audioTracks.value(i);
    guestVideo.resize(std::size_t(videoSlots + 1));
    for (int i = 1; i <= videoSlots; ++i)
        guestVideo[std::size_t(i)] =
            stageVideo.contains(i) ? stageVideo.value(i) : upstream.guestTracks.value(i);
}

rtc::TrackPtr Program::guestForSender(int i) const {
    // Sender 0 carries slot 1, as entry 0 is unused.
    const std::size_t slot = std::size_t(i + 1);
    return slot < guestVideo.size() ? guestVideo[slot] : nullptr;
}

rtc::TrackPtr Program::audioForSender(int i, const rtc::TrackPtr& mix) const {
    // A mix replaces the separate voices, so only sender 0 is used.
    if (mix) return i == 0 ? mix : nullptr;
    return std::size_t(i) < audio.size() ? audio[std::size_t(i)] : nullptr;
}

} // namespace quorvane
