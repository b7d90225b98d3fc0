/*
 * Checks the functions that turn calendar items, times and durations into texts, colors, icons and
 * routes, without a window or a server. The tests run through tables or short lists of input and
 * expected result, and no case depends on another. The expected texts are Romanian and are
 * compared exactly, with their dashes and spaces.
 */
#include "features/calendar/cal_route.h"
#include "features/calendar/calendar_style.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
// One minute in milliseconds, the unit calDuration takes.
constexpr qint64 kMin = 60 * 1000;
} // namespace

// Durations are cut off, not rounded, so 59 seconds are 0 min. From one day on the minutes are
// dropped, and the hours too when they are zero: 25 h 30 min gives "1 zi 1 h", and 2 days and 5
// minutes give "2 zile".
TEST(CalendarStyle, Durations) {
    const std::vector<std::pair<qint64, const char*>> rows{
        {0, "0 min"},
        {59 * 1000, "0 min"},
        {90 * kMin, "1 h 30 min"},
        {24 * 60 * kMin, "1 zi"},
        {(25 * 60 + 30) * kMin, "1 zi 1 h"},
        {26 * 60 * kMin, "1 zi 2 h"},
        {(2 * 24 * 60 + 5) * kMin, "2 zile"},
        {45 * kMin, "45 min"},
    };
    for (const auto& [ms, expected] : rows)
        EXPECT_EQ(calDuration(ms), expected) << ms;
}

