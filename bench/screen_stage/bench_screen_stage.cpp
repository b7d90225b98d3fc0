// Painting a received 1920×1080 screen frame in a 1280×720 tile through the
// zoom and pan area at 1×, 3× and 6× (zoomed about the centre), against one
// video view painting the same frame fitted in the same box.
#include "bench_run.h"
#include "features/live/screens/zoom_pan_area.h"
#include "ui/kit/video_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

using namespace quorvane;
using quorvane::bench::bestMicros;
using quorvane::bench::runTask;
using quorvane::bench::waitFor;

namespace {

// A frame with detail everywhere, so no scaling path can skip work.
QImage testFrame() {
    QImage frame(1920, 1080, QImage::Format_RGB32);
    QPainter p(&frame);
    for (int y = 0; y < frame.height(); y += 60)
        for (int x = 0; x < frame.width(); x += 60)
            p.fillRect(x, y, 60, 60, QColor::fromHsv((x / 60 * 11 + y / 60 * 7) % 360, 160, 220));
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QImage frame = testFrame();
    const QSize box(1280, 720);
    const int rounds = 60;
    QImage target(box, QImage::Format_ARGB32_Premultiplied);

    VideoView fitted;
    fitted.setFit(VideoView::Fit::contain);
    fitted.resize(box);
    fitted.setFrame(frame);
    const double fittedUs = bestMicros(rounds, [&] { fitted.render(&target); });

    auto* video = new VideoView;
    video->setFit(VideoView::Fit::contain);
    video->setFrame(frame);
    ZoomPanArea area(video);
    area.resize(box);
    std::printf("screen stage painting, frame 1920×1080 in a %d×%d tile (goal: ratio ≤ 1.2)\n",
                box.width(), box.height());
    int missed = 0;
    for (double zoom : {1.0, 3.0, 6.0}) {
        area.reset();
        area.zoomAt(QPointF(box.width() / 2.0, box.height() / 2.0), zoom);
        const double zoomUs = bestMicros(rounds, [&] { area.render(&target); });
        const double ratio = zoomUs / fittedUs;
        if (ratio > 1.2) ++missed;
        std::printf("  zoom %.0f×: %8.0f µs, fitted view %8.0f µs, ratio %.2f\n", area.scale(),
                    zoomUs, fittedUs, ratio);
    }
    return missed ? 1 : 0;
}
