/*
 * Checks how decision and proposal records turn from JSON into structs and back, and which rules
 * apply to values that are missing, null, unknown or of another type. The first two tests walk
 * tables whose rows tie a label and a JSON text to a record type; the later ones look at single
 * rules of one record. Most comparisons are made on dumped text, so key order and number format
 * count as much as the values. kFullDecision and deep() supply the large inputs, and no server or
 * session takes part.
 */
#include "features/groups/decision_records.h"
#include "features/groups/proposal_records.h"

#include "record_test_support.h"

#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::row;

namespace {

// Every key of a decision, in table order, each with a value its rule keeps.
const char* const kFullDecision = R"({
  "id":"d1","groupId":"g1","title":"Noul lider","description":"liber","status":"open",
  "createdBy":{"uid":"u1","name":"Ana"},"createdAt":"2026-03-01T10:00:00Z",
  "deadline":"2026-03-08T10:00:00Z","voters":9,"majority":5,"voted":3,
  "options":[{"id":1,"label":"Da","ref":"yes","votes":2,"active":true},
             {"id":2,"label":"Ion","ref":"usr:u2","votes":1,"active":false}],
  "actions":[{"type":"setLeader","params":{"uid":"u2"},"done":false},
             {"type":"gogSplit","params":[1,"x"],"done":true}],
  "myVote":1,"roundMode":"topTwo","round":2,"subject":{"uid":"u2","name":"Ion"},
  "waitingFor":[{"uid":"u3","name":"Vlad"}],"kind":"groupDecision","subkind":"leaderNew",
  "details":{"minLeave":3,"note":null},"supports":4,"supportsNeeded":6,
  "supportDeadline":"2026-02-20T00:00:00Z","mySupport":true,"openedAt":"o","closedAt":"c",
  "openBallot":false,"ballots":[{"user":{"uid":"u1","name":"Ana"},"optionId":1}],
  "notVoted":[],"groupSupports":[{"groupId":"g2","name":"B","have":1,"need":3}],
  "groupVotes":[{"groupId":"g3","name":"C","members":10,"importance":0.25,"weight":2.0,
                 "choice":"yes","decisionId":"d9","leader":"Maria","yes":6,"no":3,
                 "abstain":1,"voted":10,"children":[]}],
  "voteType":"twoThirds","countMode":"persons","presentUntil":"p","presentDays":3,
  "voteDays":7,"presentLiveAt":"l","yes":2,"no":1,"abstain":0,"tieByLeader":true,
  "messages":14,"applied":"failed","typeId":21,"paragraphPhase":1,"paragraphTotal":12,
  "paragraphFallen":2,"articlePhase":4,"articleTotal":8,"articleFallen":1})";

// Builds a chain with one child per level: deep(3) gives g3, g2, g1 and g0, four objects in all.
// At 0 the recursion stops without adding children, so the innermost object has no such key rather
// than an empty list.
Json deep(int levels) {
    // The keys stand in the order the record writes them, because the round trip compares text.
    // The real-number literals 1.5 and 0.0 make the dump show a fraction, which the written record
    // must match.
    Json v = {{"groupId", "g" + std::to_string(levels)},
              {"name", ""},
              {"members", 0},
              {"importance", 1.5},
              {"weight", 0.0}};
    // children is added after the braces, so it lands last, where the record writes it.
    if (levels > 0) v["children"] = Json::array({deep(levels - 1)});
    return v;
}

} // namespace

