/*
 * Parses an ISO 8601 text and prints its day, moving it to the zone only when the text carries an
 * offset.
 */
#include "doc_date.h"

#include <QDateTime>

namespace quorvane {

QString docDate(const QString& iso, const QTimeZone& zone) {
    const QString text = iso.trimmed();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) return {};
    // In a zone two hours ahead of UTC, "2025-03-04T23:30:00Z" gives 05.03.2025.
    const QDate day =
        moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toTimeZone(zone).date();
    if (!day.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

} // namespace quorvane
