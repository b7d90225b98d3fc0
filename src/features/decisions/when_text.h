#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

// The start and end buttons' text: "DD.MM.YYYY HH:MM" in local time, or
// "alege" when nothing is chosen.
QString whenText(const std::optional<QDateTime>& when);

// How a start or end travels: UTC, ISO 8601 with milliseconds and "Z"
// ("2025-03-01T17:00:00.000Z").
QString utcText(const QDateTime& when);

bool presentationLive(const QString& subkind, const QString& format);
bool presentationOnline(const QString& subkind, const QString& format);

} // namespace quorvane

namespace quorvane {

// What the date and time pickers open on: no day before today, none later than
// 730 days from now, the given moment (or now) shown first.
struct WhenPick {
    QDate first;
    QDate shown;
    QDate last;
    QTime time; // hour and minute
};
WhenPick whenPickOf(const QDateTime& now, const std::optional<QDateTime>& initial);

// The chosen day at the chosen hour and minute, local time, seconds zero.
QDateTime whenOf(QDate day, QTime time);

} // namespace quorvane
