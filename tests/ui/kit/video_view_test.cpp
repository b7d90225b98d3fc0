/*
 * Checks which part of a frame is cut out to fill a box of another shape, and that mirroring flips
 * the painted picture. The first part is pure arithmetic; the second paints a real widget and
 * reads back its pixels.
 */
#include "ui/kit/video_view.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace quorvane;

namespace {

struct CoverCase {
    const char* name;
    QSizeF image;
    QSizeF box;
    QRectF shown;
};

class VideoCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(VideoCover, CropsTheImageToCoverTheBoxAroundItsCentre) {
    const auto& c = GetParam();
    EXPECT_EQ(VideoView::coverSource(c.image, c.box), c.shown);
}

// The crop takes the box's shape at the largest size that fits. For 640x360 into a square that is
// 360x360, with left edge (640 - 360) / 2 = 140. An empty image gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoCover,
    ::testing::Values(
        CoverCase{"wide_image_square_box", {640, 360}, {100, 100}, {140, 0, 360, 360}},
        CoverCase{"tall_image_wide_box", {360, 640}, {200, 100}, {0, 230, 360, 180}},
        CoverCase{"same_shape", {640, 360}, {320, 180}, {0, 0, 640, 360}},
        CoverCase{"empty_image", {0, 0}, {320, 180}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(VideoViewPaint, MirroringSwapsLeftAndRight) {
    QImage frame(64, 36, QImage::Format_RGBX8888);
    QPainter p(&frame);
    p.fillRect(0, 0, 32, 36, Qt::red);
    p.fillRect(32, 0, 32, 36, Qt::blue);
    p.end();
    VideoView view;
    // Same size as the frame, so nothing is cropped and view x matches frame x.
    view.resize(64, 36);
    view.setFrame(frame);
    QImage shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(4, 18)), QColor(Qt::red));
    view.setMirrored(true);
    shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(4, 18)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(60, 18)), QColor(Qt::red));
}
