#pragma once

#include "rtc/rtc_stack.h"
#include "rtc_link.h"

#include <QMap>
#include <vector>

namespace quorvane {

// The program a node shows and forwards to its children: the main video,
// one audio track per slot, a guest camera per stage slot and the screen.
// Stage links (and later the stage and screen parts) feed it; each child
// link's senders carry it.
struct Program {
    rtc::TrackPtr video;
    std::vector<rtc::TrackPtr> audio;      // one per audio slot
    std::vector<rtc::TrackPtr> guestVideo; // by guest slot; entry 0 stays empty
    rtc::TrackPtr screen;                  // the screen put on child links

    // Takes the upstream's video, audio and guest cameras; a slot a stage
    // link feeds keeps the stage's track.
    void takeUpstream(const RtcLink& upstream, const QMap<int, rtc::TrackPtr>& stageAudio,
                      const QMap<int, rtc::TrackPtr>& stageVideo, int audioSlots, int videoSlots);

    // What a child link's guest sender i carries: guest slot i + 1.
    rtc::TrackPtr guestForSender(int i) const;
    // What a child link's audio sender i carries: with a mix (the source's
    // program, a relay's) the mix on the first sender and nothing on the
    // others; else the slot's own track. A speaker's voice is in neither, so
    // its children keep hearing the program while it is on the stage.
    rtc::TrackPtr audioForSender(int i, const rtc::TrackPtr& mix) const;
};

} // namespace quorvane
