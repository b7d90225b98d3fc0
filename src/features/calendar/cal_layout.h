#pragma once

// Where every item of a period sits: the grid items of one day with the
// minutes their block covers and the column they share with overlapping
// items, and the band items with the day columns and lane they run on. Pure
// functions over the period's entries; all times local, days by calendar date.

#include "cal_entry.h"

#include <QDateTime>
#include <vector>

namespace quorvane {

// One grid item within its day. `entry` points into the caller's list.
struct TimedPlace {
    const CalEntry* entry = nullptr;
    int top = 0;     // minute the block begins, 0 to 1420
    int bottom = 20; // minute it ends, 20 to 1440, at least top + 20
    int col = 0;
    int cols = 1; // columns of the item's cluster
};

// One band item. `entry` points into the caller's list.
struct BandPlace {
    const CalEntry* entry = nullptr;
    int from = 0; // first day column covered
    int to = 0;   // last day column covered
    int row = 0;  // lane
};

struct CalLayout {
    static constexpr int kMinMinutes = 20;
    static constexpr int kDayMinutes = 1440;
};

// The midnight of the Monday of the week that holds t.
QDateTime weekStart(const QDateTime& t);
// Calendar days from a's date to b's date (negative when b's comes first).
int daysBetween(const QDateTime& a, const QDateTime& b);
int daysBetween(const QDate& a, const QDate& b);
// The local midnight of the day n calendar days after t's date.
QDateTime addDays(const QDateTime& t, int n);
QDateTime midnightOf(const QDateTime& t);

std::vector<TimedPlace> layoutDay(const std::vector<CalEntry>& entries, const QDateTime& day);
std::vector<BandPlace> layoutBand(const std::vector<CalEntry>& entries, const QDateTime& first,
                                  int days);

} // namespace quorvane
