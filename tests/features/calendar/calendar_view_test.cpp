/*
 * Tests the calendar's view as a widget by itself, given entries and a fixed now instead of a page
 * and a server. Timed items are expected in an hour grid that scrolls, and items running over days
 * in a band above it; tests find either through its chip, which gives the canvas and the
 * rectangle. The expected numbers rest on one geometry: a gutter of 44 pixels, 100 pixels a day in
 * a week and 48 pixels an hour. Shown lays the view out before a test reads any of them.
 */
#include "features/calendar/screens/calendar_view.h"
#include "manual_timers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

const QDateTime kMonday = at(2024, 6, 10);

// The times are written without a zone, and Qt reads such text as local time, so an item keeps the
// hour that at() gave it.
CalEntry entry(const QString& ref, const QDateTime& start, const QDateTime& end,
               CalKind kind = CalKind::event) {
    return CalEntry(CalItem{.kind = kind,
                            .ref = ref,
                            .titlu = "Titlu " + ref,
                            .start = start.toString(Qt::ISODate),
                            .end = end.toString(Qt::ISODate)});
}

// The view shares a list that can't be changed, so new data means a new list, as in the setData
// test at the end.
CalendarView::Entries list(std::vector<CalEntry> entries) {
    return std::make_shared<const std::vector<CalEntry>>(std::move(entries));
}

// The width the grid's vertical scroll bar takes.
int scrollBarWidth() {
    // Asked of the style because the width differs between platforms. Shown adds it to the window
    // so that the days keep their 100 pixels.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// A shown view of the week of 10 June, 744 wide beside the scroll bar (100
// per day), the grid shorter than its content so it can scroll.
struct Shown {
    // 744 is the gutter of 44 plus seven days of 100. Settling after show lets the layout and the
    // opening scroll position be in place when the constructor returns.
    explicit Shown(CalendarView::Args args, int width = 744) : view(std::move(args)) {
        view.resize(width + scrollBarWidth(), 500);
        view.show();
        settle();
    }
    CalendarView view;
};

} // namespace

// A lane takes 20 pixels and the band adds 2, so four lanes give 82. Five need 102, but the height
// shown stops at 90 and the rest is scrolled to.
TEST(CalendarViewBand, HeightFollowsTheLanes) {
    struct Row {
        const char* name;
        int lanes;
        int shown;
        int content;
    };
    const std::vector<Row> rows{
        {"no band items", 0, 0, 2},
        {"four lanes", 4, 82, 82},
        {"five lanes scroll", 5, 90, 102},
    };
    for (const auto& row : rows) {
        // Each row also holds a timed item, which belongs in the grid and must not add a lane.
        std::vector<CalEntry> entries{entry("timed", at(2024, 6, 11, 9), at(2024, 6, 11, 10))};
        // The band items cover the same days, so no two can share a lane and their number is the
        // number of lanes.
        for (int i = 0; i < row.lanes; ++i)
            entries.push_back(entry(QString("band%1").arg(i), at(2024, 6, 10), at(2024, 6, 12)));
        Shown s({.first = kMonday, .days = 7, .entries = list(entries), .now = at(2024, 6, 1)});
        EXPECT_EQ(s.view.bandLanes(), row.lanes) << row.name;
        EXPECT_EQ(s.view.bandHeight(), row.shown) << row.name;
        auto* band = s.view.findChild<QScrollArea*>("cal-band");
        EXPECT_EQ(band->isVisible(), row.lanes > 0) << row.name;
        // Without lanes the band is hidden, so its own heights are not looked at.
        if (row.lanes > 0) {
            EXPECT_EQ(band->height(), row.shown) << row.name;
            EXPECT_EQ(s.view.bandCanvas()->height(), row.content) << row.name;
        }
        // The rule follows the header, or the band when there is one.
        auto* rule = s.view.findChild<QWidget*>("cal-rule");
        EXPECT_EQ(rule->y(), CalendarView::kHeaderHeight + row.shown) << row.name;
    }
}

