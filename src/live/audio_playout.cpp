/*
 * Holds one track per slot plus an optional return feed, and sends the RTC stack a volume of 0 or
 * 1 when a track, the own slot or the feed changes. Levels are worked out from the members at the
 * moment of each call, so the setters store new state before they ask for a level. The object may
 * be destroyed during a wait, so a coroutine that still needs it afterwards checks a QPointer
 * first.
 */
#include "audio_playout.h"

#include <QPointer>
#include <algorithm>

namespace quorvane {

namespace {
QString trackIdOf(const rtc::TrackPtr& track) {
    return track ? track->id() : QString();
}
} // namespace

AudioPlayout::AudioPlayout(rtc::RtcStack& stack, int audioSlots, bool isSource)
    : m_stack(stack), m_audioSlots(std::max(0, audioSlots)), m_isSource(isSource),
      m_tracks(std::size_t(m_audioSlots)) {}

rtc::TrackPtr AudioPlayout::track(int slot) const {
    return inRange(slot) ? m_tracks[std::size_t(slot)] : nullptr;
}

QCoro::Task<> AudioPlayout::setTrack(int slot, rtc::TrackPtr track) {
    if (m_disposed || !inRange(slot) || (m_isSource && slot == 0)) co_return;
    const auto& held = m_tracks[std::size_t(slot)];
    // A slot given the same track id again, or null while empty, stops here, so repeated updates
    // cause no volume calls.
    if (bool(held) == bool(track) && (!track || held->id() == track->id())) co_return;
    m_tracks[std::size_t(slot)] = track;
    if (track) co_await volume(track, level(slot));
}

QCoro::Task<> AudioPlayout::update(std::vector<rtc::TrackPtr> tracks) {
    QPointer<AudioPlayout> self(this);
    for (int slot = 0; slot < m_audioSlots && slot < int(tracks.size()); ++slot) {
        co_await setTrack(slot, tracks[std::size_t(slot)]);
        if (!self) co_return;
    }
}

QCoro::Task<> AudioPlayout::setOwnSlot(int slot) {
    const int old = m_ownSlot;
    m_ownSlot = slot;
    // Both ends of a move change level: from slot 1 to 2, slot 1 goes back to 1 and slot 2 drops
    // to 0. A slot of -1 fails inRange and is skipped.
    std::vector<int> touched{old};
    if (slot != old) touched.push_back(slot);
    QPointer<AudioPlayout> self(this);
    for (int s : touched) {
        if (!inRange(s)) continue;
        auto t = m_tracks[std::size_t(s)];
        if (!t) continue;
        co_await volume(t, level(s));
        if (!self) co_return;
    }
}

QCoro::Task<> AudioPlayout::setReturnFeed(rtc::TrackPtr feed) {
    if (m_disposed || trackIdOf(feed) == trackIdOf(m_returnFeed)) co_return;
    m_returnFeed = feed;
    QPointer<AudioPlayout> self(this);
    if (feed) {
        co_await volume(feed, 1.0);
        if (!self) co_return;
    }
    // Slot 0 falls silent when a feed arrives and returns to full when it is cleared, unless it is
    // the own slot.
    if (auto t = track(0)) co_await volume(t, level(0));
}

QCoro::Task<> AudioPlayout::volume(rtc::TrackPtr track, double value) {
    try {
        co_await m_stack.setPlayoutVolume(std::move(track), value);
    } catch (const std::exception&) {
        // A volume the platform refuses only changes what this device hears.
    }
}

} // namespace quorvane
