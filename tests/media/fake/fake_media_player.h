#pragma once

#include "media/media_player.h"

#include <QStringList>

namespace quorvane::media {

// A player for screen tests: it records what it is asked, refuses what the
// real one refuses, and moves only when the test says so.
class FakeMediaPlayer final : public MediaPlayer {
public:
    QCoro::Task<> open(MediaSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setVolume(double volume) override;
    void setMuted(bool muted) override;
    void setLooping(bool on) override;
    PlayerStatus status() const override { return m_status; }
    void close() override;

    // What the screens asked, one line a call ("open <url>", "play", "seek 2000" …).
    QStringList calls;
    QList<MediaSource> opened;
    // The next open() fails with this text.
    QString failNextOpen;
    qint64 clipDurationMs = 3000;

    // The test moves the clip.
    void showFrame(const QImage& frame);
    void reachEnd();
    void failWith(const QString& text);

private:
    void changed();
    PlayerStatus m_status;
};

} // namespace quorvane::media