// With today in the period the grid opens one full hour before the current one: 15:10 gives 14 *
// 48 = 672. At 00:30 there is no earlier hour and it opens at 0. Without today it opens at 07:00,
// which is 336.
TEST(CalendarViewGrid, OpensAtTheHourBeforeNowOrAtSeven) {
    struct Row {
        const char* name;
        QDateTime now;
        int scroll;
        bool today;
    };
    // The last row is one minute before the period starts, so today must not be found in it.
    const std::vector<Row> rows{
        {"period without today", at(2024, 6, 20, 15, 10), 7 * 48, false},
        {"today at 00:30", at(2024, 6, 12, 0, 30), 0, true},
        {"today at 15:10", at(2024, 6, 12, 15, 10), 14 * 48, true},
        {"the day before the period", at(2024, 6, 9, 23, 59), 7 * 48, false},
    };
    for (const auto& row : rows) {
        Shown s({.first = kMonday, .days = 7, .entries = list({}), .now = row.now});
        EXPECT_EQ(s.view.gridScroll(), row.scroll) << row.name;
        EXPECT_EQ(s.view.todayIn(), row.today) << row.name;
    }
}

// The first row worked out: x is 44 + 2 * 100 + 1 = 245 and y is 9 * 48 + 1 = 433. A chip is 2
// pixels smaller than its slot in both directions, here 98 by 46. The height decides the lines of
// text: 46 holds three, 34 two and 14 one.
TEST(CalendarViewGrid, ChipsSitWhereTheirMinutesAre) {
    struct Row {
        const char* name;
        QDateTime start, end;
        QRectF rect;
        int lines;
    };
    // An item of 5 minutes is drawn as 20, which is 16 pixels. From 23:50 that would run past the
    // grid's end at 24 * 48 = 1152, so the chip moves up to 1136, plus the margin 1137. Its
    // subtitle still says 23:50.
    const std::vector<Row> rows{
        {"an hour on Wednesday", at(2024, 6, 12, 9), at(2024, 6, 12, 10), QRectF(245, 433, 98, 46),
         3},
        {"45 minutes on Monday", at(2024, 6, 10, 9), at(2024, 6, 10, 9, 45),
         QRectF(45, 433, 98, 34), 2},
        {"20 minutes", at(2024, 6, 10, 9), at(2024, 6, 10, 9, 20), QRectF(45, 433, 98, 14), 1},
        {"5 minutes take 20", at(2024, 6, 16, 23, 50), at(2024, 6, 16, 23, 55),
         QRectF(645, 1137, 98, 14), 1},
    };
    for (const auto& row : rows) {
        Shown s({.first = kMonday,
                 .days = 7,
                 .entries = list({entry("x", row.start, row.end)}),
                 .now = at(2024, 6, 1)});
        const auto chip = s.view.chip("cal-item-x");
        ASSERT_TRUE(chip) << row.name;
        EXPECT_EQ(chip->canvas, s.view.gridCanvas()) << row.name;
        EXPECT_EQ(chip->rect, row.rect) << row.name;
        EXPECT_EQ(chip->lines, row.lines) << row.name;
        EXPECT_EQ(chip->subtitle, row.start.toString("HH:mm")) << row.name;
    }
    // Two overlapping items split their day in halves; a band item spans its days.
    Shown s({.first = kMonday,
             .days = 7,
             .entries = list({entry("a", at(2024, 6, 10, 9), at(2024, 6, 10, 10)),
                              entry("b", at(2024, 6, 10, 9, 30), at(2024, 6, 10, 11)),
                              entry("long", at(2024, 6, 11, 12), at(2024, 6, 13, 8))}),
             .now = at(2024, 6, 1)});
    // Half a day column is 50 pixels, 48 without the margins, so b starts at 95. Its top is 9.5 *
    // 48 + 1 = 457 and its height 1.5 * 48 - 2 = 70.
    EXPECT_EQ(s.view.chip("cal-item-a")->rect, QRectF(45, 433, 48, 46));
    EXPECT_EQ(s.view.chip("cal-item-b")->rect, QRectF(95, 457, 48, 70));
    // The band works in whole days: Tuesday noon to Thursday 08:00 takes three columns, 3 * 100 -
    // 2 = 298 pixels from x 145. The hour is not shown there, so there is no subtitle.
    const auto band = s.view.chip("cal-item-long");
    EXPECT_EQ(band->canvas, s.view.bandCanvas());
    EXPECT_EQ(band->rect, QRectF(145, 1, 298, 18));
    EXPECT_FALSE(band->subtitle.has_value());
}

