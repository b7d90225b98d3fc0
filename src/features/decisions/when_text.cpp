/*
 * Formats start and end times for the buttons and for sending, and splits and joins the day and
 * time of the pickers, in local time until utcText converts.
 */
#include "when_text.h"

#include <algorithm>

namespace quorvane {

QString whenText(const std::optional<QDateTime>& when) {
    if (!when || !when->isValid()) return QStringLiteral("alege");
    return when->toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString utcText(const QDateTime& when) {
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

bool presentationLive(const QString& subkind, const QString& format) {
    return subkind == QLatin1String("presentation") && format == QLatin1String("live");
}

bool presentationOnline(const QString& subkind, const QString& format) {
    return subkind == QLatin1String("presentation") && format == QLatin1String("online");
}

} // namespace quorvane

namespace quorvane {

WhenPick whenPickOf(const QDateTime& now, const std::optional<QDateTime>& initial) {
    const QDateTime localNow = now.toLocalTime();
    // Only the day is clamped, hour and minute stay as given: at 14:20 on 10 March 2025, an
    // initial 1 March 09:45 opens on 10 March with 09:45.
    const QDateTime from = initial && initial->isValid() ? initial->toLocalTime() : localNow;
    WhenPick p;
    p.first = localNow.date();
    // 63072000 seconds are 730 days of 86400 seconds.
    p.last = localNow.addSecs(63072000).date();
    p.shown = std::clamp(from.date(), p.first, p.last);
    p.time = QTime(from.time().hour(), from.time().minute());
    return p;
}

QDateTime whenOf(QDate day, QTime time) {
    return QDateTime(day, QTime(time.hour(), time.minute()), Qt::LocalTime);
}

} // namespace quorvane
