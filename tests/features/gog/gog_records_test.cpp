/*
 * Checks how the supergroup and split records are read from JSON and written back. Lists and
 * enumerations accept wrong input and fall back to empty or unknown, while numbers and booleans of
 * the wrong type throw. Written records are mostly compared as dumped text, so key order and the
 * leaving out of unset optional keys are checked together with the values.
 */
#include "features/gog/gog_records.h"
#include "features/gog/split_records.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {
Json parse(const char* text) {
    return Json::parse(text);
}
} // namespace

TEST(GogRecords, MissingOrWrongListsReadEmpty) {
    // The three texts cover an absent key, a value of another type and an explicit null, and none
    // of them may throw.
    for (const char* text :
         {R"({})", R"({"children":{},"sessions":"none"})", R"({"children":null,"sessions":7})"}) {
        const Gog g = Gog::fromJson(parse(text));
        EXPECT_TRUE(g.children.empty()) << text;
        EXPECT_TRUE(g.sessions.empty()) << text;
        // The plain fields are written even at their defaults, while the optional ones, such as
        // the current leader, leave no key behind.
        EXPECT_EQ(g.toJson().dump(),
                  R"({"id":"","name":"","level":0,"tier":"unknown","kind":"","state":"unknown",)"
                  R"("createdAt":"","children":[],"members":0,"sessions":[]})")
            << text;
    }
    // A child that is not an object is a child of defaults, not skipped.
    const Gog g = Gog::fromJson(parse(R"({"children":[5,{"sharePct":33.5,"gog":{"level":1.9}}]})"));
    // Stops the test here on a wrong size, because the indexes below would otherwise run past the
    // end of the vector.
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(g.children[0].group, GroupRef{});
    EXPECT_EQ(g.children[0].members, 0);
    EXPECT_FALSE(g.children[0].leader);
    EXPECT_EQ(g.children[0].sharePct, 0);
    // The fraction is dropped, so 33.5 reads as 33.
    EXPECT_EQ(g.children[1].sharePct, 33);
    ASSERT_TRUE(g.children[1].gog);
    EXPECT_EQ(g.children[1].gog->level, 1);
}

TEST(GogRecords, NumbersAreCutAndWrongTypesFail) {
    EXPECT_EQ(Gog::fromJson(parse(R"({"level":1.9})")).level, 1);
    // Cutting goes toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(GogRef::fromJson(parse(R"({"level":-2.9})")).level, -2);
    // A number in quotes is not converted. Only the list as a whole is forgiving; a bad field
    // within one of its items still throws, as the next case shows.
    EXPECT_THROW(Gog::fromJson(parse(R"({"level":"1"})")), JsonTypeError);
    EXPECT_THROW(Gog::fromJson(parse(R"({"children":[{"members":"3"}]})")), JsonTypeError);
    EXPECT_THROW(GroupGog::fromJson(parse(R"({"active":"yes"})")), JsonTypeError);
    // The error of a nested record passes through the outer fromJson instead of leaving openVote
    // unset.
    EXPECT_THROW(GroupGog::fromJson(parse(R"({"openVote":{"voters":"12"}})")), JsonTypeError);
}

TEST(GogRecords, EnumerationsReadTheirExactNames) {
    struct Row {
        const char* json;
        GogSessionKind kind;
    };
    // The match is exact in case and spelling, and unlike a number field a value of the wrong type
    // reads as unknown instead of throwing.
    const std::vector<Row> rows{
        {R"({"kind":"admitGroup"})", GogSessionKind::admitGroup},
        {R"({"kind":"initiative"})", GogSessionKind::initiative},
        {R"({"kind":"ADMITGROUP"})", GogSessionKind::unknown},
        {R"({"kind":"admit_group"})", GogSessionKind::unknown},
        {R"({"kind":3})", GogSessionKind::unknown},
        {R"({"kind":null})", GogSessionKind::unknown},
        {R"({})", GogSessionKind::unknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GogSession::fromJson(parse(row.json)).kind, row.kind) << row.json;
    EXPECT_EQ(GogGroupVote::fromJson(parse(R"({"choice":"yes"})")).choice, GroupChoice::yes);
    // The capital letter alone makes this answer unknown.
    EXPECT_EQ(SplitPerson::fromJson(parse(R"({"answer":"Declined"})")).answer,
              SplitAnswer::unknown);
    // enumText puts the type before the name, while toJson writes the bare name, so the two texts
    // are not interchangeable.
    EXPECT_EQ(enumText(GogState::initiated), "GogState.initiated");
    EXPECT_EQ(GogView::fromJson(parse(R"({"state":"unknown"})")).toJson()["state"], "unknown");
}

TEST(GogRecords, AGroupsSideOfTheRelation) {
    // An absent key and an explicit null both give an empty optional, and both are written back
    // without the key, so a null does not survive a round trip.
    for (const char* text : {R"({"groupId":"g1"})", R"({"groupId":"g1","gog":null})"}) {
        const GroupGog g = GroupGog::fromJson(parse(text));
        EXPECT_FALSE(g.gog) << text; // independent
        EXPECT_EQ(g.toJson().dump(), R"({"groupId":"g1","since":"","active":false})") << text;
    }
    const GroupGog member = GroupGog::fromJson(parse(
        R"({"groupId":"g1","gog":{"id":"s1","name":"Cartierul","level":1},"since":"2026-01-01",)"
        R"("canLeaveAt":"2026-06-01T00:00:00Z","active":true,"openVote":{"id":"d1"},)"
        R"("pending":{"id":"p1","kind":"admitGroup","votes":[{"groupId":"g2","choice":"no"}]}})"));
    ASSERT_TRUE(member.gog);
    EXPECT_EQ(member.gog->name, "Cartierul");
    // Each optional is asserted before it is dereferenced, since reading through an empty one is
    // undefined.
    ASSERT_TRUE(member.openVote);
    EXPECT_EQ(member.openVote->id, "d1");
    ASSERT_TRUE(member.pending);
    ASSERT_EQ(member.pending->votes.size(), 1u);
    EXPECT_EQ(member.pending->votes[0].choice, GroupChoice::no);
    EXPECT_FALSE(member.canJoinAt);
    // Written back in the table's order, optional keys only when set.
    const Json out = member.toJson();
    // The keys are collected in iteration order, so a field written at another position fails here
    // even if its value is right.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"groupId", "gog", "since", "canLeaveAt", "active",
                                              "openVote", "pending"}));
    // The equality covers the fields not named above, such as canLeaveAt and the kind of the
    // pending session.
    EXPECT_EQ(GroupGog::fromJson(out), member);
}

