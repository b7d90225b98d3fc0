/*
 * Checks the JSON form of the records used while a document is drafted: the validation cycle, the
 * paragraph and article rounds, the messages, and the request bodies that go with them. Full round
 * trips and rejected types come first, then the defaults, the optional lists, the state names and
 * the bodies. Replies are read with fromJson and written back with toJson, whereas the bodies are
 * just written. Dumped text is compared in many places, so the order of keys is part of what is
 * checked.
 */
#include "features/groups/drafting_records.h"

#include "record_test_support.h"

#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::row;

// The samples show optional keys both set and missing: the first of the keys has ok and motiv and
// the second has neither, and the first paragraph has newText and reasons while the second lacks
// them. An absent key that came back with a default would therefore fail the row. The empty text
// among the reasons must also survive as an entry.
TEST(DraftingRecords, RoundTripKeepsEveryKeyInTableOrder) {
    const std::vector<quorvane::test::RecordRow> rows{
        row<DocCycleView>(
            "DocCycleView",
            R"({"topicId":"t9","groupId":"g1","trebuieValidat":true,"round":2,)"
            R"("redactori":[{"uid":"u1","name":"Ana"}],"validatori":[{"uid":"u2",)"
            R"("name":"Ion"}],"keys":[{"validator":{"uid":"u2","name":"Ion"},)"
            R"("ok":false,"motiv":"incomplet"},{"validator":{"uid":"u3","name":""}}],)"
            R"("back":["incomplet"],"canDone":true,"canSetValidators":false,)"
            R"("canValidate":true,"canWithdraw":false})"),
        row<ParagraphsView>("ParagraphsView",
                            R"({"phase":3,"until":"2026-04-01T12:00:00Z","total":4,"fallen":1,)"
                            R"("mine":true,"items":[{"idx":0,"fileName":"p.txt","text":"Art 1",)"
                            R"("newText":"Art 1 nou","state":"rewritten","yes":1,"no":3,)"
                            R"("myChoice":"no","reasons":["vag",""]},{"idx":1,"text":"",)"
                            R"("state":"admitted","yes":4,"no":0}]})"),
        row<ArticlesView>("ArticlesView",
                          R"({"phase":2,"until":"u","total":2,"fallen":0,"redactor":false,)"
                          R"("items":[{"idx":5,"fileName":"a.txt","number":"5","text":"t",)"
                          R"("finalText":"f","abrogated":false,"state":"voting","yes":0,"no":0,)"
                          R"("myChoice":"yes","needsMerge":true,"amendments":[{"id":3,)"
                          R"("author":{"uid":"u1","name":"Ana"},"abrogate":false,"text":"nou",)"
                          R"("state":"passed","yes":5,"no":1,"myChoice":"yes","mine":true}]}]})"),
        row<DecisionMessages>("DecisionMessages",
                              R"({"items":[{"id":1,"user":{"uid":"u","name":"n"},"text":"Bună",)"
                              R"("at":"2026-01-01 10:00"}]})"),
    };
    for (const auto& r : rows) {
        const Json in = Json::parse(r.json);
        EXPECT_EQ(r.read(in).dump(), in.dump()) << r.record;
    }
}

// A single bad value inside a nested element loses the whole reply, so no half-read view comes
// back. Lists of text are checked element by element: ["a",2] fails on its second entry. Flags
// take neither 1 nor "true", and counts do not take digits sent as text.
TEST(DraftingRecords, WrongTypedKeysFailTheWholeReply) {
    const std::vector<quorvane::test::RecordRow> rows{
        row<ParagraphsView>("yes as text", R"({"items":[{"yes":"3"}]})"),
        row<ParagraphsView>("reason not text", R"({"items":[{"reasons":["a",2]}]})"),
        row<ParagraphsView>("phase as text", R"({"phase":"2"})"),
        row<ArticlesView>("amendment yes", R"({"items":[{"amendments":[{"yes":"1"}]}]})"),
        row<ArticlesView>("article number", R"({"items":[{"number":5}]})"),
        row<ArticlesView>("redactor", R"({"redactor":1})"),
        row<DocCycleView>("back element", R"({"back":[true]})"),
        row<DocCycleView>("key ok", R"({"keys":[{"ok":"true"}]})"),
        row<DocCycleView>("drafter uid", R"({"redactori":[{"uid":2}]})"),
        row<DecisionMessages>("message id", R"({"items":[{"id":"1"}]})"),
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.read(Json::parse(r.json)), JsonTypeError) << r.record;
}

