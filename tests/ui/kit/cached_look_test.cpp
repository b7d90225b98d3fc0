/*
 * Checks that an overlay painted through CachedLook matches the same overlay painted directly, and
 * that its picture is taken again only when needed. The first test applies each change to two
 * equal scenes, one of them cached, and compares their grabs pixel by pixel. The second covers a
 * child with its own painting and a video child. Both read taken(), the running count of pictures,
 * after a grab has forced the repaint.
 */
#include "ui/kit/cached_look.h"
#include "ui/kit/video_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace quorvane;

namespace {

// A dark ground with a translucent chip (a label) and a styled button on it,
// the way the overlays sit over a video.
struct Scene {
    QWidget ground;
    QWidget* overlay = nullptr;
    QLabel* chip = nullptr;
    QPushButton* button = nullptr;

    Scene() {
        ground.resize(220, 120);
        ground.setAttribute(Qt::WA_StyledBackground);
        ground.setStyleSheet(QStringLiteral("background: #1E3A8A;"));
        overlay = new QWidget(&ground);
        auto* col = new QVBoxLayout(overlay);
        chip = new QLabel(QStringLiteral("fără legături"), overlay);
        chip->setStyleSheet(QStringLiteral("background: rgba(0,0,0,150); color: white;"
                                           " border-radius: 8px; padding: 3px 8px;"));
        button = new QPushButton(QStringLiteral("Butoane"), overlay);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #F3F4F6; color: #111827;"
                                             " border: none; border-radius: 14px; }"));
        col->addWidget(chip);
        col->addWidget(button);
        overlay->setGeometry(10, 10, 200, 100);
    }
    // One pixel format for both scenes, so that the comparison sees colours only and no alpha.
    QImage shot() { return ground.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Largest difference of a colour channel between two pictures of one size.
int difference(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as the largest possible difference, which no tolerance
    // lets through.
    if (a.size() != b.size()) return 255;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The worst channel decides: (10, 20, 30) against (12, 20, 25) gives 2, 0 and 5, so 5.
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

TEST(CachedLook, LooksAsDrawnDirectlyAndTakesItsPictureAgainOnlyWhenTheLookChanges) {
    Scene direct, cached;
    auto* look = new CachedLook(cached.overlay);
    const QImage first = cached.shot();
    EXPECT_LE(difference(first, direct.shot()), 2);
    cached.shot();
    cached.overlay->update();
    cached.shot();
    EXPECT_EQ(look->taken(), 1) << "repaints with the same look reuse the picture";

    // Each change shows, as drawn directly.
    const std::vector<std::pair<const char*, std::function<void(Scene&)>>> changes{
        {"text", [](Scene& s) { s.chip->setText(QStringLiteral("releu · 2 legături")); }},
        {"hidden child", [](Scene& s) { s.chip->hide(); }},
        {"style", [](Scene& s) { s.button->setStyleSheet(QStringLiteral("color: red;")); }},
        {"disabled", [](Scene& s) { s.button->setEnabled(false); }},
        {"down", [](Scene& s) { s.button->setDown(true); }},
    };
    // The changes pile up on the same two scenes, so the button is restyled while the chip is
    // already hidden. The count is therefore compared with the previous round's: from 1, the five
    // changes lead to 6.
    int taken = look->taken();
    for (const auto& [name, change] : changes) {
        change(direct);
        change(cached);
        const QImage before = cached.shot();
        EXPECT_EQ(look->taken(), taken + 1) << name;
        EXPECT_LE(difference(before, direct.shot()), 2) << name;
        taken = look->taken();
    }
}

TEST(CachedLook, ACustomPaintedChildSaysItsLookChangedAndAVideoChildIsDrawnLive) {
    // A child whose look lives in a member only.
    class Dot final : public QWidget {
    public:
        using QWidget::QWidget;
        // Assigning this sends no Qt event, so the cache has to be told through
        // CachedLook::changed().
        QColor colour = Qt::red;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    };
    QWidget ground;
    ground.resize(100, 60);
    auto* overlay = new QWidget(&ground);
    overlay->setGeometry(0, 0, 100, 60);
    auto* dot = new Dot(overlay);
    dot->setGeometry(5, 5, 10, 10);
    auto* look = new CachedLook(overlay);
    EXPECT_EQ(QColor(ground.grab().toImage().pixel(8, 8)), QColor(Qt::red));
    dot->colour = Qt::green;
    CachedLook::changed(dot);
    EXPECT_EQ(QColor(ground.grab().toImage().pixel(8, 8)), QColor(Qt::green));
    // One picture for the red dot and one more after changed().
    EXPECT_EQ(look->taken(), 2);

    auto* video = new VideoView(overlay);
    video->setGeometry(40, 10, 40, 40);
    video->show();
    // Two colours in turn, because a kept picture would still show blue when the yellow frame is
    // due. The point (60, 30) is the middle of the video's area.
    for (const QColor colour : {QColor(Qt::blue), QColor(Qt::yellow)}) {
        QImage frame(16, 16, QImage::Format_RGB32);
        frame.fill(colour);
        video->setFrame(frame);
        EXPECT_EQ(QColor(ground.grab().toImage().pixel(60, 30)), colour);
    }
    video->hide();
    ground.grab();
    ground.grab();
    // Only one picture has been added since the count of 2, although the ground was grabbed twice
    // for the video frames and twice after hiding it.
    EXPECT_EQ(look->taken(), 3) << "without a shown video the picture is kept again";
}