TEST(GogRecords, SplitPathIsOptionalButUnknownWhenNamedWrongly) {
    // No path at all stays an empty optional and is left out when written.
    const SplitInfo none = SplitInfo::fromJson(parse(R"({"allowed":true})"));
    EXPECT_FALSE(none.path);
    EXPECT_EQ(none.toJson().dump(), R"({"allowed":true,"minPeople":0,"maxPeople":0})");
    const SplitInfo slow = SplitInfo::fromJson(parse(R"({"path":"slow","reason":"Prea devreme"})"));
    // A path that is present but has no known name becomes unknown, and is then written as
    // "unknown" instead of the text that was read.
    EXPECT_EQ(slow.path, SplitPath::unknown);
    EXPECT_EQ(
        slow.toJson().dump(),
        R"({"allowed":false,"reason":"Prea devreme","path":"unknown","minPeople":0,"maxPeople":0})");
    // A split view's own path is required: missing reads unknown and is written.
    const SplitInfo open =
        SplitInfo::fromJson(parse(R"({"open":{"people":[{"answer":"asked"}]}})"));
    ASSERT_TRUE(open.open);
    EXPECT_EQ(open.open->path, SplitPath::unknown);
    EXPECT_EQ(open.open->people.at(0).answer, SplitAnswer::asked);
    EXPECT_EQ(open.open->toJson()["path"], "unknown");
}

TEST(GogRecords, ViewsTermsAndCandidatesRoundTrip) {
    // The key order here is the one toJson must give, because the dump is compared with this very
    // text. It has no spaces between tokens and keeps its non-ASCII letters unescaped.
    const char* const view =
        R"({"gog":{"id":"s1","name":"Cartierul","level":2},"state":"active","groups":3,)"
        R"("members":40,"myGroup":{"id":"g1","name":"Vecinii","tier":"primary","kind":"cartier"},)"
        R"("leaderNow":{"groupId":"g2","groupName":"Școala","leader":{"uid":"u1","name":"Ana"},)"
        R"("start":"2026-01-01T00:00:00Z","end":"2026-07-01T00:00:00Z"},"groupId":"gs1"})";
    EXPECT_EQ(GogView::fromJson(parse(view)).toJson().dump(), view);
    const GogTerm bare = GogTerm::fromJson(parse("{}"));
    // The leader is optional and disappears, while the dates are plain strings and are written
    // even when empty.
    EXPECT_EQ(bare.toJson().dump(), R"({"groupId":"","groupName":"","start":"","end":""})");
    const char* const candidate =
        R"({"id":"s1","name":"Cartierul","isGog":true,"groups":3,"members":40})";
    EXPECT_EQ(GogCandidate::fromJson(parse(candidate)).toJson().dump(), candidate);
    // False and zero are written too, so a candidate has the same five keys whatever was read.
    EXPECT_EQ(GogCandidate::fromJson(parse("{}")).toJson().dump(),
              R"({"id":"","name":"","isGog":false,"groups":0,"members":0})");
    EXPECT_EQ(GogJoinReq{"s1"}.toJson().dump(), R"({"target":"s1"})");
    EXPECT_EQ(SplitVoteReq{"Noii"}.toJson().dump(), R"({"name":"Noii"})");
}
