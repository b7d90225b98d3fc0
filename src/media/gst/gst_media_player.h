#pragma once

#include "media/media_player.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorvane::media::gst {

// A clip player on uridecodebin. Every source element the pipeline makes (the
// playlist demuxer's ones included) gets the source's headers, has automatic
// redirects turned off and passes the address check before it starts; a
// redirect of the clip's own address is checked and then followed by hand.
class GstMediaPlayer final : public MediaPlayer {
public:
    struct Options {
        // The sink that plays the sound; tests give "fakesink".
        QByteArray audioSink = "autoaudiosink";
        int maxRedirects = 5;
    };
    GstMediaPlayer();
    explicit GstMediaPlayer(Options options);
    ~GstMediaPlayer() override;

    QCoro::Task<> open(MediaSource source) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setVolume(double volume) override;
    void setMuted(bool muted) override;
    void setLooping(bool on) override;
    PlayerStatus status() const override;
    void close() override;

    quint64 framesShown() const { return m_framesShown; }
    // The elements the player needs that this machine lacks.
    static QStringList missingElements();

private:
    struct Pipeline;
    struct Opening;
    struct FrameContext;
    static void deliverFrame(void* sample, void* context);
    void retire();
    void start(const QUrl& url);
    void handleMessage(void* message);
    void fail(const QString& text);
    void finishOpening();
    void changed();
    void stop();

    Options m_options;
    MediaSource m_source;
    PlayerStatus m_status;
    std::unique_ptr<Pipeline> m_pipeline;
    std::vector<std::unique_ptr<Pipeline>> m_retired;
    std::shared_ptr<Opening> m_opening;
    int m_redirects = 0;
    QUrl m_currentUrl;        // after the redirects followed
    QString m_redirectTarget; // the last redirect's Location
    bool m_wantPlaying = false;
    quint64 m_framesShown = 0;
    bool m_changePending = false;
    QObject m_context; // queued events die with it
};

} // namespace quorvane::media::gst
