/*
 * Checks the lines, bar fills and lookups that decision cards show, by reading JSON into a
 * DecisionView and comparing the results with exact values. The larger tests are tables: a row
 * names its case and holds the JSON with the expected results, and SCOPED_TRACE puts that name
 * into a failure message. Rows written as initializer lists go through decisionOf, while the test
 * of extreme numbers parses raw JSON text, so that its literals reach the parser as written.
 */
#include "features/decisions/decision_display.h"
#include "features/decisions/vote_stages.h"

#include <gtest/gtest.h>
#include <limits>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvane;

namespace {

// Works on its own copy and fills in an id when there is none, so a row states just the fields it
// is about.
DecisionView decisionOf(Json json) {
    if (!json.contains("id")) json["id"] = "d1";
    return DecisionView::fromJson(json);
}

// Options 1 and 3 share the ref "yes", so code that stops at the first match is caught: the yes
// votes are 2 + 1 = 3.
Json options() {
    return Json::array({{{"id", 1}, {"label", "Da"}, {"ref", "yes"}, {"votes", 2}},
                        {{"id", 2}, {"label", "Nu"}, {"ref", "no"}, {"votes", 1}},
                        {{"id", 3}, {"label", "Tot da"}, {"ref", "yes"}, {"votes", 1}},
                        {{"id", 4}, {"label", "Mă abțin"}, {"ref", "abstain"}, {"votes", 1}}});
}

} // namespace

TEST(DecisionDisplay, SubjectLineFromTheDetails) {
    struct Row {
        const char* name;
        Json details;
        QString line;
    };
    // The first row carries a name, an email and a code, and the name wins; username beats email
    // in the same way. An event whose mode is not "participate" reads as organising, and an end
    // that is a number leaves the space after the dash empty. An array around a valid map yields
    // no line.
    const Row rows[] = {
        {"name before the rest",
         {{"name", "Ion"}, {"email", "i@x.ro"}, {"cod", "0111"}},
         "Cine: Ion"},
        {"username", {{"username", "ionel"}, {"email", "i@x.ro"}}, "Cine: ionel"},
        {"email alone", {{"email", "i@x.ro"}}, "Cine: i@x.ro"},
        {"taking part in an event",
         {{"inceput", "2025-03-05T10:00:00Z"},
          {"sfarsit", "2025-03-07T10:00:00Z"},
          {"mode", "participate"}},
         "Participare · 05.03.2025 – 07.03.2025"},
        {"organising, end not text",
         {{"inceput", "2025-03-05T10:00:00Z"}, {"sfarsit", 5}},
         "Organizare · 05.03.2025 – "},
        {"CAEN code", {{"cod", "0111"}}, "Codul CAEN: 0111"},
        {"nothing that applies", {{"gogName", "Cluj"}}, ""},
        {"details not a map", Json::array({{{"name", "Ion"}}}), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(subjectLine(decisionOf({{"details", r.details}})), r.line);
    }
}

TEST(DecisionDisplay, PlaceFilesAndRaisedLinkReadOnlyTheirShapes) {
    // A place needs numeric coordinates: the whole number 23 is read as 23.0, but the text "46.5"
    // is refused, not converted.
    const auto place = detailsPlace(
        decisionOf({{"details", {{"loc", {{"descriere", "Piața"}, {"lat", 46.5}, {"lon", 23}}}}}}));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->descriere, "Piața");
    EXPECT_DOUBLE_EQ(place->lon, 23.0);
    EXPECT_FALSE(
        detailsPlace(decisionOf({{"details", {{"loc", {{"lat", "46.5"}, {"lon", 23}}}}}})));
    EXPECT_FALSE(detailsPlace(decisionOf({{"details", {{"loc", "Piața"}}}})));

    // The bare text in the list is skipped, so the one map lands at index 0.
    const auto files = attachedFiles(decisionOf(
        {{"details", {{"files", Json::array({"text", {{"id", "f1"}, {"name", "Plan.pdf"}}})}}}}));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].id, "f1");
    EXPECT_EQ(files[0].name, "Plan.pdf");
    EXPECT_TRUE(attachedFiles(decisionOf({{"details", {{"files", "f1"}}}})).empty());

    // Ids from the server cannot reach another path.
    EXPECT_EQ(raisedLocation(
                  decisionOf({{"details", {{"raisedTo", "d/../x"}, {"backingGroup", "g 1"}}}})),
              QStringLiteral("/groups/g%201/votes/d%2F..%2Fx"));
    // The path names both the group and the vote, so raisedTo without backingGroup gives no
    // location.
    EXPECT_FALSE(raisedLocation(decisionOf({{"details", {{"raisedTo", "d2"}}}})));

    // The line depends on level: with it, a missing group name leaves empty quotes; without it,
    // gogName alone gives an empty line.
    EXPECT_EQ(levelLine(decisionOf({{"details", {{"level", "supergrup"}, {"gogName", "Cluj"}}}})),
              "Nivel: supergrupul „Cluj” · propus din „”");
    EXPECT_EQ(levelLine(decisionOf({{"details", {{"gogName", "Cluj"}}}})), "");
}

