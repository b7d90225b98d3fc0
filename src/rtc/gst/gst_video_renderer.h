#pragma once

#include "rtc/rtc_stack.h"

#include <QImage>
#include <functional>
#include <memory>

namespace quorvane::rtc::gst {

class GstMediaPipeline;

// Shows the first video track of its stream as QImages. A frame reaches the
// UI thread without a copy: the image points into the decoded buffer and
// keeps it until the image goes.
class GstVideoRenderer final : public VideoRenderer {
public:
    explicit GstVideoRenderer(GstMediaPipeline& pipeline);
    ~GstVideoRenderer() override;

    QCoro::Task<> init() override;
    void setStream(StreamPtr stream) override;
    StreamPtr stream() const override { return m_stream; }
    QCoro::Task<> dispose() override;

    QImage lastFrame() const { return m_last; }
    quint64 framesShown() const { return m_shown; }
    // The wall-clock milliseconds (low 32 bits) a stamped test pattern carries.
    static std::optional<quint32> stampedTimeMs(const QImage& frame);

private:
    struct Sink;
    void detach();

    GstMediaPipeline& m_pipeline;
    StreamPtr m_stream;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<bool> m_sinkAlive; // frames in flight check it
    QImage m_last;
    quint64 m_shown = 0;
};

} // namespace quorvane::rtc::gst
