/*
 * Turns start and end times into short display texts: length, hm and day each format one piece,
 * and since and span join them, with span handing over to since while there is no end time.
 */
#include "live_time.h"

namespace quorvane {

QString LiveTime::length(qint64 seconds) {
    // Truncation toward zero: a start in the future (clock skew) stays in minutes.
    const qint64 minutes = seconds / 60;
    // 3599 seconds give "59 min", 3600 give "1 h 0 min".
    if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

QString LiveTime::hm(const QDateTime& time, const QTimeZone& zone) {
    return time.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
}

QString LiveTime::day(const QDateTime& time, const QDateTime& now, const QTimeZone& zone) {
    // Both instants move to the same zone before their dates are compared, so "azi" changes at
    // that zone's midnight.
    const QDate d = time.toTimeZone(zone).date();
    if (d == now.toTimeZone(zone).date()) return QStringLiteral("azi");
    return d.toString(QStringLiteral("dd.MM"));
}

QString LiveTime::since(const LiveInfo& live, const QDateTime& now, const QTimeZone& zone) {
    // Without a start the text is empty, and the dereference below relies on this check.
    if (!live.startedAt) return {};
    const QDateTime& start = *live.startedAt;
    return day(start, now, zone) + ' ' + hm(start, zone) + QStringLiteral(" · de ") +
           length(start.secsTo(now));
}

QString LiveTime::span(const LiveInfo& live, const QDateTime& now, const QTimeZone& zone) {
    if (!live.startedAt) return {};
    if (!live.endedAt) return since(live, now, zone);
    const QDateTime& start = *live.startedAt;
    const QDateTime& end = *live.endedAt;
    return hm(start, zone) + QStringLiteral("–") + hm(end, zone) + QStringLiteral(" · ") +
           length(start.secsTo(end));
}

} // namespace quorvane