// Reads each text into its record, writes it back and compares the dumps. The literals are parsed
// first, so their spacing and line breaks do not matter, while a key that is dropped or moved
// shows as a difference. Sample values must survive reading unchanged: an enum name the code does
// not know would come back as "unknown" and fail its row.
TEST(DecisionRecords, RoundTripKeepsEveryKeyInTableOrder) {
    const std::vector<quorvane::test::RecordRow> rows{
        row<DecisionView>("DecisionView", kFullDecision),
        row<DecisionOption>("DecisionOption", R"({"id":3,"label":"Nu","votes":0,"active":true})"),
        row<DecisionAction>("DecisionAction", R"({"type":"caenNew","params":"62","done":true})"),
        row<Ballot>("Ballot", R"({"user":{"uid":"u","name":"n","legacyId":3},"optionId":2})"),
        row<GroupSupport>("GroupSupport", R"({"groupId":"g","name":"n","have":0,"need":2})"),
        row<GroupWeightVote>("GroupWeightVote", deep(3).dump()),
        row<ProposalFieldDef>("ProposalFieldDef", R"({"id":4,"typeId":21,"field":"motiv",)"
                                                  R"("label":"Motivul","type":"longtext",)"
                                                  R"("required":true,"maxChars":500})"),
    };
    // r.read hides the record type behind one call that reads and writes back, so rows of
    // different records can share one vector.
    for (const auto& r : rows) {
        const Json in = Json::parse(r.json);
        EXPECT_EQ(r.read(in).dump(), in.dump()) << r.record;
    }
}

// One value of the wrong type fails the read of the whole record, however deep it sits: the weight
// row puts a text two children below a group vote. Each row holds a single bad key, so a row that
// passes speaks for that key alone. Digits sent as text are not converted, and true is not taken
// as a number.
TEST(DecisionRecords, WrongTypedKeysFailTheWholeRead) {
    const std::vector<quorvane::test::RecordRow> rows{
        row<DecisionView>("text voters", R"({"voters":"12"})"),
        row<DecisionView>("numeric title", R"({"title":7})"),
        row<DecisionView>("text flag", R"({"mySupport":"da"})"),
        row<DecisionView>("option element", R"({"options":[{"label":1}]})"),
        row<DecisionView>("action done", R"({"actions":[{"done":"yes"}]})"),
        row<DecisionView>("creator uid", R"({"createdBy":{"uid":1}})"),
        row<DecisionView>("ballot option", R"({"ballots":[{"optionId":"1"}]})"),
        row<DecisionView>("deep child weight",
                          R"({"groupVotes":[{"children":[{"children":[{"weight":"1"}]}]}]})"),
        row<GroupWeightVote>("boolean real", R"({"importance":true})"),
        row<GroupSupport>("text have", R"({"have":"1"})"),
        row<ProposalFieldDef>("text maxChars", R"({"maxChars":"500"})"),
    };
    // Here the label says which key is at fault, where the round trip uses it for the record's
    // name.
    for (const auto& r : rows)
        EXPECT_THROW(r.read(Json::parse(r.json)), JsonTypeError) << r.record;
}

// Pins the split between required and optional keys. Required ones are written with their defaults
// (empty text, 0, an empty list, "unknown"), and optional ones are left out, so moving a field
// from one group to the other changes this text.
TEST(DecisionViewRecord, EmptyObjectWritesExactlyTheFourteenRequiredKeys) {
    const DecisionView d = DecisionView::fromJson(Json::object());
    EXPECT_EQ(d.status, DecisionStatus::unknown);
    EXPECT_EQ(d.roundMode, RoundMode::unknown);
    // This asks for presence, not for truth: an optional holding 0 or an empty list would already
    // fail the check.
    EXPECT_FALSE(d.kind || d.details || d.ballots || d.subject || d.myVote || d.voteType ||
                 d.applied || d.typeId || d.groupVotes || d.waitingFor);
    EXPECT_EQ(d.toJson().dump(),
              R"({"id":"","groupId":"","title":"","status":"unknown",)"
              R"("createdBy":{"uid":"","name":""},"createdAt":"","deadline":"","voters":0,)"
              R"("majority":0,"voted":0,"options":[],"actions":[],"roundMode":"unknown",)"
              R"("round":0})");
}