TEST(DecisionDisplay, SupportFigures) {
    struct Row {
        const char* name;
        Json json;
        QString headline;
        double bar;
    };
    // The bar is supports divided by need and stops at 1: 1 / 4 gives 0.25 and 9 / 4 gives 1.0,
    // while the headline keeps the real 9. A missing need counts as 1, and a need of 0 gives a
    // full bar. With groupSupports the headline counts groups that reached their own need (a has 3
    // of 3, b has 1 of 4), but the bar stays on the totals, 2 / 8.
    const Row rows[] = {
        {"no need given counts against one", {{"supports", 1}}, "Susținere: 1 din 1", 1.0},
        {"a need of zero is a full bar",
         {{"supports", 0}, {"supportsNeeded", 0}},
         "Susținere: 0 din 0",
         1.0},
        {"part of the way", {{"supports", 1}, {"supportsNeeded", 4}}, "Susținere: 1 din 4", 0.25},
        {"more than needed", {{"supports", 9}, {"supportsNeeded", 4}}, "Susținere: 9 din 4", 1.0},
        {"groups count by their own need",
         {{"supports", 2},
          {"supportsNeeded", 8},
          {"groupSupports", Json::array({{{"groupId", "a"}, {"have", 3}, {"need", 3}},
                                         {{"groupId", "b"}, {"have", 1}, {"need", 4}}})}},
         "Grupuri cu 25%: 1 din 2",
         0.25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DecisionView d = decisionOf(r.json);
        EXPECT_EQ(supportHeadline(d), r.headline);
        EXPECT_DOUBLE_EQ(supportProgress(d), r.bar);
    }
    const DecisionView d =
        decisionOf({{"options", Json::array({{{"id", 1}, {"label", "Ana"}, {"ref", "usr:u1"}}})}});
    EXPECT_TRUE(isCandidate(d, "u1"));
    EXPECT_FALSE(isCandidate(d, "u2"));
    EXPECT_FALSE(isCandidate(d, ""));
}

// The count line and the vote type line of one card say the same rule.
TEST(DecisionDisplay, CountLineAndTypeLineFollowTheKindAndTheMajorityRule) {
    struct Row {
        const char* name;
        Json json;
        QString line;
        QString type;
    };
    const Json split = {{"subkind", "split"}, {"details", {{"minLeave", 4}}}};
    // A missing voteType reads as simple majority, and the tie clause goes with that rule, not
    // with two thirds. In the vote on persons, majority gives the number in the count line and
    // roundMode gives the type label.
    const Row rows[] = {
        {"simple majority, the leader settles a tie",
         {{"voteType", "simple"}},
         "Au votat 3 din 5 · trece cu jumătate + 1 din voturi; la egalitate, votul liderului",
         "Majoritate simplă"},
        {"no type given", Json::object(),
         "Au votat 3 din 5 · trece cu jumătate + 1 din voturi; la egalitate, votul liderului",
         "Majoritate simplă"},
        {"two thirds, no tie rule",
         {{"voteType", "twoThirds"}},
         "Au votat 3 din 5 · trece cu două treimi din voturi",
         "Două treimi"},
        {"a split counts those who leave", split,
         "Au votat 3 din 5 · vor să plece: 3 · trebuie cel puțin 4", "Minimum 4 membri"},
        {"a vote on persons",
         {{"kind", "externalRole"}, {"majority", 3}, {"roundMode", "topTwo"}},
         "Au votat 3 din 5 · trece cine are 3",
         "Două tururi: primii doi în turul final"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Json json = r.json;
        json["voted"] = 3;
        json["voters"] = 5;
        json["options"] = options();
        const DecisionView d = decisionOf(json);
        EXPECT_EQ(countLine(d), r.line);
        EXPECT_EQ(voteTypeLabel(d.kind, d.subkind, splitMinLeave(d), d.roundMode, d.voteType),
                  r.type);
    }
}

TEST(DecisionDisplay, GroupVotesTotals) {
    // One group per choice, each with 2 yes and 1 no among its members, so counts of persons
    // differ from counts of groups.
    const auto groups = [](std::initializer_list<const char*> choices) {
        Json list = Json::array();
        for (const char* c : choices)
            list.push_back({{"groupId", "g"}, {"name", "G"}, {"choice", c}, {"yes", 2}, {"no", 1}});
        return list;
    };
    struct Row {
        const char* name;
        Json json;
        QString total;
    };
    // Simple majority needs half of the groups, rounded down, plus 1: 4 gives 3, 5 gives 3, an
    // empty list gives 1. Two thirds rounds up: 4 gives 3, because 8 / 3 is above 2. A group with
    // the choice "-" is no yes but stays in the total.
    const Row rows[] = {
        {"four groups need three",
         {{"groupVotes", groups({"yes", "no", "yes", "-"})}},
         "Grupuri pentru: 2 din 4 · trebuie 3"},
        {"five groups need three",
         {{"groupVotes", groups({"yes", "no", "no", "no", "no"})}},
         "Grupuri pentru: 1 din 5 · trebuie 3"},
        {"none needs one", {{"groupVotes", Json::array()}}, "Grupuri pentru: 0 din 0 · trebuie 1"},
        {"two thirds of three",
         {{"voteType", "twoThirds"}, {"groupVotes", groups({"yes", "yes", "no"})}},
         "Grupuri pentru: 2 din 3 · trebuie 2"},
        {"two thirds of four",
         {{"voteType", "twoThirds"}, {"groupVotes", groups({"yes", "yes", "no", "no"})}},
         "Grupuri pentru: 2 din 4 · trebuie 3"},
        {"persons",
         {{"countMode", "persons"}, {"groupVotes", groups({"yes", "no"})}},
         "Pentru: 4 · Împotrivă: 2 · trece cu jumătate + 1 din voturi"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(groupVotesTotal(decisionOf(r.json)), r.total);
    }
    EXPECT_EQ(countModeLine(decisionOf({{"countMode", "group"}})),
              "Numărare: vot pe grup (votul majorității grupului)");
    EXPECT_EQ(gogLevel(decisionOf({{"details", {{"gogLevel", "3"}}}})), 1);
}

TEST(DecisionDisplay, VoteDetailsCountsAndNames) {
    // The counts line reads the decision's own totals, not the options: option 2 holds a no vote,
    // yet the line shows 0 because the decision gives no such total.
    DecisionView d =
        decisionOf({{"options", options()},
                    {"yes", 3},
                    {"voters", 4},
                    {"voted", 6},
                    {"ballots", Json::array({{{"user", {{"name", "Bogdan"}}}, {"optionId", 3}},
                                             {{"user", {{"name", "Ana"}}}, {"optionId", 1}},
                                             {{"user", {{"name", "Cezar"}}}, {"optionId", 2}},
                                             {{"user", {{"name", "Dan"}}}, {"optionId", 4}},
                                             {{"user", {{"name", "Eva"}}}, {"optionId", 9}}})}});
    // More voted than voters: nobody is missing.
    EXPECT_EQ(voteCountsLine(d), "Pentru: 3 · Împotrivă: 0 · Abțineri: 0 · Nu au votat: 0");
    // Those who did not vote are voters less voted, never below 0: 4 - 6 showed 0 above, 4 - 1
    // shows 3 here.
    d.voted = 1;
    EXPECT_EQ(voteCountsLine(d), "Pentru: 3 · Împotrivă: 0 · Abțineri: 0 · Nu au votat: 3");
    // Both "yes" options, in ballot order; abstentions and unknown options nowhere.
    EXPECT_EQ(whoVoted(d, "yes"), (QStringList{"Bogdan", "Ana"}));
    EXPECT_EQ(whoVoted(d, "no"), QStringList{"Cezar"});
    // An unreadable deadline does not stop the line from using closedAt, whose text has no zone,
    // so the hour shows as written.
    EXPECT_EQ(voteEndLine(decisionOf({{"deadline", "bad"}, {"closedAt", "2025-03-05T09:07:00"}})),
              "Încheiat: 05.03.2025 09:07");
}

TEST(DecisionDisplay, PresentationLines) {
    // The clock is passed in, so the countdowns are exact. The countdown shows the extra 30
    // seconds, while the date in brackets stops at minutes: 09:00:30 prints as 09:00.
    const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    const QString until = now.addDays(1).addSecs(30).toString(Qt::ISODate);
    struct Row {
        const char* name;
        Json json;
        QString line;
    };
    // One day takes "zi", while 2 and 0 take "zile"; a missing voteDays counts as 0. Once the time
    // has passed, a text replaces the countdown.
    const Row rows[] = {
        {"one day",
         {{"presentUntil", until.toStdString()}, {"voteDays", 1}},
         "Votul se deschide în ⏱ 1 zi 00:00:30 (02.03.2025 09:00), pentru 1 zi."},
        {"two days",
         {{"presentUntil", until.toStdString()}, {"voteDays", 2}},
         "Votul se deschide în ⏱ 1 zi 00:00:30 (02.03.2025 09:00), pentru 2 zile."},
        {"no vote days",
         {{"presentUntil", now.addSecs(-1).toString(Qt::ISODate).toStdString()}},
         "Votul se deschide în ⏱ termenul a trecut (01.03.2025 08:59), pentru 0 zile."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(presentUntilLine(decisionOf(r.json), now), r.line);
    }
    EXPECT_EQ(presentLiveLine(decisionOf({})), "Live-ul de prezentare: încă nu s-a ținut.");
}

// Numbers chosen by a hostile server: extreme or beyond every integer. Each
// reads as the nearest value in range, never as what a wrapped or undefined
// conversion would leave.
TEST(DecisionDisplay, ExtremeNumbersInTheDetailsReadClamped) {
    struct Row {
        const char* name;
        const char* details;
        qint64 level;
        QString title; // the first supergroup row
        qint64 minLeave;
    };
    // The level is held within an int but minLeave within a qint64, so 1e300 ends at a different
    // limit for each. The title shows the level less 1, worked out in a wider type: the smallest
    // int, -2147483648, prints as -2147483649 instead of wrapping round. A missing level counts as
    // 1, a missing minLeave as 3.
    const Row rows[] = {
        {"ordinary", R"({"gogLevel":3,"minLeave":5})", 3, "A – supergrup nivel 2", 5},
        {"smallest signed level", R"({"gogLevel":-9223372036854775808})",
         std::numeric_limits<int>::min(), "A – supergrup nivel -2147483649", 3},
        {"largest signed level", R"({"gogLevel":9223372036854775807})",
         std::numeric_limits<int>::max(), "A – supergrup nivel 2147483646", 3},
        {"level 1e300", R"({"gogLevel":1e300})", std::numeric_limits<int>::max(),
         "A – supergrup nivel 2147483646", 3},
        {"level -1e300", R"({"gogLevel":-1e300})", std::numeric_limits<int>::min(),
         "A – supergrup nivel -2147483649", 3},
        {"minLeave 1e300", R"({"minLeave":1e300})", 1, "A – supergrup nivel 0",
         std::numeric_limits<qint64>::max()},
        {"minLeave -1e300", R"({"minLeave":-1e300})", 1, "A – supergrup nivel 0",
         std::numeric_limits<qint64>::min()},
        {"minLeave beyond signed", R"({"minLeave":18446744073709551615})", 1,
         "A – supergrup nivel 0", std::numeric_limits<qint64>::max()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray reply = QByteArray(R"({"id":"d1","subkind":"split","details":)") +
                                 r.details +
                                 R"(,"groupVotes":[{"name":"A","children":[{"name":"B"}]}]})";
        const DecisionView d = DecisionView::fromJson(parseJson(reply));
        EXPECT_EQ(gogLevel(d), r.level);
        const auto rows = groupRows(*d.groupVotes);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(groupRowTitle(*rows[0].vote, rows[0].depth, gogLevel(d)), r.title);
        EXPECT_EQ(splitMinLeave(d), r.minLeave);
        EXPECT_EQ(voteTypeLabel(d.kind, d.subkind, splitMinLeave(d), d.roundMode, d.voteType),
                  QStringLiteral("Minimum %1 membri").arg(r.minLeave));
        EXPECT_TRUE(countLine(d).endsWith(QString::number(r.minLeave)));
    }
    // A level given directly is counted within an int too.
    const GroupWeightVote parent =
        GroupWeightVote::fromJson(Json{{"name", "A"}, {"children", Json::array()}});
    // The smallest qint64 has to be clamped before 1 is taken off, or the subtraction would
    // overflow. An empty children list is enough for the title to say supergroup.
    EXPECT_EQ(groupRowTitle(parent, 0, std::numeric_limits<qint64>::min()),
              "A – supergrup nivel -2147483649");
}
