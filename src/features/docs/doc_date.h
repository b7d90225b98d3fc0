#pragma once

#include <QString>
#include <QTimeZone>

namespace quorvane {

// The date label of the documents and decisions screens: an ISO 8601 date or
// date-time as "DD.MM.YYYY" (day and month of two digits, the year as it is)
// in `zone`, local time unless told; "" for a text that is no such date. A
// text without an offset is already local and keeps its own day.
QString docDate(const QString& iso, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace quorvane
