/*
 * Lays out boxes of a fixed size with a flow layout and compares positions and heights with values
 * worked out by hand. Flow sets up the holder, layout and boxes, and each test then reads geometry
 * without showing a window.
 */
#include "ui/kit/flow_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Its size hint is exactly the given size, so the expected positions depend on neither font nor
// style.
struct Fixed final : QWidget {
    explicit Fixed(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }
    QSize m_size;
};

// Five 50×20 boxes, 10 apart, in a holder of the given width.
struct Flow {
    explicit Flow(int width, bool right) {
        layout = new FlowLayout(&holder);
        layout->setSpacing(10);
        layout->setRightAligned(right);
        for (int i = 0; i < 5; ++i) {
            boxes.push_back(new Fixed(QSize(50, 20)));
            layout->addWidget(boxes.back());
        }
        holder.resize(width, layout->heightForWidth(width));
        // Set by hand, because a holder that is not shown gets no layout pass of its own.
        layout->setGeometry(QRect(0, 0, width, holder.height()));
    }
    QWidget holder;
    FlowLayout* layout = nullptr;
    std::vector<Fixed*> boxes;
};

// Three boxes need 3 * 50 + 2 * 10 = 170, so at that width two wrap and the height is 20 + 10 + 20
// = 50. Aligned right, those two take 110 and start at 60.
TEST(FlowLayout, WrapsWhereTheWidthRunsOut) {
    const struct {
        int width;
        bool right;
        std::vector<QPoint> at;
        int height;
    } rows[] = {
        {290, false, {{0, 0}, {60, 0}, {120, 0}, {180, 0}, {240, 0}}, 20},
        {170, false, {{0, 0}, {60, 0}, {120, 0}, {0, 30}, {60, 30}}, 50},
        {170, true, {{0, 0}, {60, 0}, {120, 0}, {60, 30}, {120, 30}}, 50},
        // A box wider than the room still takes a row of its own.
        {40, false, {{0, 0}, {0, 30}, {0, 60}, {0, 90}, {0, 120}}, 140},
    };
    for (const auto& r : rows) {
        Flow f(r.width, r.right);
        EXPECT_EQ(f.layout->heightForWidth(r.width), r.height) << r.width;
        for (size_t i = 0; i < r.at.size(); ++i)
            EXPECT_EQ(f.boxes[i]->geometry().topLeft(), r.at[i]) << r.width << " box " << i;
    }
    EXPECT_EQ(Flow(500, false).layout->sizeHint(), QSize(290, 20));
}

TEST(FlowLayout, HiddenItemsTakeNoPlace) {
    Flow f(170, false);
    // An explicit hide() is what counts; the other boxes are not on screen either. Four boxes
    // remain, hence the hint of 4 * 50 + 3 * 10 = 230.
    f.boxes[1]->hide();
    f.layout->setGeometry(QRect(0, 0, 170, f.layout->heightForWidth(170)));
    EXPECT_EQ(f.boxes[2]->geometry().topLeft(), QPoint(60, 0));
    EXPECT_EQ(f.boxes[4]->geometry().topLeft(), QPoint(0, 30));
    EXPECT_EQ(f.layout->sizeHint(), QSize(230, 20));
}

} // namespace
