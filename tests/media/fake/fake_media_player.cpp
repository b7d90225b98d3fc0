/*
 * Keeps one status record and a log of calls in place of real playback. A call from the screen is
 * logged first, then edits m_status, and changed() passes the news to onChanged. No timer runs:
 * the position moves only through open(), seek() and reachEnd(), so the test decides when a clip
 * advances.
 */
#include "fake_media_player.h"

namespace quorvane::media {

QCoro::Task<> FakeMediaPlayer::open(MediaSource source) {
    calls << QStringLiteral("open %1").arg(source.url.toString());
    opened << source;
    const PlayerStatus kept = m_status;
    m_status = {};
    m_status.volume = kept.volume;
    m_status.muted = kept.muted;
    m_status.looping = kept.looping;
    // The argument of value_or() is evaluated either way, so failNextOpen is emptied even when
    // checkSource() has refused the source; the refusal's text is then the one reported.
    QString error = checkSource(source).value_or(std::exchange(failNextOpen, {}));
    if (!error.isEmpty()) {
        failWith(error);
        throw MediaError(error);
    }
    m_status.state = PlayState::paused;
    m_status.durationMs = clipDurationMs;
    changed();
    co_return;
}

void FakeMediaPlayer::play() {
    calls << QStringLiteral("play");
    // In idle or failed the call is logged, but no state changes and onChanged stays quiet.
    if (m_status.state == PlayState::paused || m_status.state == PlayState::ended) {
        m_status.state = PlayState::playing;
        changed();
    }
}

void FakeMediaPlayer::pause() {
    calls << QStringLiteral("pause");
    if (m_status.state == PlayState::playing) {
        m_status.state = PlayState::paused;
        changed();
    }
}

void FakeMediaPlayer::seek(qint64 positionMs) {
    calls << QStringLiteral("seek %1").arg(positionMs);
    m_status.positionMs = positionMs;
    changed();
}

void FakeMediaPlayer::setVolume(double volume) {
    calls << QStringLiteral("volume %1").arg(volume);
    m_status.volume = volume;
    changed();
}

void FakeMediaPlayer::setMuted(bool muted) {
    calls << QStringLiteral("mute %1").arg(muted ? "on" : "off");
    m_status.muted = muted;
    changed();
}

void FakeMediaPlayer::setLooping(bool on) {
    calls << QStringLiteral("loop %1").arg(on ? "on" : "off");
    m_status.looping = on;
    changed();
}

void FakeMediaPlayer::close() {
    calls << QStringLiteral("close");
    m_status.state = PlayState::idle;
    changed();
}

void FakeMediaPlayer::showFrame(const QImage& frame) {
    m_status.videoSize = frame.size();
    if (onFrame) onFrame(frame);
}

void FakeMediaPlayer::reachEnd() {
    // With looping on, the end becomes playing at 0; with it off, ended at clipDurationMs, 3000
    // unless the test set another.
    m_status.state = m_status.looping ? PlayState::playing : PlayState::ended;
    m_status.positionMs = m_status.looping ? 0 : clipDurationMs;
    changed();
}

void FakeMediaPlayer::failWith(const QString& text) {
    m_status.state = PlayState::failed;
    m_status.error = text;
    changed();
}

void FakeMediaPlayer::changed() {
    if (onChanged) onChanged();
}

} // namespace quorvane::media