// Missing permission keys read as false, so an incomplete reply grants no action. topicId and
// groupId differ when absent: the first has no value and is left out when written, the second is
// written as an empty text.
TEST(DocCycleRecord, EmptyObjectHasNoTopicAndNoPermissions) {
    const DocCycleView c = DocCycleView::fromJson(Json::object());
    EXPECT_FALSE(c.topicId.has_value());
    EXPECT_EQ(c.groupId, "");
    EXPECT_FALSE(c.trebuieValidat);
    EXPECT_EQ(c.round, 0);
    EXPECT_TRUE(c.redactori.empty() && c.validatori.empty() && c.keys.empty() && c.back.isEmpty());
    EXPECT_FALSE(c.canDone || c.canSetValidators || c.canValidate || c.canWithdraw);
    EXPECT_EQ(c.toJson().dump(),
              R"({"groupId":"","trebuieValidat":false,"round":0,"redactori":[],)"
              R"("validatori":[],"keys":[],"back":[],"canDone":false,"canSetValidators":false,)"
              R"("canValidate":false,"canWithdraw":false})");

    // A validator who has not answered is undecided, not a refusal.
    const DocKey undecided = DocKey::fromJson(Json::parse(R"({"validator":{"uid":"u2"}})"));
    EXPECT_FALSE(undecided.ok.has_value());
    EXPECT_FALSE(undecided.toJson().contains("ok"));
    // Comparing the optional with false also proves that it is set, because an empty optional does
    // not equal false.
    EXPECT_EQ(DocKey::fromJson(Json::parse(R"({"ok":false})")).ok, false);
}

// A missing phase stays unset, while total and fallen fall back to 0 and are written. The phase
// 2.0 reads as 2, since a whole real fits a count key.
TEST(RoundViews, PhaseIsOptionalWhileCountsAreAlwaysWritten) {
    const ParagraphsView two = ParagraphsView::fromJson(Json::parse(R"({"phase":2.0})"));
    EXPECT_EQ(two.phase, 2);
    const ParagraphsView none = ParagraphsView::fromJson(Json::object());
    EXPECT_FALSE(none.phase.has_value());
    EXPECT_EQ(none.toJson().dump(), R"({"total":0,"fallen":0,"mine":false,"items":[]})");
    EXPECT_EQ(ArticlesView::fromJson(Json::object()).toJson().dump(),
              R"({"total":0,"fallen":0,"redactor":false,"items":[]})");
}

// Keeps three outcomes apart: no list for a missing key or null, an empty list for a value that is
// not a list, and otherwise the entries. A null entry becomes an empty text, so ["vag",null] still
// has two entries.
TEST(ParagraphItemRecord, ReasonsAbsentEmptyOrRead) {
    struct Case {
        const char* json;
        std::optional<QStringList> reasons;
        const char* written; // the "reasons" written back, or null when left out
    };
    const std::vector<Case> cases{
        {R"({})", std::nullopt, nullptr},
        {R"({"reasons":null})", std::nullopt, nullptr},
        {R"({"reasons":"vag"})", QStringList{}, "[]"},
        {R"({"reasons":{"a":1}})", QStringList{}, "[]"},
        {R"({"reasons":["vag",null]})", QStringList{"vag", ""}, R"(["vag",""])"},
    };
    for (const auto& c : cases) {
        const ParagraphItem p = ParagraphItem::fromJson(Json::parse(c.json));
        // Both sides are optionals, so having no list and having an empty one count as different
        // here.
        EXPECT_EQ(p.reasons, c.reasons) << c.json;
        const Json out = p.toJson();
        if (c.written)
            EXPECT_EQ(out["reasons"].dump(), c.written) << c.json;
        else
            EXPECT_FALSE(out.contains("reasons")) << c.json;
    }
}

