/*
 * Places calendar entries on a day grid and in a band of multi-day lanes. Both layouts filter the
 * entries, sort them by where they begin and give each the first free column or lane, so the
 * result depends on that sort. The places hold pointers into the caller's vector, which must
 * outlive them and not be resized meanwhile.
 */
#include "cal_layout.h"

#include <algorithm>

namespace quorvane {

QDateTime midnightOf(const QDateTime& t) {
    return QDateTime(t.date(), QTime(0, 0));
}

QDateTime addDays(const QDateTime& t, int n) {
    return QDateTime(t.date().addDays(n), QTime(0, 0));
}

QDateTime weekStart(const QDateTime& t) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday (4) moves back 3 days and a
    // Monday stays.
    return addDays(t, 1 - t.date().dayOfWeek());
}

int daysBetween(const QDate& a, const QDate& b) {
    return int(a.daysTo(b));
}

int daysBetween(const QDateTime& a, const QDateTime& b) {
    return daysBetween(a.date(), b.date());
}

std::vector<TimedPlace> layoutDay(const std::vector<CalEntry>& entries, const QDateTime& day) {
    constexpr int kMin = CalLayout::kMinMinutes;
    constexpr int kDay = CalLayout::kDayMinutes;
    const QDate date = day.date();
    std::vector<TimedPlace> places;
    for (const CalEntry& e : entries) {
        if (e.band() || e.startDate() != date) continue;
        // Minutes by the clock, so a day of 23 or 25 hours keeps every block
        // where its hours are written.
        const int s = e.startMinute();
        int b = e.endMinute();
        // Short items are stretched to the minimum height, but not past midnight. An item from
        // 23:50 to 23:55 has s = 1430, so b goes to 1450 and is cut to 1440; the 10 minutes left
        // are too few, and top moves up to 1420.
        b = std::min(std::max(b, s + kMin), kDay);
        const int top = b - s >= kMin ? s : b - kMin;
        places.push_back(TimedPlace{&e, top, b, 0, 1});
    }
    // On equal starts the longer block comes first and so takes the column further left.
    std::sort(places.begin(), places.end(), [](const TimedPlace& x, const TimedPlace& y) {
        if (x.top != y.top) return x.top < y.top;
        return x.bottom - x.top > y.bottom - y.top;
    });

    int clusterEnd = -1;
    std::vector<int> columnEnds;
    std::size_t clusterFrom = 0;
    // Gives every place of the finished cluster the number of columns it used, then starts the
    // next cluster with none.
    const auto close = [&](std::size_t upTo) {
        for (std::size_t i = clusterFrom; i < upTo; ++i)
            places[i].cols = int(columnEnds.size());
        columnEnds.clear();
        clusterFrom = upTo;
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
        TimedPlace& p = places[i];
        // A block that begins at or after the latest end so far overlaps nothing before it, so the
        // cluster ends here.
        if (p.top >= clusterEnd) close(i);
        std::size_t c = 0;
        // A column is free once its last block has ended; touching is no overlap. With 9:00-10:00,
        // 9:30-11:00 and 10:00-10:30 the third block reuses column 0, and all three get cols = 2.
        while (c < columnEnds.size() && columnEnds[c] > p.top)
            ++c;
        if (c == columnEnds.size())
            columnEnds.push_back(p.bottom);
        else
            columnEnds[c] = p.bottom;
        p.col = int(c);
        clusterEnd = std::max(clusterEnd, p.bottom);
    }
    // No later block closes the last cluster, so it is done here.
    close(places.size());
    return places;
}

std::vector<BandPlace> layoutBand(const std::vector<CalEntry>& entries, const QDateTime& first,
                                  int days) {
    const QDate date = first.date();
    std::vector<BandPlace> places;
    for (const CalEntry& e : entries) {
        if (!e.band()) continue;
        const int s = daysBetween(date, e.startDate());
        const int last = daysBetween(date, e.lastDate());
        if (last < 0 || s > days - 1) continue;
        // Clipped to the visible columns: in a week, an entry from day -2 to day 1 covers columns
        // 0 to 1.
        places.push_back(BandPlace{&e, std::max(s, 0), std::min(last, days - 1), 0});
    }
    std::sort(places.begin(), places.end(), [](const BandPlace& x, const BandPlace& y) {
        if (x.from != y.from) return x.from < y.from;
        return x.to - x.from > y.to - y.from;
    });
    std::vector<int> laneEnds;
    for (BandPlace& p : places) {
        std::size_t lane = 0;
        // Lane ends are the last column covered, not the one after it, so an entry starting in
        // that same column needs another lane.
        while (lane < laneEnds.size() && laneEnds[lane] >= p.from)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(p.to);
        else
            laneEnds[lane] = p.to;
        p.row = int(lane);
    }
    return places;
}

} // namespace quorvane
