#pragma once

// How items, dates and durations read and look on the calendar: labels,
// colours, icons and the texts of hours, days, ranges and periods.

#include "cal_item.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

// The icon an item shows; the screens draw it.
enum class CalIcon { sensors, event, howToVote, eventAvailable, circle };

struct CalColors {
    static constexpr quint32 amber = 0xFFF59E0B;
    static constexpr quint32 indigo = 0xFF6366F1;
    static constexpr quint32 red = 0xFFEF4444;
    static constexpr quint32 green = 0xFF22C55E;
    static constexpr quint32 teal = 0xFF0D9488;
    static constexpr quint32 grey = 0xFF667085;
};

QString calPhase(std::optional<DecisionStatus> status);
QString calLabel(const CalItem& item);
quint32 calColor(const CalItem& item); // opaque ARGB
CalIcon calIcon(const CalItem& item);
QString calKindText(const CalItem& item);

// Weekday abbreviation, Monday 1 to Sunday 7.
QString calWeekday(int dayOfWeek);
// Month abbreviation, January 1 to December 12.
QString calMonth(int month);

QString calHour(const QDateTime& t);
QString calDay(const QDateTime& t);
QString calRange(const QDateTime& a, const QDateTime& b);
QString calDuration(qint64 ms);
QString calTitle(const QDateTime& first, int days, bool wide);

// The answer line of the item sheet; "" for an answer without a name.
QString calAnswerText(ProgRaspuns raspuns);

} // namespace quorvane
