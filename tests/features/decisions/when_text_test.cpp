/*
 * Checks the conversions around choosing a moment: the text on the button, the UTC text put on the
 * wire, the limits and opening values of the date and time pickers, and the joining of a picked
 * day and time. Users see and pick local time to the minute, while the wire carries UTC with
 * milliseconds. The last test covers the two small predicates that recognise live and online
 * presentations.
 */
#include "features/decisions/when_text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Builds a moment in the device's own zone, so expectations made with it hold on a machine in
// another zone.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

TEST(WhenTextTest, ButtonAndWireTexts) {
    struct Row {
        const char* name;
        std::optional<QDateTime> when;
        QString button;
    };
    // A default QDateTime is present but invalid, so testing the optional alone would not be
    // enough to choose "alege".
    const std::vector<Row> rows = {
        {"nothing chosen", std::nullopt, "alege"},
        {"an invalid moment counts as nothing", QDateTime(), "alege"},
        {"leading zeros everywhere", local(2026, 3, 5, 9, 7), "05.03.2026 09:07"},
        {"two-digit parts and seconds dropped", local(2026, 12, 31, 23, 59, 45),
         "31.12.2026 23:59"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(whenText(row.when), row.button);
    }
}

TEST(WhenTextTest, UtcTextsTravelWithMillisecondsAndZ) {
    struct Row {
        const char* name;
        QDateTime when;
        QString wire;
    };
    // Going to UTC may change the day and even the year: 01:30:05.040 on 1 January at +3 becomes
    // 22:30:05.040 on 31 December 2025.
    const std::vector<Row> rows = {
        {"already UTC", QDateTime(QDate(2025, 3, 1), QTime(17, 0), Qt::UTC),
         "2025-03-01T17:00:00.000Z"},
        {"an offset is folded into UTC",
         QDateTime(QDate(2025, 3, 1), QTime(19, 0), QTimeZone(2 * 3600)),
         "2025-03-01T17:00:00.000Z"},
        {"crossing midnight backwards",
         QDateTime(QDate(2026, 1, 1), QTime(1, 30, 5, 40), QTimeZone(3 * 3600)),
         "2025-12-31T22:30:05.040Z"},
        {"local time round-trips", local(2026, 7, 4, 8, 15),
         local(2026, 7, 4, 8, 15).toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utcText(row.when), row.wire);
        // QDateTime compares moments rather than zones, so the parsed UTC value equals the
        // original even when that was local or had an offset.
        EXPECT_EQ(QDateTime::fromString(row.wire, Qt::ISODateWithMs), row.when);
    }
}

TEST(WhenTextTest, PickersOpenWithinTodayAndTwoYears) {
    const QDateTime now = local(2026, 5, 10, 14, 20, 33);
    struct Row {
        const char* name;
        std::optional<QDateTime> initial;
        QDate shown;
        QTime time;
    };
    // A past moment has only its day raised to today. Its time is kept, so 8:00 is shown although
    // now is already 14:20. Seconds of now are dropped.
    const std::vector<Row> rows = {
        {"nothing given opens on now", std::nullopt, QDate(2026, 5, 10), QTime(14, 20)},
        {"the given moment (an end from the start)", local(2026, 6, 1, 9, 5), QDate(2026, 6, 1),
         QTime(9, 5)},
        {"a past moment shows no day before today", local(2025, 1, 1, 8, 0), QDate(2026, 5, 10),
         QTime(8, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const WhenPick p = whenPickOf(now, row.initial);
        EXPECT_EQ(p.first, QDate(2026, 5, 10));
        // That many seconds are 730 days, two years without a leap day.
        EXPECT_EQ(p.last, now.addSecs(63072000).date());
        EXPECT_EQ(p.shown, row.shown);
        EXPECT_EQ(p.time, row.time);
    }
    // Seconds from the picker are dropped, 9:05:59 becoming 9:05.
    EXPECT_EQ(whenOf(QDate(2026, 6, 1), QTime(9, 5, 59)), local(2026, 6, 1, 9, 5));
}

// Both arguments have to match, so a live rally is not a live presentation.
TEST(WhenTextTest, PresentationFormats) {
    EXPECT_TRUE(presentationLive("presentation", "live"));
    EXPECT_FALSE(presentationLive("presentation", "online"));
    EXPECT_FALSE(presentationLive("rally", "live"));
    EXPECT_TRUE(presentationOnline("presentation", "online"));
    EXPECT_FALSE(presentationOnline("meeting", "online"));
    EXPECT_FALSE(presentationOnline("presentation", "real"));
}
