/*
 * Checks how ISO date strings become a day text and how they compare with the present moment, with
 * the local zone fixed by the fixture. The first table holds fixed inputs with their exact texts.
 * The second builds most of its inputs from the running clock, so its margins are a minute or
 * more.
 */
#include "features/gog/gog_dates.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include "time_zone.h"

using namespace quorvane;

namespace {

// Runs the cases on a device two hours ahead of UTC.
class GogDatesTest : public ::testing::Test {
protected:
    // In this POSIX form the sign counts hours west of Greenwich, so "UTC-2" is two hours ahead
    // and 22:30Z becomes 00:30 on the next day.
    test::ScopedTimeZone m_zone{"UTC-2"};
};

QString isoFromNow(qint64 seconds) {
    return QDateTime::currentDateTimeUtc().addSecs(seconds).toString(Qt::ISODate);
}

} // namespace

TEST_F(GogDatesTest, DayIsTheLocalCalendarDay) {
    struct Row {
        QString text;
        QString day;
    };
    const std::vector<Row> rows{
        {"2025-01-31T22:30:00Z", "01.02.2025"},      // crosses midnight in local time
        {"2025-01-31T21:59:59.500Z", "31.01.2025"},  // fraction of a second
        {"2025-01-31T23:30:00+03:00", "31.01.2025"}, // own offset, 22:30 local
        {"2025-03-05T08:00:00", "05.03.2025"},       // no offset: already local
        {"2025-03-05", "05.03.2025"},
        {"0999-12-31T12:00:00Z", "31.12.999"}, // the year as it is
        {"", ""},
        {"mâine", "mâine"},
        {"2025-02-30", "2025-02-30"},
    };
    // Text that is no real date, such as 30 February, must come back unchanged.
    for (const auto& row : rows)
        EXPECT_EQ(gogDay(row.text), row.day) << row.text.toStdString();
}

TEST_F(GogDatesTest, ReachedComparesWithNow) {
    struct Row {
        std::optional<QString> text;
        bool reached;
    };
    // An absent, empty or unreadable date counts as reached. In the last row 12:00Z plus an hour
    // is written 08:00-05:00, which would look past if the offset were dropped.
    const std::vector<Row> rows{
        {std::nullopt, true},
        {QString(), true},
        {QStringLiteral("curând"), true},
        {isoFromNow(-60), true},
        {isoFromNow(60), false},
        {QDateTime::currentDateTime().addSecs(120).toString("yyyy-MM-ddTHH:mm:ss"), false},
        {QDateTime::currentDateTimeUtc().addSecs(3600).toOffsetFromUtc(-5 * 3600).toString(
             Qt::ISODate),
         false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(gogReached(row.text), row.reached) << row.text.value_or("<none>").toStdString();
}