TEST(DecisionViewRecord, ReadsByTheRules) {
    const auto read = [](const char* json) { return DecisionView::fromJson(Json::parse(json)); };
    // Enum names match by exact case, so "Open" is unknown. A number in place of the status is
    // unknown too, unlike a number under a text key such as title, which throws.
    EXPECT_EQ(read(R"({"status":"Open"})").status, DecisionStatus::unknown);
    EXPECT_EQ(read(R"({"status":3})").status, DecisionStatus::unknown);
    EXPECT_EQ(read(R"({"status":"raised"})").status, DecisionStatus::raised);
    // An optional enum keeps absent and unrecognised apart: no key gives no value, while
    // "petition" gives unknown. Writing that back yields "unknown", so the word that was received
    // is lost.
    EXPECT_FALSE(read("{}").kind.has_value());
    EXPECT_EQ(read(R"({"kind":"petition"})").kind, ProposalKind::unknown);
    EXPECT_EQ(read(R"({"kind":"petition"})").toJson()["kind"], "unknown");
    // A real under a count key loses its fraction: 12.7 becomes 12, not 13.
    EXPECT_EQ(read(R"({"voters":12.7})").voters, 12);

    // A value that is present but not a list reads as an empty list. The optional is then set and
    // goes out as [], whereas a missing key stays out of the result.
    const DecisionView ballots = read(R"({"ballots":{}})");
    ASSERT_TRUE(ballots.ballots.has_value());
    EXPECT_TRUE(ballots.ballots->empty());
    EXPECT_EQ(ballots.toJson()["ballots"], Json::array());
    EXPECT_FALSE(read("{}").toJson().contains("ballots"));

    // An element that is not an object keeps its place as a default option. The 5 fills index 0
    // and id 2 stays at index 1, so positions in the list still match what was sent.
    const DecisionView options = read(R"({"options":[5,{"id":2}]})");
    ASSERT_EQ(options.options.size(), 2u);
    EXPECT_EQ(options.options[0], DecisionOption{});
    EXPECT_EQ(options.options[1].id, 2);

    // null counts as absent for an optional person, but a text in its place gives a person who is
    // present with empty fields.
    EXPECT_FALSE(read(R"({"subject":null})").subject.has_value());
    EXPECT_EQ(read(R"({"subject":"x"})").subject, UserRef{});
}

// details is carried as plain JSON without a fixed shape. The value false is the telling case:
// presence must rest on the optional itself, since testing the content for truth would drop it.
TEST(DecisionViewRecord, DetailsKeepAnyValueAndNullsAreLeftOut) {
    for (const char* value : {R"({"minLeave":3})", "[1,2]", R"("text")", "4.5", "false"}) {
        const Json in = {{"details", Json::parse(value)}};
        const DecisionView d = DecisionView::fromJson(in);
        ASSERT_TRUE(d.details.has_value()) << value;
        EXPECT_EQ(d.toJson()["details"], in["details"]) << value;
    }
    // Optional keys sent as null come back left out, not as null.
    const DecisionView nulls = DecisionView::fromJson(
        Json::parse(R"({"details":null,"myVote":null,"kind":null,"ballots":null,"yes":null})"));
    const Json out = nulls.toJson();
    for (const char* key : {"details", "myVote", "kind", "ballots", "yes"})
        EXPECT_FALSE(out.contains(key)) << key;
}

// params is the exception to leaving nulls out. It is written as null both when the key was
// missing and when it was sent as null, so after a read the two cases look the same.
TEST(DecisionActionRecord, ParamsAreWrittenEvenWhenNull) {
    EXPECT_EQ(DecisionAction::fromJson(Json::parse(R"({"type":"setLeader"})")).toJson().dump(),
              R"({"type":"setLeader","params":null,"done":false})");
    // "x" is no known action type, so the type goes out as "unknown" while the rest of the action
    // is kept.
    EXPECT_EQ(
        DecisionAction::fromJson(Json::parse(R"({"type":"x","params":null})")).toJson().dump(),
        R"({"type":"unknown","params":null,"done":false})");
}

