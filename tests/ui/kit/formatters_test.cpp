/*
 * Feeds numbers to the count and duration formatters and compares the text, with rows chosen
 * around the points where the unit changes.
 */
#include "ui/kit/formatters.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

struct Row {
    qint64 in;
    const char* out;
};

// 999999 is below a million, so it stays in K, and 999.999 rounds to "1000.0K".
TEST(FmtCount, UnitIsChosenByTheValueNotByTheRoundedText) {
    const Row rows[] = {
        {0, "0"},          {999, "999"},          {-5000, "-5000"},  {1000, "1.0K"},
        {15360, "15.4K"},  {999999, "1000.0K"},   {1000000, "1.0M"}, {2500000, "2.5M"},
        {1049999, "1.0M"}, {123456789, "123.5M"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(fmtCount(r.in), QString::fromUtf8(r.out)) << r.in;
}

// 7322 is 2 h, 2 min and 2 s; the seconds are dropped. Hours do not roll over into days.
TEST(FmtDuration, MinutesAndSecondsBelowAnHourThenHoursAndMinutes) {
    const Row rows[] = {
        {0, "00m 00s"},
        {59, "00m 59s"},
        {61, "01m 01s"},
        {3599, "59m 59s"},
        {3600, "1h 00m"},
        {3661, "1h 01m"},
        {7322, "2h 02m"},
        {90000, "25h 00m"},
        // A negative count keeps clock remainders: never a negative minute or second.
        {-1, "59m 59s"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(fmtDuration(r.in), QString::fromUtf8(r.out)) << r.in;
}

} // namespace
