/*
 * Decides whether a row passes the search text and the period, two independent tests that both
 * work on local dates.
 */
#include "process_filter.h"

#include <array>

namespace quorvane {

QString romanianMonth(int month) {
    static const std::array<const char*, 12> names = {
        "ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
        "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
    if (month < 1 || month > 12) return {};
    return QString::fromUtf8(names[std::size_t(month - 1)]);
}

bool ProcessFilter::hit(const QString& text, const std::optional<QDateTime>& date) const {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    QString hay = text + QLatin1Char(' ');
    if (date && date->isValid()) {
        // The local day counts: an instant late on 31 May in UTC may already be June here.
        const QDate day = date->toLocalTime().date();
        hay += romanianMonth(day.month()) + QLatin1Char(' ') + QString::number(day.year());
    }
    // One substring test over text and date, so a query may also span the two.
    return hay.toLower().contains(q);
}

bool ProcessFilter::inPeriod(const std::optional<QDateTime>& date) const {
    if (!date || !date->isValid()) return true;
    if (year) return date->toLocalTime().date().year() == *year;
    // 31536000 seconds are 365 days of 86400. There is no upper bound, so a future date passes
    // too.
    const QDateTime from = (now.isValid() ? now : QDateTime::currentDateTime()).addSecs(-31536000);
    return *date > from;
}

} // namespace quorvane
