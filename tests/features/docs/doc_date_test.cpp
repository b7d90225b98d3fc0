/*
 * Checks that docDate turns an ISO date text into a dd.MM.yyyy label for the day it falls on in
 * the given zone, or into an empty label when the text is not a real date.
 */
#include "features/docs/doc_date.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

struct DateRow {
    const char* name;
    const char* text;
    int offsetHours; // of the zone the label is written in
    const char* label;
};

} // namespace

TEST(DocDate, DayMonthAndYearOfTheMomentInTheZone) {
    // Only texts with Z or an offset are shifted: 01:00 at +02:00 is 23:00 UTC on the day before,
    // giving 04.03.2026. A text without an offset, or a date alone, keeps its written day in
    // whatever zone is passed.
    const std::vector<DateRow> rows{
        {"UTC at noon", "2026-03-05T12:00:00Z", 0, "05.03.2026"},
        {"late evening UTC is the next day east", "2026-03-05T22:30:00Z", 3, "06.03.2026"},
        {"early UTC is the day before west", "2026-03-05T01:00:00Z", -5, "04.03.2026"},
        {"milliseconds, over the new year", "2026-12-31T23:30:00.250Z", 2, "01.01.2027"},
        {"an offset in the text", "2026-03-05T01:00:00+02:00", 0, "04.03.2026"},
        {"no offset: already local", "2026-03-05T23:30:00", 5, "05.03.2026"},
        {"a date alone", "2026-03-05", -8, "05.03.2026"},
        {"a year of three digits stays unpadded", "0999-01-02T12:00:00Z", 0, "02.01.999"},
        {"empty", "", 0, ""},
        {"words", "ieri", 0, ""},
        {"a month 13", "2026-13-01T00:00:00Z", 0, ""},
        {"30 February", "2026-02-30T00:00:00Z", 0, ""},
        {"a time alone", "12:00:00", 0, ""},
    };
    for (const DateRow& row : rows)
        EXPECT_EQ(docDate(QString::fromUtf8(row.text), QTimeZone(row.offsetHours * 3600)),
                  QString::fromUtf8(row.label))
            << row.name;
}
