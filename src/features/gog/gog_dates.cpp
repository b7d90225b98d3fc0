/*
 * Parses ISO 8601 texts for display and for deadline checks, with unreadable input mapped to a
 * usable answer instead of an error.
 */
#include "gog_dates.h"

#include <QDateTime>

namespace quorvane {

namespace {
QDateTime parseInstant(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}
} // namespace

QString gogDay(const QString& text) {
    const QDateTime at = parseInstant(text);
    if (!at.isValid()) return text;
    // The day depends on the device's zone: 2024-03-05T23:30:00Z at UTC+2 gives 06.03.2024.
    const QDate day = at.toLocalTime().date();
    return QStringLiteral("%1.%2.%3")
        .arg(day.day(), 2, 10, QChar('0'))
        .arg(day.month(), 2, 10, QChar('0'))
        .arg(day.year());
}

bool gogReached(const std::optional<QString>& text) {
    if (!text) return true;
    const QDateTime at = parseInstant(*text);
    if (!at.isValid()) return true;
    // QDateTime compares instants, so differing offsets do not matter.
    return QDateTime::currentDateTimeUtc() >= at;
}

} // namespace quorvane
