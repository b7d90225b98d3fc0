#pragma once

#include "rtc/rtc_stack.h"

#include <QStringList>
#include <memory>

namespace quorvane::rtc::fake {

class FakeRtcStack;

// A track that records its switches; stop() can be made to fail or never end.
class FakeTrack final : public MediaTrack {
public:
    FakeTrack(FakeRtcStack& stack, QString id, MediaKind kind, QString label);
    QString id() const override { return m_id; }
    MediaKind kind() const override { return m_kind; }
    QString label() const override { return m_label; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    QCoro::Task<> stop() override;

    bool stopped = false;
    bool hangStop = false;
    bool failStop = false;
    // The source went and onEnded has fired.
    bool ended = false;
    // For a received track: the id of the track its sender puts on the wire.
    QString sourceId;

private:
    FakeRtcStack& m_stack;
    QString m_id;
    MediaKind m_kind;
    QString m_label;
    bool m_enabled = true;
};

// A mix that records its inputs; every change is a call "mix.setInputs".
class FakeMixTrack final : public MixTrack {
public:
    FakeMixTrack(FakeRtcStack& stack, QString id, QString label);
    QString id() const override { return m_id; }
    MediaKind kind() const override { return MediaKind::audio; }
    QString label() const override { return m_label; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    QCoro::Task<> stop() override;
    QList<TrackPtr> inputs() const override { return m_inputs; }
    void setInputs(QList<TrackPtr> inputs) override;

    // The inputs' ids, in order, joined by ",".
    QString inputIds() const;
    bool stopped = false;

private:
    FakeRtcStack& m_stack;
    QString m_id;
    QString m_label;
    QList<TrackPtr> m_inputs;
    bool m_enabled = true;
};

class FakeStream final : public MediaStream {
public:
    FakeStream(FakeRtcStack& stack, QString id);
    QString id() const override { return m_id; }
    QList<TrackPtr> audioTracks() const override;
    QList<TrackPtr> videoTracks() const override;
    void addTrack(TrackPtr track) override { m_tracks << std::move(track); }
    QCoro::Task<> dispose() override;

    bool disposed = false;
    bool hangDispose = false;

private:
    FakeRtcStack& m_stack;
    QString m_id;
    QList<TrackPtr> m_tracks;
};

class FakeRenderer final : public VideoRenderer {
public:
    FakeRenderer(FakeRtcStack& stack, int number);
    ~FakeRenderer() override;
    QCoro::Task<> init() override;
    void setStream(StreamPtr stream) override;
    StreamPtr stream() const override { return m_stream; }
    QCoro::Task<> dispose() override;
    // Shows a frame a test gives, as a backend would on the UI thread.
    void showFrame(const QImage& frame) {
        if (onFrame) onFrame(frame);
    }

private:
    FakeRtcStack& m_stack;
    int m_number;
    StreamPtr m_stream;
};

} // namespace quorvane::rtc::fake
