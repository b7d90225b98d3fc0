#pragma once

#include "gst_media_pipeline.h"

#include <QMutex>

namespace quorvane::rtc::gst {

// Where received voices are heard: one mixer into the one playout sink, with
// an echo probe just before the sink, so that a microphone's echo canceller
// knows what the speakers play. Made on first use; a silent live input keeps
// the mix (and the probe's timing) running without voices.
class GstPlayout final {
public:
    GstPlayout(GstMediaPipeline& pipeline, QString sinkFactory);
    GstPlayout(const GstPlayout&) = delete;
    GstPlayout& operator=(const GstPlayout&) = delete;

    // A new input of the mix (raw audio, any format); safe from any thread.
    GstPad* requestInput();
    // Gives an input back once nothing flows into it any more.
    void releaseInput(GstPad* input);
    // The probe's name, for webrtcdsp's "probe"; empty where the element is
    // missing. A probe serves one echo canceller at a time.
    QString echoProbe();

private:
    void start(); // with m_lock held

    GstMediaPipeline& m_pipeline;
    QString m_sinkFactory;
    QMutex m_lock;
    bool m_started = false;
    GstElement* m_mixer = nullptr;
    QString m_probeName;
};

} // namespace quorvane::rtc::gst
