#include "drafting_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class DraftingCycle : public DraftingFixture {
protected:
    void SetUp() override {
        DraftingFixture::SetUp();
        platform.groups.playRounds = true;
        (*decision)["details"] = {{"ciclu", true}};
        // Bob has already filed two amendments to the second article.
        Json& second = drafting("articles")["items"][1];
        for (int id : {101, 102})
            second["amendments"].push_back(
                {{"id", id},
                 {"author", {{"uid", bob->uid.toStdString()}, {"name", "bob"}}},
                 {"abrogate", false},
                 {"text", "Art. 2. Varianta " + std::to_string(id) + "."},
                 {"state", "proposed"},
                 {"yes", 0},
                 {"no", 0}});
    }
    QString status() const {
        return QString::fromStdString((*decision)["status"].get<std::string>());
    }
};

// Ana proposes, leads and drafts: she takes the document from drafting
// through validation, both paragraph rounds and every article step to the
// final vote, each step through the panel the decision shows.
TEST_F(DraftingCycle, FromDraftingToTheFinalVote) {
    open("drafting");
    ASSERT_TRUE(loaded("doc-cycle"));
    EXPECT_EQ(label("doc-cycle-title"), "În curs de redactare");
    EXPECT_FALSE(host->paragraphs);

    // The leader makes herself the validator, then the drafter is done.
    click("doc-cycle-validators");
    ASSERT_TRUE(loaded("doc-cycle-validator-" + ana->uid));
    click("doc-cycle-validator-" + ana->uid);
    press("doc-cycle-validators-save");
    press("doc-cycle-done");
    EXPECT_EQ(status(), "validating");
    ASSERT_TRUE(loaded("doc-cycle-ok"));
    EXPECT_EQ(label("doc-cycle-title"), "În curs de validare (runda 1)");
    EXPECT_FALSE(shows("doc-cycle-done"));

    // Sent back with a reason, drafted again, validated in round 2.
    click("doc-cycle-back-open");
    typeText("doc-cycle-motiv", "Lipsește art. 3");
    press("doc-cycle-back-send");
    EXPECT_EQ(status(), "drafting");
    ASSERT_TRUE(loaded("doc-cycle-done"));
    EXPECT_EQ(label("doc-cycle-back"), "• Lipsește art. 3");
    press("doc-cycle-done");
    ASSERT_TRUE(loaded("doc-cycle-ok"));
    EXPECT_EQ(label("doc-cycle-title"), "În curs de validare (runda 2)");
    press("doc-cycle-ok");
    EXPECT_EQ(status(), "paragraphs");
    ASSERT_TRUE(loaded("paragraphs-panel"));
    EXPECT_FALSE(host->cycle); // the decision moved on; its panel went with it

    // Paragraphs, round 1: the second one is voted down.
    EXPECT_EQ(label("paragraphs-title"), "vot pe paragrafe, runda 1");
    press("paragraph-yes-0");
    click("paragraph-no-1");
    typeText("paragraph-motiv-1", "Prea lung");
    press("paragraph-no-send-1");
    EXPECT_EQ(label("paragraphs-title"), "forma nouă a paragrafelor respinse");
    EXPECT_FALSE(shows("paragraph-0"));
    typeText("paragraph-rewrite-1", "Al doilea, mai scurt.");
    press("paragraph-rewrite-save-1");
    EXPECT_EQ(label("paragraph-state-1"), "forma nouă, la vot · Da 0 · Nu 1");
    press("paragraphs-done");
    EXPECT_EQ(label("paragraphs-title"), "vot pe paragrafe, runda 2 (formele noi)");
    EXPECT_EQ(label("paragraph-new-1"), "Al doilea, mai scurt.");

    // Round 2 passes the new form; the articles start.
    press("paragraph-yes-1");
    EXPECT_EQ(label("paragraphs-title"), "Votul pe paragrafe");
    EXPECT_EQ(label("paragraph-state-1"), "forma nouă a trecut · Da 1 · Nu 0");
    EXPECT_EQ(status(), "articles");
    run(host->reload()); // as the decision screen does on the group's change
    ASSERT_TRUE(loaded("articles-panel"));
    ASSERT_TRUE(host->paragraphs); // the results stay below
    EXPECT_EQ(label("articles-line"), "pasul 1 din 4: amendamente la articole · 2 articole");

    // Step 1: Ana amends the first article; every article has one now.
    click("article-amend-0");
    typeText("article-amend-0-text", "Art. 1. Forma Anei.");
    press("article-amend-0-save");
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/articles/0/amendment"),
              (Json{{"abrogate", false}, {"text", "Art. 1. Forma Anei."}}));

    // Step 2: every amendment passes.
    ASSERT_TRUE(shows("amendment-101-yes"));
    const QString mine =
        QString("amendment-%1")
            .arg(drafting("articles")["items"][0]["amendments"][0]["id"].get<int>());
    EXPECT_EQ(label(mine + "-header"), "Modifică · al meu");
    press(mine + "-yes");
    press("amendment-101-yes");
    press("amendment-102-yes");

    // Step 3: one amendment gave the first article its final form; the
    // second needs the drafters' common form.
    EXPECT_EQ(label("articles-line"),
              "pasul 3 din 4: redactarea articolelor cu amendamente · 2 articole");
    EXPECT_TRUE(shows("article-final-0"));
    EXPECT_FALSE(shows("article-merge-0"));
    click("article-merge-1");
    EXPECT_EQ(fieldText("article-merge-1-text"), "Art. 2. Varianta 101.");
    typeText("article-merge-1-text", "Art. 2. Forma comună.");
    press("article-merge-1-save");
    EXPECT_TRUE(shows("article-final-1"));
    const int reloads = host->reloads;
    press("articles-done");
    EXPECT_GT(host->reloads, reloads);

    // Step 4: the final vote.
    ASSERT_TRUE(loaded("article-0-yes"));
    EXPECT_EQ(label("articles-line"),
              "pasul 4 din 4: vot pe articole, în forma finală · 2 articole");
    press("article-0-yes");
    press("article-1-no");
    EXPECT_EQ(label("article-counts-0"), "a trecut · Da 1 · Nu 0");
    EXPECT_EQ(label("article-counts-1"), "a căzut · Da 0 · Nu 1");
    EXPECT_FALSE(shows("article-0-yes"));
    EXPECT_EQ(status(), "open");
    run(host->reload());
    // The panel reloads after the decision; wait for its final line.
    waitUntil([&] { return label("articles-line") == "2 articole · căzute: 1"; });
    EXPECT_TRUE(host->paragraphs);
    EXPECT_TRUE(host->articles);
    EXPECT_EQ(label("articles-line"), "2 articole · căzute: 1");
}

} // namespace
