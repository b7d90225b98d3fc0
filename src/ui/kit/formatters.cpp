/*
 * Turns counts and second totals into short display text.
 */
#include "formatters.h"

namespace quorvane {

QString fmtCount(qint64 n) {
    if (n >= 1'000'000) return QString::number(double(n) / 1'000'000.0, 'f', 1) + u'M';
    if (n >= 1'000) return QString::number(double(n) / 1'000.0, 'f', 1) + u'K';
    return QString::number(n);
}

namespace {
// The remainder that is never negative, as a clock counts.
qint64 clockMod(qint64 a, qint64 b) {
    // C++ remainders take the sign of a, so -5 % 60 is -5; adding b makes it 55.
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}
QString twoDigits(qint64 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QString fmtDuration(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = clockMod(seconds, 3600) / 60;
    const qint64 secs = clockMod(seconds, 60);
    // From one hour on the seconds are dropped, and hours never roll into days: 90000 gives "25h
    // 00m".
    if (hours > 0) return QString::number(hours) + QStringLiteral("h ") + twoDigits(minutes) + u'm';
    return twoDigits(minutes) + QStringLiteral("m ") + twoDigits(secs) + u's';
}

} // namespace quorvane
