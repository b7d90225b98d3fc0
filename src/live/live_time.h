#pragma once

#include "core/live_records.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace quorvane {

// Short Romanian texts for when a live started, how long it ran and at what
// time, in the device's local time (a test passes its own zone and clock).
class LiveTime final {
public:
    // "<m> min" under an hour, else "<h> h <m> min"; truncated, never rounded.
    static QString length(qint64 seconds);
    static QString hm(const QDateTime& time, const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QString day(const QDateTime& time, const QDateTime& now,
                       const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QString since(const LiveInfo& live,
                         const QDateTime& now = QDateTime::currentDateTimeUtc(),
                         const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QString span(const LiveInfo& live,
                        const QDateTime& now = QDateTime::currentDateTimeUtc(),
                        const QTimeZone& zone = QTimeZone::systemTimeZone());
};

} // namespace quorvane
