/*
 * Checks the short Romanian texts for a live's length, clock time, day and span against fixed
 * moments. The two helpers build the inputs, and one table pairs each text with its expected form.
 * The present moment is passed in as `now` rather than read from the machine's clock.
 */
#include "live/live_time.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A null argument leaves that time of `LiveInfo` as it was constructed, which gives the table a
// live with no start or one still running.
LiveInfo liveOf(const char* start, const char* end = nullptr) {
    LiveInfo l;
    if (start) l.startedAt = utc(start);
    if (end) l.endedAt = utc(end);
    return l;
}

} // namespace

TEST(LiveTime, Texts) {
    // Bucharest is two hours ahead of UTC in December: now is 14:00 local.
    const QTimeZone zone("Europe/Bucharest");
    ASSERT_TRUE(zone.isValid());
    const QDateTime now = utc("2026-12-27T12:00:00Z");
    struct Case {
        const char* name;
        QString got;
        const char* expected;
    };
    // Seconds are cut, not rounded: 59 * 60 + 59 gives 59 min. The day follows the zone's
    // calendar: 22:30 UTC on the 26th is 00:30 on the 27th in Bucharest, hence "azi", while 21:50
    // UTC is still 23:50 on the 26th.
    const std::vector<Case> cases{
        {"zero", LiveTime::length(0), "0 min"},
        {"59 min 59 s", LiveTime::length(59 * 60 + 59), "59 min"},
        {"61 min", LiveTime::length(61 * 60), "1 h 1 min"},
        {"120 min", LiveTime::length(120 * 60), "2 h 0 min"},
        {"a start in the future stays in minutes", LiveTime::length(-2 * 3600), "-120 min"},
        {"hour and minute in the zone", LiveTime::hm(utc("2026-12-27T07:05:00Z"), zone), "09:05"},
        {"today", LiveTime::day(utc("2026-12-26T22:30:00Z"), now, zone), "azi"},
        {"yesterday by the zone's calendar", LiveTime::day(utc("2026-12-26T21:50:00Z"), now, zone),
         "26.12"},
        {"running since this morning", LiveTime::since(liveOf("2026-12-27T08:30:00Z"), now, zone),
         "azi 10:30 · de 3 h 30 min"},
        {"still running since yesterday 23:50",
         LiveTime::since(liveOf("2026-12-26T21:50:00Z"), now, zone),
         "26.12 23:50 · de 14 h 10 min"},
        {"no start", LiveTime::since(liveOf(nullptr), now, zone), ""},
        {"no start, span", LiveTime::span(liveOf(nullptr, "2026-12-27T10:00:00Z"), now, zone), ""},
        {"span of a running live", LiveTime::span(liveOf("2026-12-27T11:15:00Z"), now, zone),
         "azi 13:15 · de 45 min"},
        {"span of an ended live",
         LiveTime::span(liveOf("2026-12-27T08:00:00Z", "2026-12-27T09:20:30Z"), now, zone),
         "10:00–11:20 · 1 h 20 min"},
        {"clock skew", LiveTime::since(liveOf("2026-12-27T12:10:00Z"), now, zone),
         "azi 14:10 · de -10 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.name;
}
