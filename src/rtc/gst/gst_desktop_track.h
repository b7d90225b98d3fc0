#pragma once

#include "gst_local_track.h"
#include "gst_x11_desktop.h"

#include <QImage>
#include <functional>

namespace quorvane {
class Timers;
}

namespace quorvane::rtc::gst {

// A shared screen or window. It is raw video like a camera, sized to the
// source (at most 1920 × 1080); each sender encodes it with its own encoding.
// When the source goes, onEnded runs once on the stack's thread.
class GstDesktopTrack final : public GstLocalTrack {
public:
    // An X11 screen or window through ximagesrc.
    static std::shared_ptr<GstDesktopTrack> x11(GstMediaPipeline& pipeline, const QString& display,
                                                const X11Source& source, int fps);
    // The application's own window: render runs at fps on this thread and
    // gives a null image when nothing was repainted since the last call; the
    // last picture is sent again then.
    static std::shared_ptr<GstDesktopTrack> ownWindow(GstMediaPipeline& pipeline, Timers& timers,
                                                      std::function<QImage()> render, int fps);
    ~GstDesktopTrack() override;

    QCoro::Task<> stop() override;

private:
    struct Feed;
    GstDesktopTrack(GstMediaPipeline& pipeline, QString label, GstElement* source,
                    CaptureFormat format);
    void sourceGone();

    GstElement* m_source = nullptr;
    std::shared_ptr<void> m_watch; // an X11SourceWatch, where X11 is built
    std::unique_ptr<Feed> m_feed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_ended = false;
};

// The capture size for a source of that size: within 1920 × 1080, even sides.
CaptureFormat desktopFormat(QSize source, int fps);

} // namespace quorvane::rtc::gst