TEST(CalendarViewTaps, ItemsAndDayHeadersReportBack) {
    // Declared before the view, because its callbacks write to these two by reference.
    std::optional<CalItem> tapped;
    std::optional<QDateTime> day;
    Shown s({.first = at(2024, 6, 12),
             .days = 1,
             .entries = list({entry("x", at(2024, 6, 12, 9), at(2024, 6, 12, 10), CalKind::live)}),
             .now = at(2024, 6, 12, 8),
             .onItem = [&](const CalItem& item) { tapped = item; },
             .onDay = [&](const QDateTime& d) { day = d; }});
    // A single day takes all the width beside the gutter.
    EXPECT_EQ(s.view.columnWidth(), 744 - 44);
    EXPECT_EQ(s.view.dayCell(0), QRectF(44, 0, 700, CalendarView::kHeaderHeight));
    const auto chip = s.view.chip("cal-item-x");
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip->canvas, Qt::LeftButton, {}, chip->rect.center().toPoint());
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->ref, "x");
    // A press that ends off the item is no tap.
    tapped.reset();
    QTest::mousePress(chip->canvas, Qt::LeftButton, {}, chip->rect.center().toPoint());
    // x 20 lies in the hour gutter, left of the day's column.
    QTest::mouseRelease(chip->canvas, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(tapped);
    // Empty grid is no tap either.
    QTest::mouseClick(chip->canvas, Qt::LeftButton, {}, QPoint(300, 1000));
    EXPECT_FALSE(tapped);

    // x 400 is well inside the cell, which runs from 44 to 744. The day is reported as its
    // midnight.
    QTest::mouseClick(s.view.headerCanvas(), Qt::LeftButton, {}, QPoint(400, 30));
    EXPECT_EQ(day, at(2024, 6, 12));
    day.reset();
    QTest::mouseClick(s.view.headerCanvas(), Qt::LeftButton, {}, QPoint(20, 30)); // the gutter
    EXPECT_FALSE(day);
}

TEST(CalendarViewGrid, TheWheelScrollsTheGrid) {
    Shown s({.first = kMonday, .days = 7, .entries = list({}), .now = at(2024, 6, 1)});
    auto* grid = s.view.findChild<QScrollArea*>("cal-grid");
    const int before = s.view.gridScroll();
    // A delta of -120 is one notch of a common mouse wheel, turned to scroll down. The event is
    // sent to the viewport, which is where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(300, 200), grid->viewport()->mapToGlobal(QPointF(300, 200)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_GT(s.view.gridScroll(), before);
    // Once the user scrolled, a new size leaves the position alone.
    const int scrolled = s.view.gridScroll();
    // The grid had opened at 07:00; a resize that chose the position anew would bring it back
    // there.
    s.view.resize(744 + scrollBarWidth(), 480);
    settle();
    EXPECT_EQ(s.view.gridScroll(), scrolled);
}