// Walks down from g3 one child at a time until g0, then compares the whole chain again after
// writing.
TEST(GroupWeightVoteRecord, ChildrenNestToAnyDepthAndRealsKeepAFraction) {
    const Json three = deep(3);
    const GroupWeightVote v = GroupWeightVote::fromJson(three);
    // These checks must stop the test when they fail, since front() on a missing or empty list is
    // undefined.
    ASSERT_TRUE(v.children && v.children->size() == 1);
    const auto& level2 = v.children->front();
    ASSERT_TRUE(level2.children && level2.children->size() == 1);
    const auto& level3 = level2.children->front();
    ASSERT_TRUE(level3.children && level3.children->size() == 1);
    EXPECT_EQ(level3.children->front().groupId, "g0");
    // g0 was built without children, and reading must not turn that into an empty list, or the
    // written chain would gain a key.
    EXPECT_FALSE(level3.children->front().children.has_value());
    EXPECT_EQ(v.toJson(), three);

    // Whole numbers under a real key still go out as reals.
    const GroupWeightVote whole =
        GroupWeightVote::fromJson(Json::parse(R"({"importance":2,"weight":1})"));
    EXPECT_DOUBLE_EQ(whole.importance, 2.0);
    // The text is searched because a lost fraction shows only there: read as doubles, 2 and 2.0
    // are the same number.
    const std::string text = whole.toJson().dump();
    EXPECT_NE(text.find(R"("importance":2.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("weight":1.0)"), std::string::npos) << text;
    // 0.375 is 3/8, which binary floating point holds exactly, so plain equality needs no
    // tolerance.
    EXPECT_EQ(GroupWeightVote::fromJson(Json::parse(R"({"weight":0.375})")).weight, 0.375);
}

// Request bodies are built with designated initialisers, which must follow the order of
// declaration. Reordering the struct's fields therefore stops this test from compiling, while the
// expected texts pin the order of the JSON keys.
TEST(ProposalBodies, WriteSetKeysInOrder) {
    // details keeps "b" before "a", so its keys go out in the order they were inserted, not
    // sorted.
    const ProposalReq minimal{.kind = ProposalKind::document,
                              .subkind = "draft",
                              .title = "Regulament",
                              .details = {{"b", 1}, {"a", {{"x", true}}}}};
    EXPECT_EQ(minimal.toJson().dump(),
              R"({"kind":"document","subkind":"draft","title":"Regulament",)"
              R"("details":{"b":1,"a":{"x":true}}})");

    // With the optional parts set, details is left alone and still goes out as {}, between
    // description and nivel. The second field has neither value nor path and omits both keys, but
    // used is written although it is false.
    const ProposalReq full{.kind = ProposalKind::groupDecision,
                           .subkind = "split",
                           .title = "t",
                           .description = "d",
                           .nivel = "supergrup",
                           .gogId = "sg1",
                           .supportDays = 3,
                           .presentDays = 2,
                           .voteDays = 7,
                           .voteType = VoteType::dropLast,
                           .countMode = CountMode::group,
                           .id = "p9",
                           .fields = std::vector<ProposalFieldIn>{
                               {.field = "motiv", .value = "v", .path = "/f/a.pdf", .used = true},
                               {.field = "anexa", .used = false}}};
    EXPECT_EQ(full.toJson().dump(),
              R"({"kind":"groupDecision","subkind":"split","title":"t","description":"d",)"
              R"("details":{},"nivel":"supergrup","gogId":"sg1","supportDays":3,"presentDays":2,)"
              R"("voteDays":7,"voteType":"dropLast","countMode":"group","id":"p9","fields":[)"
              R"({"field":"motiv","value":"v","path":"/f/a.pdf","used":true},)"
              R"({"field":"anexa","used":false}]})");

    // A request with nothing set shows the four keys that do not depend on being filled in, with
    // "unknown" for the kind.
    EXPECT_EQ(ProposalReq{}.toJson().dump(),
              R"({"kind":"unknown","subkind":"","title":"","details":{}})");
    EXPECT_EQ(VoteReq{.optionId = 4}.toJson().dump(), R"({"optionId":4})");
}

// No limit is told by absence. Reading a missing maxChars as 0 would look like a field that may
// hold no characters.
TEST(ProposalFieldDefRecord, MaxCharsIsAbsentForNoLimit) {
    const auto none = ProposalFieldDef::fromJson(Json::parse(R"({"type":"special"})"));
    EXPECT_EQ(none.type, ProposalFieldType::special);
    EXPECT_FALSE(none.maxChars.has_value());
    EXPECT_FALSE(none.toJson().contains("maxChars"));
    // A whole number sent as a real is accepted under a count key, so 500.0 reads as 500.
    EXPECT_EQ(ProposalFieldDef::fromJson(Json::parse(R"({"maxChars":500.0})")).maxChars, 500);
    EXPECT_EQ(ProposalFieldDef::fromJson(Json::parse(R"({"type":"Text"})")).type,
              ProposalFieldType::unknown);
}
