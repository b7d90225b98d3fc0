/*
 * Checks the calendar layout with fixed tables and with random days. layoutDay places entries in a
 * grid of one day, measured in clock minutes from midnight, and layoutBand gives lanes over a run
 * of days to the entries that the grid leaves out. The tests write local times as ISO text, build
 * CalEntry values from it, run a layout and reduce the places to Spot or Lane maps keyed by ref. A
 * place points to its entry in the caller's vector, so that vector must stay alive and unchanged
 * while places are read. The expected values hold only in Romanian local time.
 */
#include "features/calendar/cal_layout.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <map>
#include <random>

using namespace quorvane;

namespace {

// Qt::ISODate writes a local time with whole seconds and no offset, such as 2024-06-12T09:00:00,
// so the entry built from it has to read it back as local time.
QString text(const QDateTime& t) {
    return t.toString(Qt::ISODate);
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Goes through text rather than setting times directly, so every layout case also runs the parsing
// in CalEntry. The ref becomes the key in spots and lanes, so entries compared through those maps
// need different refs.
CalEntry entry(const QString& ref, const QDateTime& start, const QDateTime& end) {
    return CalEntry(
        CalItem{.kind = CalKind::event, .ref = ref, .start = text(start), .end = text(end)});
}

// A grid place without its entry pointer: top and bottom in minutes from midnight, col counted
// from 0, cols the number of columns its cluster is split into. {570, 630, 1, 2} is 09:30 to 10:30
// in the second of two columns.
struct Spot {
    int top, bottom, col, cols;
    bool operator==(const Spot&) const = default;
};
// Found by GoogleTest through the type's own namespace; without it a failed comparison would print
// raw bytes instead of the place.
std::ostream& operator<<(std::ostream& os, const Spot& s) {
    return os << "{" << s.top << "-" << s.bottom << " col " << s.col << "/" << s.cols << "}";
}

// The map drops the order of the places, and two places with one ref would collapse into the later
// one. Tests that care about order or duplicates look at the vector itself.
std::map<QString, Spot> spots(const std::vector<TimedPlace>& places) {
    std::map<QString, Spot> out;
    for (const auto& p : places)
        out[p.entry->item().ref] = {p.top, p.bottom, p.col, p.cols};
    return out;
}

struct Lane {
    // Day columns counted from the first day of the band, with both ends included, and the lane
    // counted from 0. An entry on one day has from equal to to.
    int from, to, row;
    bool operator==(const Lane&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Lane& l) {
    return os << "{" << l.from << "-" << l.to << " row " << l.row << "}";
}

std::map<QString, Lane> lanes(const std::vector<BandPlace>& places) {
    std::map<QString, Lane> out;
    for (const auto& p : places)
        out[p.entry->item().ref] = {p.from, p.to, p.row};
    return out;
}

} // namespace

// Covers the limits of the grid: a block is at least 20 minutes tall, stays within 0 to 1440, and
// belongs to an entry that starts on the day and neither fills it nor runs past the next midnight.
TEST(CalendarLayout, GridPlacesOfSingleDays) {
    const QDateTime day = at(2024, 6, 12);
    struct Row {
        const char* name;
        QDateTime start, end;
        std::optional<Spot> spot; // none: not in the grid
    };
    // The minimum height can push a block up. 23:50 to 23:55 is 1430 to 1435; 20 minutes from 1430
    // would end at 1450, so the block becomes 1420 to 1440. An end at or before the start gets the
    // same minimum, so 10:00 to 09:00 is 600 to 620.
    const std::vector<Row> rows{
        {"10 minutes at 09:00", at(2024, 6, 12, 9), at(2024, 6, 12, 9, 10), Spot{540, 560, 0, 1}},
        {"23:50 to 23:55 moves up", at(2024, 6, 12, 23, 50), at(2024, 6, 12, 23, 55),
         Spot{1420, 1440, 0, 1}},
        {"22:00 to the next midnight", at(2024, 6, 12, 22), at(2024, 6, 13),
         Spot{1320, 1440, 0, 1}},
        {"22:00 to 00:01 goes to the band", at(2024, 6, 12, 22), at(2024, 6, 13, 0, 1),
         std::nullopt},
        {"midnight to midnight goes to the band", at(2024, 6, 12), at(2024, 6, 13), std::nullopt},
        {"23 h 59 min within the date", at(2024, 6, 12), at(2024, 6, 12, 23, 59),
         Spot{0, 1439, 0, 1}},
        {"end before start", at(2024, 6, 12, 10), at(2024, 6, 12, 9), Spot{600, 620, 0, 1}},
        {"end equal to start near midnight", at(2024, 6, 12, 23, 45), at(2024, 6, 12, 23, 45),
         Spot{1420, 1440, 0, 1}},
        {"seconds dropped", at(2024, 6, 12, 9).addSecs(59), at(2024, 6, 12, 10).addSecs(59),
         Spot{540, 600, 0, 1}},
        {"another day", at(2024, 6, 13, 9), at(2024, 6, 13, 10), std::nullopt},
    };
    for (const auto& row : rows) {
        const std::vector<CalEntry> entries{entry("x", row.start, row.end)};
        const auto got = spots(layoutDay(entries, day));
        if (row.spot) {
            // Stops the test here when nothing was placed, since at("x") would throw on an empty
            // map.
            ASSERT_EQ(got.size(), 1u) << row.name;
            EXPECT_EQ(got.at("x"), *row.spot) << row.name;
        } else {
            EXPECT_TRUE(got.empty()) << row.name;
        }
    }
}

// Blocks that only touch do not overlap. c starts at 600, where a ends, so it takes column 0
// again, yet it still has two columns because b, 570 to 630, joins a and c in one cluster. d
// starts at 660, where c ends, and opens a new cluster with one column.
TEST(CalendarLayout, OverlappingItemsShareColumnsByCluster) {
    const QDateTime day = at(2024, 6, 12);
    const auto h = [](int hour, int min = 0) { return at(2024, 6, 12, hour, min); };
    const std::vector<CalEntry> chain{entry("a", h(9), h(10)), entry("b", h(9, 30), h(10, 30)),
                                      entry("c", h(10), h(11)), entry("d", h(11), h(11, 30))};
    EXPECT_EQ(spots(layoutDay(chain, day)), (std::map<QString, Spot>{{"a", {540, 600, 0, 2}},
                                                                     {"b", {570, 630, 1, 2}},
                                                                     {"c", {600, 660, 0, 2}},
                                                                     {"d", {660, 690, 0, 1}}}));
    // With equal starts the longer entry goes first and takes column 0, although it comes second
    // in the input.
    const std::vector<CalEntry> sameStart{entry("short", h(9), h(9, 30)),
                                          entry("long", h(9), h(11))};
    const auto places = layoutDay(sameStart, day);
    // Checked on the vector, because the map compared next is sorted by ref and would hide the
    // order.
    EXPECT_EQ(places.front().entry->item().ref, "long");
    EXPECT_EQ(spots(places),
              (std::map<QString, Spot>{{"long", {540, 660, 0, 2}}, {"short", {540, 570, 1, 2}}}));
}

// Entries are cut to the seven columns and take the lowest free lane. before-to-third runs from 9
// to 12 June and is cut to columns 0 to 2; two-to-four also needs column 2, so it drops to lane 1;
// three-to-five starts at column 3, where lane 0 is free again.
TEST(CalendarLayout, BandLanesOfAWeek) {
    const QDateTime first = at(2024, 6, 10); // a Monday
    const auto d = [](int day, int hour = 12) { return at(2024, 6, day, hour); };
    // Three of these must not appear: ends-before is over on 9 June, eighth-day starts on 17 June,
    // which is column 7, and timed stays within one date and so belongs to the grid.
    const std::vector<CalEntry> entries{
        entry("before-to-third", d(9), d(12)), entry("ends-before", d(8), d(9, 23)),
        entry("eighth-day", d(17, 1), d(18)),  entry("two-to-four", d(12), d(14)),
        entry("three-to-five", d(13), d(15)),  entry("timed", d(11, 9), d(11, 10)),
        entry("past-the-end", d(16), d(20)),
    };
    EXPECT_EQ(lanes(layoutBand(entries, first, 7)),
              (std::map<QString, Lane>{{"before-to-third", {0, 2, 0}},
                                       {"two-to-four", {2, 4, 1}},
                                       {"three-to-five", {3, 5, 0}},
                                       {"past-the-end", {6, 6, 0}}}));
    // A whole day alone: one column.
    const std::vector<CalEntry> whole{entry("day", at(2024, 6, 12), at(2024, 6, 13))};
    EXPECT_EQ(lanes(layoutBand(whole, first, 7)), (std::map<QString, Lane>{{"day", {2, 2, 0}}}));
}

// Weeks start on Monday at midnight, and days are counted by date, not as blocks of 24 hours.
TEST(CalendarLayout, WeeksAndDaysByCalendarDate) {
    EXPECT_EQ(weekStart(at(2024, 6, 16, 18)), at(2024, 6, 10)); // a Sunday
    EXPECT_EQ(weekStart(at(2024, 6, 10)), at(2024, 6, 10));     // a Monday
    EXPECT_EQ(weekStart(at(2024, 3, 31, 12)), at(2024, 3, 25)); // Sunday the clocks go forward
    EXPECT_EQ(weekStart(at(2024, 10, 30, 3)), at(2024, 10, 28));
    // The week may begin in the year before: 1 January 2025 is a Wednesday, so its Monday is 30
    // December 2024.
    EXPECT_EQ(weekStart(at(2025, 1, 1, 9)), at(2024, 12, 30));
    // Only 23 hours pass between these two times, so dividing elapsed time by 24 hours would give
    // 0.
    EXPECT_EQ(daysBetween(at(2024, 3, 30, 23), at(2024, 3, 31, 23)), 1);
    EXPECT_EQ(daysBetween(at(2024, 3, 31), at(2024, 4, 1)), 1);
    EXPECT_EQ(daysBetween(at(2024, 10, 27), at(2024, 10, 28)), 1);
    // The time of day is ignored and the sign kept: 28 back to 26 October is -2, although only 26
    // hours lie between the two moments.
    EXPECT_EQ(daysBetween(at(2024, 10, 28), at(2024, 10, 26, 23)), -2);
    // Adding days keeps the midnight across the change of the clocks.
    EXPECT_EQ(addDays(at(2024, 3, 30), 2), at(2024, 4, 1));
    // Adding 48 hours instead would end at 23:00 on 27 October, since that day has 25 hours.
    EXPECT_EQ(addDays(at(2024, 10, 26), 2).time(), QTime(0, 0));
}

// Romania changes its clocks at 03:00 on the last Sunday of March (the day
// has 23 hours) and at 04:00 on the last Sunday of October (25 hours).
TEST(CalendarLayout, DaysWhenTheClocksChange) {
    struct Row {
        const char* name;
        QDate date;
        QTime start;
        QTime end;                // on the same date, or midnight for the next one
        std::optional<Spot> spot; // none: a band item covering that one day
    };
    const QDate spring(2024, 3, 31);
    const QDate autumn(2024, 10, 27);
    // Places follow the clock, not elapsed time. 02:00 to 05:00 lasts two hours in spring and four
    // in autumn, yet both give 120 to 300. In autumn 00:00 to 23:30 lasts 24 and a half hours and
    // still stays in the grid, while the spring day of 23 hours goes to the band.
    const std::vector<Row> rows{
        {"spring, after the change", spring, QTime(5, 0), QTime(6, 0), Spot{300, 360, 0, 1}},
        {"spring, across the missing hour", spring, QTime(2, 0), QTime(5, 0), Spot{120, 300, 0, 1}},
        {"spring, late evening", spring, QTime(22, 0), QTime(0, 0), Spot{1320, 1440, 0, 1}},
        {"spring, the whole day", spring, QTime(0, 0), QTime(0, 0), std::nullopt},
        {"autumn, after the change", autumn, QTime(5, 0), QTime(6, 0), Spot{300, 360, 0, 1}},
        {"autumn, across the repeated hour", autumn, QTime(2, 0), QTime(5, 0),
         Spot{120, 300, 0, 1}},
        {"autumn, 23 h 30 by the clock", autumn, QTime(0, 0), QTime(23, 30), Spot{0, 1410, 0, 1}},
        {"autumn, the whole day", autumn, QTime(0, 0), QTime(0, 0), std::nullopt},
    };
    for (const auto& row : rows) {
        const QDateTime start(row.date, row.start);
        // The next midnight is built from the date, because adding 24 hours to the start would
        // miss it on both of these days.
        const QDateTime end = row.end == QTime(0, 0) ? QDateTime(row.date.addDays(1), QTime(0, 0))
                                                     : QDateTime(row.date, row.end);
        const std::vector<CalEntry> entries{entry("x", start, end)};
        const QDateTime day(row.date, QTime(0, 0));
        const auto grid = spots(layoutDay(entries, day));
        // Each entry must show in exactly one of the two layouts, so both are run for every row.
        const auto band = lanes(layoutBand(entries, weekStart(day), 7));
        if (row.spot) {
            ASSERT_EQ(grid.size(), 1u) << row.name;
            EXPECT_EQ(grid.at("x"), *row.spot) << row.name;
            EXPECT_TRUE(band.empty()) << row.name;
        } else {
            EXPECT_TRUE(grid.empty()) << row.name;
            ASSERT_EQ(band.size(), 1u) << row.name;
            EXPECT_EQ(band.at("x"), (Lane{6, 6, 0})) << row.name; // both days are Sundays
        }
    }
}

// Random days of random items, checked against what a layout must be
// whatever the items: inside the grid, no two overlapping blocks in one
// column, each cluster as wide as its deepest minute, every item once.
TEST(CalendarLayout, PropertiesOverRandomDays) {
    // The fixed seed repeats the same rounds with one standard library; the distribution's mapping
    // is left to the library, so another one may draw other items.
    std::mt19937 rng(20240331);
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // Days around both changes of the clocks and ordinary ones.
    const std::vector<QDate> days{QDate(2024, 3, 31), QDate(2024, 10, 27), QDate(2024, 6, 12),
                                  QDate(2024, 12, 31), QDate(2024, 3, 30)};
    for (int round = 0; round < 3000; ++round) {
        // The five dates take turns, so each gets 600 of the 3000 rounds.
        const QDate date = days[size_t(round) % days.size()];
        const QDateTime day(date, QTime(0, 0));
        std::vector<CalEntry> entries;
        const int count = pick(0, 24);
        for (int i = 0; i < count; ++i) {
            // addSecs counts elapsed time, so the start may not fall on the date drawn: 1439
            // minutes after midnight on 31 March 2024 is 00:59 on 1 April. The checks below
            // therefore ask the entry for its date.
            const QDateTime start = QDateTime(date.addDays(pick(-1, 1)), QTime(0, 0))
                                        .addSecs(qint64(pick(0, 1439)) * 60 + pick(0, 59));
            const int shape = pick(0, 9);
            // Shapes 0 to 2 come up about once in ten items each and aim at the edge cases; the
            // other seven values give ordinary lengths.
            const qint64 minutes = shape == 0   ? -pick(0, 60)     // ends no later than it starts
                                   : shape == 1 ? pick(1, 19)      // shorter than the minimum
                                   : shape == 2 ? pick(1000, 3000) // long, often a band item
                                                : pick(15, 240);
            entries.push_back(entry(QString::number(i), start, start.addSecs(minutes * 60)));
        }
        // Laid out only once entries is complete: another push_back could move the elements and
        // leave the entry pointers dangling.
        const std::vector<TimedPlace> places = layoutDay(entries, day);
        const std::string where = "round " + std::to_string(round);

        // Every grid entry of the date in exactly one place, nothing else.
        QHash<const CalEntry*, int> seen;
        // Counted by address, so an entry placed twice gives 2 instead of vanishing in a map keyed
        // by ref.
        for (const auto& p : places)
            ++seen[p.entry];
        for (const CalEntry& e : entries) {
            const bool belongs = !e.band() && e.startDate() == date;
            ASSERT_EQ(seen.value(&e), belongs ? 1 : 0) << where;
        }

        for (std::size_t i = 0; i < places.size(); ++i) {
            const TimedPlace& p = places[i];
            ASSERT_GE(p.top, 0) << where;
            ASSERT_LE(p.bottom, 1440) << where;
            ASSERT_GE(p.bottom - p.top, 20) << where;
            ASSERT_TRUE(p.col >= 0 && p.col < p.cols) << where;
            for (std::size_t k = i + 1; k < places.size(); ++k) {
                const TimedPlace& q = places[k];
                // Ranges include the top and leave out the bottom, so 540 to 600 and 600 to 660
                // may share a column.
                const bool overlap = p.top < q.bottom && q.top < p.bottom;
                if (overlap) {
                    ASSERT_NE(p.col, q.col) << where;
                    // Overlapping blocks are in one cluster, and a cluster has a single column
                    // count.
                    ASSERT_EQ(p.cols, q.cols) << where;
                }
            }
        }
        // Clusters: runs of the sorted places joined by overlaps.
        std::size_t from = 0;
        while (from < places.size()) {
            std::size_t to = from + 1;
            int end = places[from].bottom;
            // Relies on places being sorted by top. The largest bottom so far is kept because an
            // early long block can outlast later ones: after 540 to 660 and 540 to 570, the end
            // must stay 660.
            while (to < places.size() && places[to].top < end)
                end = std::max(end, places[to++].bottom);
            int deepest = 0;
            // The most blocks over one minute is the fewest columns that can hold the cluster;
            // needing exactly that many means no width is wasted.
            for (int minute = places[from].top; minute < end; ++minute) {
                int covering = 0;
                for (std::size_t k = from; k < to; ++k)
                    covering += places[k].top <= minute && minute < places[k].bottom;
                deepest = std::max(deepest, covering);
            }
            for (std::size_t k = from; k < to; ++k)
                ASSERT_EQ(places[k].cols, deepest) << where;
            // to is at least from + 1, so the walk moves on even after a cluster of one block.
            from = to;
        }

        // The band of the week that holds the date.
        const QDateTime first = weekStart(day);
        const std::vector<BandPlace> band = layoutBand(entries, first, 7);
        QHash<const CalEntry*, int> inBand;
        int laneCount = 0;
        for (const auto& b : band) {
            ++inBand[b.entry];
            ASSERT_TRUE(0 <= b.from && b.from <= b.to && b.to <= 6) << where;
            laneCount = std::max(laneCount, b.row + 1);
        }
        for (const CalEntry& e : entries) {
            // An entry shows when its last moment is not before Monday and its start is not after
            // Sunday. last() is used rather than the end, so an entry ending at Monday's midnight
            // does not count for the new week.
            const bool shows =
                e.band() && daysBetween(first, e.last()) >= 0 && daysBetween(first, e.start()) <= 6;
            ASSERT_EQ(inBand.value(&e), shows ? 1 : 0) << where;
        }
        int deepestDay = 0;
        for (int column = 0; column < 7; ++column) {
            int covering = 0;
            QSet<int> rows;
            for (const auto& b : band)
                if (b.from <= column && column <= b.to) {
                    ++covering;
                    ASSERT_FALSE(rows.contains(b.row)) << where; // two on one lane
                    rows.insert(b.row);
                }
            deepestDay = std::max(deepestDay, covering);
        }
        // Equal counts mean that the busiest day fills every lane, so no lane is skipped or opened
        // without need. An empty band gives 0 on both sides.
        ASSERT_EQ(laneCount, deepestDay) << where;
    }
}

// Bucharest skips 03:00 to 04:00 on 29 March 2026: a start without an offset
// in that hour is the first instant after it; other times read as they are.
TEST(CalendarLayout, ATimeTheClocksSkippedIsTheFirstInstantAfterTheGap) {
    struct Row {
        const char* name;
        QString text;
        QDateTime local;
    };
    // The first three rows land on 04:00 however far into the gap they are, so 03:30 does not
    // become 04:30. They also mix texts without seconds, with seconds and with a fraction.
    const std::vector<Row> rows = {
        {"InTheGap", "2026-03-29T03:30:00", at(2026, 3, 29, 4)},
        {"WhereTheGapStarts", "2026-03-29T03:00", at(2026, 3, 29, 4)},
        {"LastMomentOfTheGap", "2026-03-29T03:59:59.500", at(2026, 3, 29, 4)},
        {"JustBefore", "2026-03-29T02:59:00", at(2026, 3, 29, 2, 59)},
        {"JustAfter", "2026-03-29T04:00:00", at(2026, 3, 29, 4)},
        // 00:30 UTC, half an hour before the change: 02:30 by the old clock.
        {"WithAnOffset", "2026-03-29T03:30:00+03:00", at(2026, 3, 29, 2, 30)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CalEntry::parseLocal(r.text), r.local) << r.name;
    // An item starting in the gap is kept, from 04:00.
    const CalEntry item(CalItem{.start = "2026-03-29T03:30:00", .end = "2026-03-29T05:00:00"});
    // The start moves to 4 * 60 = 240 and the end stays at 5 * 60 = 300, so the block is one hour
    // tall though the texts are 90 minutes apart.
    EXPECT_EQ(item.startMinute(), 240);
    EXPECT_EQ(item.endMinute(), 300);
}

TEST(CalendarLayout, EntriesReadOffsetsAndRefuseUnreadableTimes) {
    // A trailing Z means UTC; in June local time is three hours ahead, so 06:00Z is 09:00, minute
    // 540.
    const CalEntry utc(CalItem{.start = "2024-06-12T06:00:00Z", .end = "2024-06-12T07:30:00.000Z"});
    EXPECT_EQ(utc.start(), at(2024, 6, 12, 9));
    EXPECT_EQ(utc.startMinute(), 540);
    // Each end is read by its own rule: 09:00+02:00 is 07:00 UTC, so 10:00 here, while the end has
    // no offset and is 10:00 local already.
    const CalEntry offset(
        CalItem{.start = "2024-06-12T09:00:00+02:00", .end = "2024-06-12T10:00:00"});
    EXPECT_EQ(offset.start(), at(2024, 6, 12, 10));
    EXPECT_EQ(offset.last(), offset.start()); // ends when it starts
    // An end at the next midnight leaves 12 June as the last date, which keeps the entry out of
    // the band.
    const CalEntry midnight(CalItem{.start = "2024-06-12T22:00:00", .end = "2024-06-13T00:00:00"});
    EXPECT_EQ(midnight.lastDate(), QDate(2024, 6, 12));
    EXPECT_FALSE(midnight.band());

    // An empty text, a word, a thirteenth month and a time without a date are each tried as start
    // and as end, with the other side valid, so neither side can fall back to a default unnoticed.
    for (const char* bad : {"", "mâine", "2024-13-01T00:00:00Z", "12:00"}) {
        EXPECT_THROW(CalEntry(CalItem{.start = bad, .end = "2024-06-12T10:00:00Z"}), CalTimeError)
            << bad;
        EXPECT_THROW(CalEntry(CalItem{.start = "2024-06-12T10:00:00Z", .end = bad}), CalTimeError)
            << bad;
    }
}
