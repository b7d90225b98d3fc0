/*
 * Checks the rules behind the vote periods without any widgets: how server parameters become day
 * ranges, which day a range shows, and which settings reach the request body. Ranges come from
 * VoteBounds::fromParams after the parameters are loaded. Picked values live in VoteSettings as
 * optional fields, and writeTo leaves the empty ones out, apart from the count mode at supergroup
 * level.
 */
#include "features/decisions/vote_settings.h"
#include "features/params/params_service.h"
#include "platform_fixture.h"
#include "run_task.h"

using namespace quorvane;
using namespace quorvane::test;

using VoteBoundsTest = PlatformFixture;

TEST_F(VoteBoundsTest, RangesFromParameters) {
    struct Row {
        const char* name;
        Json params;
        // Each range is written as low, high, shown.
        DayRange support, present, vote;
    };
    // Support and vote start at 1 and show their longest period, so initiativeDays 10 gives {1,
    // 10, 10}. Presentation instead shows its minimum, so presentDays 1 with a maximum of 4 gives
    // {1, 4, 1}. When the minimum is 5 and the maximum 3, the minimum wins and both ends become 5.
    const std::vector<Row> rows = {
        {"no parameter gives the defaults", Json::object(), {1, 7, 7}, {2, 3, 2}, {1, 5, 5}},
        {"server values",
         Json{{"vote.initiativeDays", 10},
              {"vote.presentDays", 1},
              {"vote.presentDaysMax", 4},
              {"vote.voteDays", 1}},
         {1, 10, 10},
         {1, 4, 1},
         {1, 1, 1}},
        {"presentation minimum above maximum narrows to the minimum",
         Json{{"vote.presentDays", 5}, {"vote.presentDaysMax", 3}},
         {1, 7, 7},
         {5, 5, 5},
         {1, 5, 5}},
        {"longest periods below 1 become 1",
         Json{{"vote.initiativeDays", 0},
              {"vote.voteDays", -3},
              {"vote.presentDays", 0},
              {"vote.presentDaysMax", 0}},
         {1, 1, 1},
         {1, 1, 1},
         {1, 1, 1}},
        {"a text parameter reads as missing",
         Json{{"vote.voteDays", "multe"}},
         {1, 7, 7},
         {2, 3, 2},
         {1, 5, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform.params = row.params;
        // A new service for each row, loaded after platform.params is set, keeps values of the
        // previous row from leaking into this one.
        ParamsService params(*session);
        run(params.load());
        const VoteBounds b = VoteBounds::fromParams(params);
        for (const auto& [got, want] :
             {std::pair{b.support, row.support}, std::pair{b.present, row.present},
              std::pair{b.vote, row.vote}}) {
            EXPECT_EQ(got.low, want.low);
            EXPECT_EQ(got.high, want.high);
            EXPECT_EQ(got.shown, want.shown);
            // An inverted range would leave a picker without choices, so this is checked apart
            // from the expected numbers.
            EXPECT_LE(got.low, got.high);
        }
    }
}

TEST(VoteSettingsTest, ShownValueIsPickedOrDefaultWithinRange) {
    const DayRange r{2, 3, 2};
    // With nothing picked the shown default, 2, is used. A pick is clamped instead: 9 falls to 3
    // and 1 rises to 2.
    EXPECT_EQ(r.show(std::nullopt), 2);
    EXPECT_EQ(r.show(3), 3);
    EXPECT_EQ(r.show(9), 3); // picked under a wider range
    EXPECT_EQ(r.show(1), 2);
}

TEST(VoteSettingsTest, OnlyPickedValuesAreSent) {
    struct Row {
        const char* name;
        VoteSettings settings;
        bool supergroup;
        Json body;
    };
    VoteSettings picked;
    picked.supportDays = 3;
    picked.presentDays = 2;
    picked.voteDays = 1;
    picked.voteType = VoteType::dropLast;
    picked.countMode = CountMode::persons;
    // Picking the simple type counts as a pick, so it is sent, unlike a record where the type was
    // left alone.
    VoteSettings typeOnly;
    typeOnly.voteType = VoteType::simple;
    // The same picked record appears with both supergroup values, which shows that the flag alone
    // decides whether the held count mode is written.
    const std::vector<Row> rows = {
        {"untouched below supergroup sends nothing", VoteSettings{}, false, Json::object()},
        {"untouched at supergroup sends the count mode", VoteSettings{}, true,
         Json{{"countMode", "group"}}},
        {"every value picked, at supergroup", picked, true,
         Json{{"supportDays", 3},
              {"presentDays", 2},
              {"voteDays", 1},
              {"voteType", "dropLast"},
              {"countMode", "persons"}}},
        {"a count mode held but below supergroup is not sent", picked, false,
         Json{{"supportDays", 3}, {"presentDays", 2}, {"voteDays", 1}, {"voteType", "dropLast"}}},
        {"only the type picked", typeOnly, false, Json{{"voteType", "simple"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Json body = Json::object();
        row.settings.writeTo(body, row.supergroup);
        EXPECT_EQ(body, row.body) << body.dump();
    }
}

TEST(VoteSettingsTest, DaysText) {
    EXPECT_EQ(daysText(1), "1 zi");
    EXPECT_EQ(daysText(2), "2 zile");
    EXPECT_EQ(daysText(20), "20 zile");
}
