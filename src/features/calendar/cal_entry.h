#pragma once

#include "cal_item.h"

#include "core/failure.h"

#include <QDate>
#include <QDateTime>

namespace quorvane {

// A start or end of an item that is no readable date and time.
class CalTimeError final : public Failure {
public:
    using Failure::Failure;
};

// An item with its times read and turned into local time. The dates and
// wall-clock figures the layout asks for on every build are worked out once.
class CalEntry {
public:
    // Throws CalTimeError when the start or the end cannot be read.
    explicit CalEntry(CalItem item);

    const CalItem& item() const { return m_item; }
    const QDateTime& start() const { return m_start; }
    const QDateTime& end() const { return m_end; }
    // The last instant the item covers: just before its end, or its start when
    // it ends no later than it starts; an item ending at a midnight belongs to
    // the day before.
    const QDateTime& last() const { return m_last; }
    // Whether it runs in the band above the grid: a day or more of wall-clock
    // time, or over more than one date.
    bool band() const { return m_band; }

    QDate startDate() const { return m_startDate; }
    QDate lastDate() const { return m_lastDate; }
    // Minute of the day of the start, by the clock (0 to 1439).
    int startMinute() const { return m_startMinute; }
    // The end by the clock, in minutes from the midnight of the start's date;
    // the start minute when the item ends no later than it starts.
    int endMinute() const { return m_endMinute; }

    // A local date and time read as if it were UTC: differences of two are
    // wall-clock spans, whatever the clocks did in between.
    static qint64 wallMs(const QDateTime& t);
    // Reads an ISO 8601 text as local time; invalid when it is none. A time
    // without an offset that the clocks skipped reads as the first instant
    // after the gap.
    static QDateTime parseLocal(const QString& text);

private:
    CalItem m_item;
    QDateTime m_start;
    QDateTime m_end;
    QDateTime m_last;
    QDate m_startDate;
    QDate m_lastDate;
    int m_startMinute = 0;
    int m_endMinute = 0;
    bool m_band = false;
};

} // namespace quorvane
