#pragma once

#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <QObject>
#include <vector>

namespace quorvane {

// How loud each program audio slot plays here: all at full volume except this
// node's own stage slot, which is silent; the source never plays slot 0, its
// own microphone. A QObject only so that its coroutines can tell, after
// each wait, whether the engine holding it is gone.
class AudioPlayout final : public QObject {
    Q_OBJECT
public:
    AudioPlayout(rtc::RtcStack& stack, int audioSlots, bool isSource);

    QCoro::Task<> setTrack(int slot, rtc::TrackPtr track);
    QCoro::Task<> update(std::vector<rtc::TrackPtr> tracks);
    QCoro::Task<> setOwnSlot(int slot);
    // A speaker's return feed (the program without its own voice): while one
    // is given it plays in place of slot 0, which carries the whole program.
    QCoro::Task<> setReturnFeed(rtc::TrackPtr feed);
    void dispose() { m_disposed = true; }

    int ownSlot() const { return m_ownSlot; }
    rtc::TrackPtr track(int slot) const;
    rtc::TrackPtr returnFeed() const { return m_returnFeed; }
    bool disposed() const { return m_disposed; }

private:
    QCoro::Task<> volume(rtc::TrackPtr track, double value);
    bool inRange(int slot) const { return slot >= 0 && slot < m_audioSlots; }
    double level(int slot) const {
        return slot == m_ownSlot || (slot == 0 && m_returnFeed) ? 0 : 1;
    }

    rtc::RtcStack& m_stack;
    int m_audioSlots;
    bool m_isSource;
    std::vector<rtc::TrackPtr> m_tracks;
    int m_ownSlot = -1;
    rtc::TrackPtr m_returnFeed;
    bool m_disposed = false;
};

} // namespace quorvane
