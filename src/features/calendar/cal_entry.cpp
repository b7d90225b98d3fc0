#include "cal_entry.h"

#include <QTimeZone>

namespace quorvane {

namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// A local date and time that the clocks skipped (the spring change) names no
// instant; it stands for the first instant after the gap, the minute the
// clocks jumped to. Texts with an offset or a "Z" never fall in a gap.
QDateTime afterGap(const QString& text) {
    const qsizetype split = text.indexOf(u'T');
    if (split < 0) return {};
    const QString clock = text.mid(split + 1);
    if (clock.contains(u'Z') || clock.contains(u'z') || clock.contains(u'+') ||
        clock.contains(u'-'))
        return {};
    const QDate date = QDate::fromString(text.left(split), Qt::ISODate);
    const QTime time = QTime::fromString(clock, Qt::ISODateWithMs);
    if (!date.isValid() || !time.isValid()) return {};
    // Gaps start and end on whole minutes and last at most a day.
    const QDateTime wall(date, QTime(time.hour(), time.minute()), QTimeZone::utc());
    for (int minute = 1; minute <= 25 * 60; ++minute) {
        const QDateTime next = wall.addSecs(60LL * minute);
        const QDateTime local(next.date(), next.time());
        if (local.isValid()) return local;
    }
    return {};
}

QDateTime readTime(const QString& text) {
    QDateTime t = CalEntry::parseLocal(text);
    if (!t.isValid())
        throw CalTimeError(QStringLiteral("Dată și oră de neînțeles: „%1”").arg(text));
    return t;
}
} // namespace

QDateTime CalEntry::parseLocal(const QString& text) {
    const QString trimmed = text.trimmed();
    QDateTime t = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!t.isValid()) t = afterGap(trimmed);
    if (!t.isValid()) return {};
    return t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
}

qint64 CalEntry::wallMs(const QDateTime& t) {
    return QDateTime(t.date(), t.time(), QTimeZone::utc()).toMSecsSinceEpoch();
}

CalEntry::CalEntry(CalItem item)
    : m_item(std::move(item)), m_start(readTime(m_item.start)), m_end(readTime(m_item.end)) {
    const bool ends = m_end > m_start;
    m_last = ends ? m_end.addMSecs(-1) : m_start;
    m_startDate = m_start.date();
    m_lastDate = m_last.date();
    const QTime st = m_start.time();
    m_startMinute = st.hour() * 60 + st.minute();
    const qint64 midnightWall =
        QDateTime(m_startDate, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 endWall = wallMs(m_end);
    m_endMinute =
        ends ? int(qBound<qint64>(-1, (endWall - midnightWall) / 60000, 1LL << 30)) : m_startMinute;
    m_band = (ends && endWall - wallMs(m_start) >= kDayMs) || m_startDate != m_lastDate;
}

} // namespace quorvane
