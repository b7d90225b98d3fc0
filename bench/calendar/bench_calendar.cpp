// The calendar's layout of a busy week against sorting the same items alone,
// and the time to paint the week view offscreen.
#include "features/calendar/cal_layout.h"
#include "features/calendar/screens/calendar_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace quorvane;

namespace {

using Clock = std::chrono::steady_clock;

// The best of `rounds` runs of fn, in microseconds.
template <typename F> double bestMicros(int rounds, F&& fn) {
    // Starts above any real timing, so the first run replaces it; with rounds at zero or less,
    // 1e300 itself is returned.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        fn();
        const auto t1 = Clock::now();
        // The minimum is kept rather than the mean, because other work on the machine can only
        // lengthen a run.
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

std::vector<CalEntry> busyWeek(const QDateTime& monday, int count) {
    // The fixed seed gives the same week on each run. The draws are taken in order (start, length
    // class, length, kind), so adding or moving a pick changes all the items after it.
    std::mt19937 rng(2000);
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    std::vector<CalEntry> entries;
    entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Starts fall on whole minutes from 0 to 10079, the last being Sunday 23:59, so an item
        // can begin inside the week and end after it. Whole minutes also lose nothing in the ISO
        // text below, which carries no milliseconds.
        const QDateTime start = monday.addSecs(qint64(pick(0, 7 * 24 * 60 - 1)) * 60);
        // Mostly timed items of up to three hours; one in twenty runs over days.
        const int minutes = pick(0, 19) == 0 ? pick(1440, 4000) : pick(10, 180);
        entries.emplace_back(
            CalItem{.kind = CalKind(pick(0, 3)),
                    .ref = QString::number(i),
                    .titlu = QStringLiteral("Element %1").arg(i),
                    .start = start.toString(Qt::ISODate),
                    .end = start.addSecs(qint64(minutes) * 60).toString(Qt::ISODate)});
    }
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since that is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDateTime monday(QDate(2024, 6, 10), QTime(0, 0));
    const auto entries = std::make_shared<const std::vector<CalEntry>>(busyWeek(monday, 2000));
    const int rounds = 50;

    // Collects a size from each timed body so the compiler can't drop the work as unused; main
    // also returns 1 if it stays zero.
    std::size_t sink = 0;
    const double layout = bestMicros(rounds, [&] {
        // One round is eight calls, the band once for all seven days and then each day alone, and
        // each call gets the full list of items.
        sink += layoutBand(*entries, monday, 7).size();
        for (int d = 0; d < 7; ++d)
            sink += layoutDay(*entries, addDays(monday, d)).size();
    });
    // The reference: the same items, sorted by start and nothing else.
    const double sorting = bestMicros(rounds, [&] {
        std::vector<const CalEntry*> order;
        order.reserve(entries->size());
        for (const CalEntry& e : *entries)
            order.push_back(&e);
        // start() is called twice per comparison, so its cost is part of this figure; the keyed
        // sort below leaves it out.
        std::sort(order.begin(), order.end(),
                  [](const CalEntry* a, const CalEntry* b) { return a->start() < b->start(); });
        sink += order.size();
    });
    // A stricter reference: keys read beforehand, so only the sort is timed.
    std::vector<std::pair<qint64, const CalEntry*>> keyed;
    for (const CalEntry& e : *entries)
        keyed.emplace_back(e.start().toMSecsSinceEpoch(), &e);
    const double sortingKeys = bestMicros(rounds, [&] {
        // Sorts a fresh copy each round. Sorting keyed itself would hand later rounds an already
        // sorted list, and the best run would be one of those. The copy is inside the timing.
        auto order = keyed;
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        sink += order.size();
    });
    std::printf("layout of a week, %zu items: %.0f us\n", entries->size(), layout);
    std::printf("  sorting them by start alone: %.0f us; ratio %.2f (goal: 5 or less)\n", sorting,
                layout / sorting);
    std::printf("  sorting keys read beforehand: %.0f us; ratio %.2f\n", sortingKeys,
                layout / sortingKeys);

    // The current time is 36 hours after Monday midnight, Tuesday noon, so it falls within the
    // week shown.
    CalendarView view(
        {.first = monday, .days = 7, .entries = entries, .now = monday.addSecs(3600 * 36)});
    view.resize(1280, 900);
    view.show();
    // Lets the pending show and layout events run, so the canvas has its final size before the
    // image is made from it.
    QApplication::processEvents();
    QImage image(view.gridCanvas()->size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = bestMicros(10, [&] {
        QPainter p(&image);
        view.gridCanvas()->render(&p);
    });
    QImage empty(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The same week, size and current time with no entries set, so the difference between the two
    // paints comes from the items.
    CalendarView bare({.first = monday, .days = 7, .now = monday.addSecs(3600 * 36)});
    bare.resize(1280, 900);
    bare.show();
    QApplication::processEvents();
    const double paintEmpty = bestMicros(10, [&] {
        QPainter p(&empty);
        bare.gridCanvas()->render(&p);
    });
    std::printf("paint of the week grid offscreen, 1280 wide: %.1f ms with the items, %.1f ms "
                "empty; ratio %.1f\n",
                paint / 1000, paintEmpty / 1000, paint / paintEmpty);
    return sink == 0 ? 1 : 0;
}
