#pragma once

// What a screen asks of a clip player, in the screen's own terms.
//
// Guarantees every implementation gives, and the screens rely on:
//  1. Thread: every call and every event happens on the thread that made the
//     player (the UI thread); events come from the event loop, never from
//     inside the call that caused them.
//  2. Sources: open() plays only what checkSource() lets through: http(s)
//     addresses, and local files the caller opened on purpose. Every request
//     the player makes (a playlist's variants and segments included) carries
//     the source's headers and passes the source's address check first; a
//     redirect is checked the same way before it is followed.
//  3. open() finishes once the clip is ready to show its first frame (paused)
//     and throws MediaError with a Romanian text when it cannot.
//  4. Failures while playing put the player in PlayState::failed with a
//     Romanian text in status().error; it stays there until the next open().
//  5. Frames come through onFrame as images that share the decoded buffer: a
//     view may keep one as long as it likes.
//  6. After close() (and in the destructor) no event fires.
// No call blocks.

#include "media/media_source.h"

#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane::media {

enum class PlayState { idle, opening, paused, playing, ended, failed };

struct PlayerStatus {
    PlayState state = PlayState::idle;
    qint64 positionMs = 0;
    std::optional<qint64> durationMs; // none: not known (a live stream)
    // Filling the buffer before playing can go on, 0 to 100.
    bool buffering = false;
    int bufferPercent = 100;
    QSize videoSize;
    double volume = 1.0;
    bool muted = false;
    bool looping = false;
    QString error; // when failed
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual QCoro::Task<> open(MediaSource source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setVolume(double volume) = 0; // 0 to 1
    virtual void setMuted(bool muted) = 0;
    // At the end, start again from the beginning (never for a live stream).
    virtual void setLooping(bool on) = 0;
    virtual PlayerStatus status() const = 0;
    virtual void close() = 0;

    std::function<void()> onChanged;
    std::function<void(const QImage&)> onFrame;
};
using PlayerPtr = std::unique_ptr<MediaPlayer>;

} // namespace quorvane::media