// Odd items are not dropped: "x" and 7 become default paragraphs, so four items in give four out
// and indexes keep their meaning. State names match by exact case, which makes "Voting" unknown.
TEST(RoundViews, StatesMatchExactlyAndOddItemsTakeDefaults) {
    const ParagraphsView p = ParagraphsView::fromJson(
        Json::parse(R"({"items":["x",{"state":"Voting"},{"state":"amended"},7]})"));
    ASSERT_EQ(p.items.size(), 4u);
    EXPECT_EQ(p.items[0], ParagraphItem{});
    EXPECT_EQ(p.items[1].state, ParagraphState::unknown);
    EXPECT_EQ(p.items[2].state, ParagraphState::amended);
    EXPECT_EQ(p.items[3], ParagraphItem{});

    // The same rules hold one level further down, for the amendments inside an article.
    const ArticlesView a = ArticlesView::fromJson(
        Json::parse(R"({"items":[{"state":"PASSED","amendments":["x",{"state":"rejected"}]}]})"));
    ASSERT_EQ(a.items.size(), 1u);
    EXPECT_EQ(a.items[0].state, ArticleState::unknown);
    ASSERT_EQ(a.items[0].amendments.size(), 2u);
    EXPECT_EQ(a.items[0].amendments[0], AmendmentItem{});
    EXPECT_EQ(a.items[0].amendments[1].state, AmendmentState::rejected);
}

// Shows what an unset or empty text does in each body. ParagraphRewriteReq writes text even when
// nothing was set and ArticleFinalReq writes the empty text it was given, while AmendmentReq
// leaves an unset text out. Giving one of these the behaviour of another would change what is
// sent.
TEST(DraftingBodies, WriteKeysInOrderAndOptionalOnlyWhenSet) {
    struct Case {
        Json written;
        const char* json;
    };
    // The bodies are converted while the table is built, so an exception from toJson would end the
    // test before any row is compared.
    const std::vector<Case> cases{
        {ValidatorsReq{.uids = {"u1", "u2"}}.toJson(), R"({"uids":["u1","u2"]})"},
        {ValidatorsReq{}.toJson(), R"({"uids":[]})"},
        {ValidationReq{.ok = true}.toJson(), R"({"ok":true})"},
        {ValidationReq{.ok = false, .motiv = "lipsă"}.toJson(), R"({"ok":false,"motiv":"lipsă"})"},
        {ParagraphVoteReq{.choice = "yes"}.toJson(), R"({"choice":"yes"})"},
        {ParagraphVoteReq{.choice = "no", .motiv = "vag"}.toJson(),
         R"({"choice":"no","motiv":"vag"})"},
        {ParagraphRewriteReq{}.toJson(), R"({"text":""})"},
        {AmendmentReq{}.toJson(), R"({"abrogate":false})"},
        {AmendmentReq{.abrogate = true}.toJson(), R"({"abrogate":true})"},
        {AmendmentReq{.text = "nou"}.toJson(), R"({"abrogate":false,"text":"nou"})"},
        {ArticleFinalReq{.abrogate = false, .text = ""}.toJson(),
         R"({"abrogate":false,"text":""})"},
        {ArticleVoteReq{.choice = "no"}.toJson(), R"({"choice":"no"})"},
        {DecisionMessageReq{.text = "Salut"}.toJson(), R"({"text":"Salut"})"},
    };
    // The rows need no label, because a mismatch prints the expected JSON, which identifies the
    // row.
    for (const auto& c : cases)
        EXPECT_EQ(c.written.dump(), c.json);
}