// The grid gives up some width to its scroll bar, so the header and the band must leave the same
// width free or their columns would drift away from the grid's. Sunday is checked because the last
// column would show the largest shift.
TEST(CalendarViewGrid, TheGridShowsAScrollBarAndTheDaysStayOverItsColumns) {
    Shown s({.first = kMonday,
             .days = 7,
             .entries = list({entry("x", at(2024, 6, 16, 9), at(2024, 6, 16, 10)),
                              entry("b", at(2024, 6, 15), at(2024, 6, 17))}),
             .now = at(2024, 6, 1)});
    QScrollBar* bar = s.view.findChild<QScrollArea*>("cal-grid")->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // Sunday's header cell and band chip end where the bar begins, over the grid's column.
    const int barLeft = bar->mapTo(&s.view, QPoint()).x();
    EXPECT_LE(s.view.dayCell(6).right(), barLeft);
    // The chip starts 1 pixel inside its column, so the cell begins at 644 and the chip at 645.
    EXPECT_EQ(s.view.dayCell(6).left() + 1, s.view.chip("cal-item-x")->rect.left());
    // This item ends at midnight on Monday 17 June, the end of the period, so its chip must stop
    // with Sunday.
    EXPECT_LE(s.view.chip("cal-item-b")->rect.right(), barLeft);
    bar->setValue(bar->maximum());
    EXPECT_EQ(s.view.gridScroll(), bar->maximum());
}

// Tab reaches the band's items, then the grid's, then the next control; the
// arrows move among them, the grid scrolls to the item, Enter or Space opens it.
TEST(CalendarViewKeys, TabAndTheArrowsReachEveryItemAndEnterOpensIt) {
    // Declared before the window, because the view's callback refers to it. The widgets added to
    // the layout become children of the window, which deletes them.
    QStringList opened;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    column->addWidget(before);
    auto* view =
        new CalendarView({.first = kMonday,
                          .days = 7,
                          .entries = list({entry("early", at(2024, 6, 10, 8), at(2024, 6, 10, 9)),
                                           entry("late", at(2024, 6, 12, 22), at(2024, 6, 12, 23)),
                                           entry("band", at(2024, 6, 11), at(2024, 6, 13))}),
                          .now = at(2024, 6, 1),
                          .onItem = [&](const CalItem& item) { opened << item.ref; }});
    column->addWidget(view, 1);
    auto* after = new QLineEdit;
    column->addWidget(after);
    window.resize(760, 560);
    window.show();
    // Keyboard focus needs an active window; without one focusWidget may be null and the keys
    // would have no target.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    settle();
    // Asks for the focused widget at each press, since the key before may have moved the focus,
    // and settles so that focus and scrolling are done before the next one.
    auto press = [](int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        settle();
    };
    // The band's item is reached first although it stands last in the list.
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"band"});
    press(Qt::Key_Tab); // the band has no more: on to the grid's first item
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(opened, (QStringList{"band", "late"}));
    // The grid scrolled down to the evening item.
    const QRectF late = view->chip("cal-item-late")->rect;
    auto* grid = view->findChild<QScrollArea*>("cal-grid");
    // The item starts at 22 * 48 + 1 = 1057, while the grid opened at 336 in a window 560 high, so
    // it can be in sight only if the arrow key scrolled the grid.
    EXPECT_GE(late.top(), view->gridScroll());
    EXPECT_LE(late.bottom(), view->gridScroll() + grid->viewport()->height());
    press(Qt::Key_Up);
    press(Qt::Key_Enter);
    EXPECT_EQ(opened, (QStringList{"band", "late", "early"}));
    // From early the first Tab goes on to late and the second leaves the view.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab); // past the last item
    EXPECT_TRUE(after->hasFocus());
}

TEST(CalendarViewGrid, NewItemsForTheSamePeriodKeepTheScroll) {
    Shown s({.first = kMonday, .days = 7, .entries = list({}), .now = at(2024, 6, 1)});
    // 100 differs from the opening position of 336, so a setData that placed the grid anew would
    // be noticed.
    s.view.setGridScroll(100);
    s.view.setData(list({entry("x", at(2024, 6, 10, 9), at(2024, 6, 10, 10))}), at(2024, 6, 1));
    EXPECT_EQ(s.view.gridScroll(), 100);
    EXPECT_TRUE(s.view.chip("cal-item-x").has_value());
}