// The last day named is the first plus days minus one, so seven days from 2 March end on 8 March.
// A month shared by both ends is written once, and a single day gets its weekday. Wide titles
// carry the year; narrow ones do so just when the period runs into another year, and then both
// ends have it.
TEST(CalendarStyle, PeriodTitles) {
    struct Row {
        const char* name;
        QDateTime first;
        int days;
        bool wide;
        const char* title;
    };
    // Where European summer time applies, the clocks go forward on 31 March 2024, so the last week
    // in the table is an hour short of seven times 24 hours. Its title must still end on the 31st.
    const std::vector<Row> rows{
        {"week within a month", at(2026, 3, 2), 7, false, "2 – 8 mar"},
        {"the same, wide", at(2026, 3, 2), 7, true, "2 – 8 mar 2026"},
        {"across two months", at(2024, 4, 29), 7, false, "29 apr – 5 mai"},
        {"across two years", at(2024, 12, 30), 7, false, "30 dec 2024 – 5 ian 2025"},
        {"across two years, wide", at(2024, 12, 30), 7, true, "30 dec 2024 – 5 ian 2025"},
        {"one day", at(2024, 6, 16), 1, false, "Du 16 iun"},
        {"one day, wide", at(2024, 6, 15), 1, true, "Sâ 15 iun 2024"},
        {"week over the spring change", at(2024, 3, 25), 7, false, "25 – 31 mar"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(calTitle(row.first, row.days, row.wide), row.title) << row.name;
}

// A range within one day names the day once, before the hours. One that passes midnight names the
// day at both ends, even if it lasts three hours as here.
TEST(CalendarStyle, HoursDaysAndRanges) {
    EXPECT_EQ(calHour(at(2024, 6, 3, 7, 5)), "07:05");
    EXPECT_EQ(calDay(at(2024, 6, 3, 7, 5)), "Lu 3 iun 2024");
    EXPECT_EQ(calRange(at(2024, 6, 3, 9), at(2024, 6, 3, 10, 30)), "Lu 3 iun 2024, 09:00 – 10:30");
    EXPECT_EQ(calRange(at(2024, 6, 3, 22), at(2024, 6, 4, 1)),
              "Lu 3 iun 2024 22:00 – Ma 4 iun 2024 01:00");
}

TEST(CalendarStyle, ItemsByKindAndState) {
    struct Row {
        const char* name;
        CalItem item;
        QString label;
        quint32 color;
        CalIcon icon;
        QString kindText;
        QString route;
    };
    // Fills in the common fields and lets shape change them; shape is auto because each lambda has
    // a type of its own. The slash in the ref and the space in the group id are there to be
    // escaped, as a raw slash would add a segment to the route.
    const auto item = [](CalKind kind, auto shape) {
        CalItem c{.kind = kind, .ref = "r/1", .groupId = "g 1", .titlu = "Buget"};
        shape(c);
        return c;
    };
    const auto none = [](CalItem&) {};
    // Unset fields count too: propus false gives the same as propus unset, and a vote without a
    // status the same as one in drafting. Votes are green while open or on paragraphs and
    // otherwise grey. An appointment answered with no turns grey but keeps its text, icon and
    // route.
    const std::vector<Row> rows{
        {"event", item(CalKind::event, none), "Buget", CalColors::indigo, CalIcon::event,
         "Eveniment", "/evenimente/r%2F1"},
        {"proposed event", item(CalKind::event, [](CalItem& c) { c.propus = true; }), "Buget",
         CalColors::amber, CalIcon::event, "Eveniment propus", "/evenimente/r%2F1"},
        {"event not proposed", item(CalKind::event, [](CalItem& c) { c.propus = false; }), "Buget",
         CalColors::indigo, CalIcon::event, "Eveniment", "/evenimente/r%2F1"},
        {"event live in the app", item(CalKind::event, [](CalItem& c) { c.liveApp = true; }),
         "Buget", CalColors::indigo, CalIcon::sensors, "Eveniment · live în aplicație",
         "/evenimente/r%2F1"},
        {"live on now", item(CalKind::live, [](CalItem& c) { c.acum = true; }), "Buget",
         CalColors::red, CalIcon::sensors, "Live acum", "/live/r%2F1"},
        {"live", item(CalKind::live, none), "Buget", CalColors::red, CalIcon::sensors, "Live",
         "/live/r%2F1"},
        {"vote on paragraphs",
         item(CalKind::vote, [](CalItem& c) { c.status = DecisionStatus::paragraphs; }),
         "Vot pe paragrafe: Buget", CalColors::green, CalIcon::howToVote, "Vot · Vot pe paragrafe",
         "/groups/g%201/votes/r%2F1"},
        {"vote open", item(CalKind::vote, [](CalItem& c) { c.status = DecisionStatus::open; }),
         "Vot: Buget", CalColors::green, CalIcon::howToVote, "Vot în curs",
         "/groups/g%201/votes/r%2F1"},
        {"vote passed", item(CalKind::vote, [](CalItem& c) { c.status = DecisionStatus::passed; }),
         "A trecut: Buget", CalColors::grey, CalIcon::howToVote, "Vot · A trecut",
         "/groups/g%201/votes/r%2F1"},
        {"vote without a phase", item(CalKind::vote, none), "Vot: Buget", CalColors::grey,
         CalIcon::howToVote, "Vot · Vot", "/groups/g%201/votes/r%2F1"},
        {"vote in drafting",
         item(CalKind::vote, [](CalItem& c) { c.status = DecisionStatus::drafting; }), "Vot: Buget",
         CalColors::grey, CalIcon::howToVote, "Vot · Vot", "/groups/g%201/votes/r%2F1"},
        {"appointment, invited, no answer", item(CalKind::prog, none), "Buget", CalColors::teal,
         CalIcon::eventAvailable, "Eveniment programat · ești invitat",
         "/calendar/programari/r%2F1"},
        {"own live appointment",
         item(CalKind::prog,
              [](CalItem& c) {
                  // Two fields act together here: liveApp changes the icon and the first half of
                  // the kind text, mine the second half.
                  c.liveApp = true;
                  c.mine = true;
              }),
         "Buget", CalColors::teal, CalIcon::sensors, "Live programat · al tău",
         "/calendar/programari/r%2F1"},
        {"appointment answered no",
         item(CalKind::prog, [](CalItem& c) { c.raspuns = ProgRaspuns::nu; }), "Buget",
         CalColors::grey, CalIcon::eventAvailable, "Eveniment programat · ești invitat",
         "/calendar/programari/r%2F1"},
        {"unknown kind", item(CalKind::unknown, none), "Buget", CalColors::grey, CalIcon::circle,
         "", "/groups/g%201/votes/r%2F1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(calLabel(row.item), row.label) << row.name;
        EXPECT_EQ(calColor(row.item), row.color) << row.name;
        EXPECT_EQ(calIcon(row.item), row.icon) << row.name;
        EXPECT_EQ(calKindText(row.item), row.kindText) << row.name;
        EXPECT_EQ(calRoute(row.item), row.route) << row.name;
    }
}
