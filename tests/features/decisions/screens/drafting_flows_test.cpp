/*
 * Drives the drafting panels through single interactions and checks what appears on screen and
 * which requests go out. A test usually sets a canned reply first, then opens the host on a given
 * status, waits for a control with loaded(), and works the panel by key. Canned GETs choose what a
 * panel shows, while paths without a canned reply are answered by the fake platform from its own
 * state. Replies must be in place before open(), since opening starts the first load. Two
 * parameterized suites cover refused input and reload rules, and the remaining tests cover kept
 * text, busy controls and competing loads.
 */
#include "drafting_fixture.h"

#include "ui/router/router.h"

#include <QCheckBox>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The phase changes only the number in the view: both paragraphs stay in "voting" with zero
// counts. Indexes start at 0 but the texts at 1, so item 1 reads "Paragraful 2.".
Json paragraphs(int phase) {
    Json items = Json::array();
    for (int i = 0; i < 2; ++i)
        items.push_back({{"idx", i},
                         {"text", "Paragraful " + std::to_string(i + 1) + "."},
                         {"state", "voting"},
                         {"yes", 0},
                         {"no", 0}});
    return {{"phase", phase}, {"total", 2}, {"fallen", 0}, {"mine", true}, {"items", items}};
}

// needsMerge is true for both articles at phase 3 and false otherwise, so articles(3, true) is the
// view used for the common form. The amendments start as empty arrays, which a test can replace
// for one article.
Json articles(int phase, bool redactor = false) {
    Json items = Json::array();
    for (int i = 0; i < 2; ++i)
        items.push_back({{"idx", i},
                         {"number", std::to_string(i + 1)},
                         {"text", "Art. " + std::to_string(i + 1) + ". Textul de acum."},
                         {"abrogated", false},
                         {"state", "voting"},
                         {"yes", 0},
                         {"no", 0},
                         {"needsMerge", phase == 3},
                         {"amendments", Json::array()}});
    return {
        {"phase", phase}, {"total", 2}, {"fallen", 0}, {"redactor", redactor}, {"items", items}};
}

// Only a starting view: tests add further keys to it. It does not alter the cycle the fake
// platform holds, so an action without a canned reply is still judged by that other state.
Json validatorCycle() {
    return {{"groupId", "g1"},
            {"trebuieValidat", true},
            {"round", 1},
            {"redactori", Json::array()},
            {"validatori", Json::array()},
            {"keys", Json::array()},
            {"back", Json::array()},
            {"canValidate", true}};
}

// A blank reason or an empty non-abrogating text never leaves the client.
struct RefusalRow {
    // Serves both as the printed form of the row and as the test name suffix, so it must be unique
    // in the suite and hold only letters, digits and underscores.
    const char* name;
    const char* status;
    const char* getPath;
    Json reply;
    // The first key is also what the test waits for after opening, so the list needs at least one
    // entry.
    QStringList opens; // clicked before typing
    QString field;
    QString typed;
    QString send;
    QString toast;
    // Must be the exact path the send button would post to: with a wrong one the count of zero
    // would hold without proving anything.
    QString postPath;
};

// Lets GoogleTest print a failing row by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RefusalRow& row) {
    return os << row.name;
}

class Refusals : public DraftingFixture, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusals, StayOnTheClient) {
    const RefusalRow& row = GetParam();
    platform.server.setReply("GET", row.getPath, fake::Reply::json(row.reply));
    open(row.status);
    ASSERT_TRUE(loaded(row.opens.first()));
    for (const auto& key : row.opens)
        click(key);
    typeText(row.field, row.typed);
    // A plain click, because press() waits up to two seconds for a request and none is expected
    // here. The settle that follows gives a wrongly sent request time to be counted.
    click(row.send);
    settle();
    EXPECT_EQ(toast(), row.toast);
    // Counting requests matters as much as the toast: a message alone could also come from a
    // server refusal.
    EXPECT_EQ(requests("POST", row.postPath), 0);
    // What was typed stays for the user to mend.
    EXPECT_EQ(fieldText(row.field), row.typed);
}

// The first three rows type different mixes of spaces, newlines and tabs, so a check for an empty
// string alone would not pass them. The last one types nothing at all, with the redactor flag set
// and phase 3 so that the merge editor is offered.
INSTANTIATE_TEST_SUITE_P(Drafting, Refusals,
                         ::testing::Values(RefusalRow{"send_back_with_a_blank_reason",
                                                      "validating",
                                                      "/api/decisions/d1/cycle",
                                                      validatorCycle(),
                                                      {"doc-cycle-back-open"},
                                                      "doc-cycle-motiv",
                                                      " \n  ",
                                                      "doc-cycle-back-send",
                                                      "Spune ce trebuie refăcut",
                                                      "/api/decisions/d1/validation"},
                                           RefusalRow{"no_vote_without_a_reason",
                                                      "paragraphs",
                                                      "/api/decisions/d1/paragraphs",
                                                      paragraphs(1),
                                                      {"paragraph-no-1"},
                                                      "paragraph-motiv-1",
                                                      "   ",
                                                      "paragraph-no-send-1",
                                                      "Spune de ce nu ești de acord",
                                                      "/api/decisions/d1/paragraphs/1/vote"},
                                           RefusalRow{"amendment_of_only_spaces",
                                                      "articles",
                                                      "/api/decisions/d1/articles",
                                                      articles(1),
                                                      {"article-amend-1"},
                                                      "article-amend-1-text",
                                                      "  \n\t ",
                                                      "article-amend-1-save",
                                                      "Scrie articolul sau alege abrogarea",
                                                      "/api/decisions/d1/articles/1/amendment"},
                                           RefusalRow{"common_form_left_empty",
                                                      "articles",
                                                      "/api/decisions/d1/articles",
                                                      articles(3, true),
                                                      {"article-merge-0"},
                                                      "article-merge-0-text",
                                                      "",
                                                      "article-merge-0-save",
                                                      "Scrie articolul sau alege abrogarea",
                                                      "/api/decisions/d1/articles/0/final"}),
                         [](const auto& info) { return std::string(info.param.name); });

using DraftingFlows = DraftingFixture;

// One reason field serves every paragraph: it follows the box from paragraph
// to paragraph with its text, and only a vote that went through empties it.
TEST_F(DraftingFlows, TheReasonFieldIsSharedByAllParagraphs) {
    platform.server.setReply("GET", "/api/decisions/d1/paragraphs",
                             fake::Reply::json(paragraphs(1)));
    open("paragraphs");
    ASSERT_TRUE(loaded("paragraphs-panel"));

    // The field's key carries the index of the paragraph it stands under, so the same text is
    // looked up as motiv-0, then motiv-1, as the box moves.
    click("paragraph-no-0");
    typeText("paragraph-motiv-0", "Prea lung");
    click("paragraph-no-1");
    EXPECT_FALSE(shows("paragraph-motiv-0"));
    ASSERT_TRUE(shows("paragraph-motiv-1"));
    EXPECT_EQ(find<QPlainTextEdit>("paragraph-motiv-1")->toPlainText(), "Prea lung");

    // A second click on the same "no" button closes the box; a click on another paragraph's button
    // moves it there. Neither one discards the reason.
    click("paragraph-no-1"); // closes the box
    EXPECT_FALSE(shows("paragraph-motiv-1"));
    EXPECT_FALSE(shows("paragraph-no-send-1"));
    click("paragraph-no-0");
    EXPECT_EQ(find<QPlainTextEdit>("paragraph-motiv-0")->toPlainText(), "Prea lung");

    // A refused vote keeps the box open and the text in it.
    platform.server.setReply("POST", "/api/decisions/d1/paragraphs/0/vote",
                             fake::Reply::error(409, "Runda s-a încheiat."));
    press("paragraph-no-send-0");
    EXPECT_EQ(toast(), "Runda s-a încheiat.");
    ASSERT_TRUE(shows("paragraph-motiv-0"));
    EXPECT_EQ(find<QPlainTextEdit>("paragraph-motiv-0")->toPlainText(), "Prea lung");

    // With the canned error gone the fake platform answers, so the same button press now succeeds
    // with the text kept from the refused attempt.
    platform.server.clearReply("POST", "/api/decisions/d1/paragraphs/0/vote");
    press("paragraph-no-send-0");
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/paragraphs/0/vote"),
              (Json{{"choice", "no"}, {"motiv", "Prea lung"}}));
    EXPECT_FALSE(shows("paragraph-motiv-0"));
    // Reopening under the other paragraph shows that the shared field itself was emptied, not
    // merely hidden under paragraph 0.
    click("paragraph-no-1");
    EXPECT_EQ(find<QPlainTextEdit>("paragraph-motiv-1")->toPlainText(), "");
}

// Closing an editor, by its own button or by opening another article's,
// leaves what was typed in it: reopening shows that text, not the source.
TEST_F(DraftingFlows, ReopeningAnEditorShowsTheTypedText) {
    // Article 1 carries an amendment marked as the user's own and article 0 has none, so the two
    // editors start from different sources: the amendment's text and the article's text.
    Json view = articles(1);
    view["items"][1]["amendments"] =
        Json::array({{{"id", 5},
                      {"author", {{"uid", ana->uid.toStdString()}, {"name", "ana"}}},
                      {"abrogate", false},
                      {"text", "Art. 2. Al meu."},
                      {"state", "proposed"},
                      {"mine", true}}});
    platform.server.setReply("GET", "/api/decisions/d1/articles", fake::Reply::json(view));
    open("articles");
    ASSERT_TRUE(loaded("articles-panel"));
    // Only what stands on the screen counts.
    auto shown = [this](const QString& key) {
        // Uses find() rather than fieldText(), which also reaches hidden fields and so could not
        // tell a closed editor from an open one.
        auto* f = find<QPlainTextEdit>(key);
        return f ? f->toPlainText() : QString("<not shown>");
    };
    // False both when the box is absent and when it is unticked, so a true result shows that the
    // editor is open with abrogation chosen.
    auto abrogateShown = [this](const QString& key) {
        auto* box = find<QCheckBox>(key);
        return box && box->isChecked();
    };

    click("article-amend-0");
    EXPECT_EQ(shown("article-amend-0-text"), "Art. 1. Textul de acum.");
    typeText("article-amend-0-text", "Art. 1. Scris de mine.");

    click("article-amend-1"); // opens the other one, closing the first
    EXPECT_EQ(shown("article-amend-0-text"), "<not shown>");
    // The result is the index of the open article, or empty when no editor is open. Index 0 is a
    // valid open editor, so later checks compare with 0 instead of testing for truth.
    EXPECT_EQ(host->articles->openEditor(), 1);
    // The user's own amendment is where their editor starts.
    EXPECT_EQ(shown("article-amend-1-text"), "Art. 2. Al meu.");
    EXPECT_TRUE(shows("article-amend-1-withdraw"));
    EXPECT_FALSE(shows("article-amend-0-withdraw"));

    typeText("article-amend-1-text", "Art. 2. Schimbat.");
    click("article-amend-1"); // closes it
    EXPECT_FALSE(host->articles->openEditor());
    click("article-amend-1");
    EXPECT_EQ(shown("article-amend-1-text"), "Art. 2. Schimbat.");
    click("article-amend-0");
    EXPECT_EQ(shown("article-amend-0-text"), "Art. 1. Scris de mine.");

    // A choice to abrogate is kept the same way.
    click("article-amend-0-abrogate");
    // Choosing abrogation takes the text field off the screen but keeps its content: unticking the
    // box below brings back "Art. 1. Scris de mine.".
    EXPECT_EQ(shown("article-amend-0-text"), "<not shown>");
    click("article-amend-1");
    click("article-amend-0");
    EXPECT_TRUE(abrogateShown("article-amend-0-abrogate"));
    click("article-amend-0-abrogate");
    EXPECT_EQ(shown("article-amend-0-text"), "Art. 1. Scris de mine.");

    // Once withdrawn, the amendment is no longer the source: the article is,
    // and the text typed over the amendment goes with it.
    click("article-amend-1");
    typeText("article-amend-1-text", "Art. 2. Încă o dată.");
    // Both the load and the post now answer with a view that has no amendment, so the panel sees
    // the withdrawal whichever reply it reads.
    platform.server.setReply("GET", "/api/decisions/d1/articles", fake::Reply::json(articles(1)));
    platform.server.setReply("POST", "/api/decisions/d1/articles/1/amendment",
                             fake::Reply::json(articles(1)));
    press("article-amend-1-withdraw");
    EXPECT_FALSE(host->articles->openEditor());
    click("article-amend-1");
    // The draft "Art. 2. Încă o dată." must be dropped here, unlike after a plain close. Keeping
    // it would leave text based on an amendment that no longer exists.
    EXPECT_EQ(shown("article-amend-1-text"), "Art. 2. Textul de acum.");
    EXPECT_FALSE(shows("article-amend-1-withdraw"));

    // A failed save leaves the editor open with its text.
    click("article-amend-0");
    typeText("article-amend-0-text", "Art. 1. Din nou.");
    platform.server.setReply("POST", "/api/decisions/d1/articles/0/amendment",
                             fake::Reply::error(409, "Pasul s-a încheiat."));
    press("article-amend-0-save");
    EXPECT_EQ(toast(), "Pasul s-a încheiat.");
    // Zero means article 0's editor is still open after the refusal, so the user can retry without
    // typing again.
    EXPECT_EQ(host->articles->openEditor(), 0);
    EXPECT_EQ(fieldText("article-amend-0-text"), "Art. 1. Din nou.");

    // A saved one closes, and its text is what went out, trimmed.
    platform.server.clearReply("POST", "/api/decisions/d1/articles/0/amendment");
    // Two leading spaces and a trailing newline are typed so that the body check below can tell
    // trimmed text from raw text.
    typeText("article-amend-0-text", "  Art. 1. Din nou.\n");
    press("article-amend-0-save");
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/articles/0/amendment"),
              (Json{{"abrogate", false}, {"text", "Art. 1. Din nou."}}));
    EXPECT_FALSE(host->articles->openEditor());
}

// While an action runs every control of the panel is off; a failed one
// leaves the box and the reason as they were.
TEST_F(DraftingFlows, AnActionInFlightHoldsTheCycleControls) {
    // The extra flags bring in the done and withdraw buttons. They matter because enabled() is
    // also false for a control that is not there, which would let the loop below pass without
    // testing them.
    Json cycle = validatorCycle();
    cycle["canDone"] = true;
    cycle["canWithdraw"] = true;
    platform.server.setReply("GET", "/api/decisions/d1/cycle", fake::Reply::json(cycle));
    open("validating");
    ASSERT_TRUE(loaded("doc-cycle"));
    click("doc-cycle-back-open");
    typeText("doc-cycle-motiv", "Art. 2 e neclar");

    // The delay keeps the request pending for 300 ms, long enough to look at the panel while it is
    // busy. No reply body is set, so the fake platform decides the outcome.
    platform.server.setDelay("POST", "/api/decisions/d1/validation", 300);
    // Must be click(): press() returns only once the panel is no longer busy, which would skip the
    // state under test.
    click("doc-cycle-back-send");
    ASSERT_TRUE(host->cycle->busy());
    for (const char* key : {"doc-cycle-done", "doc-cycle-ok", "doc-cycle-back-open",
                            "doc-cycle-withdraw", "doc-cycle-back-send"})
        EXPECT_FALSE(enabled(key)) << key;
    // Ana is no validator of the real cycle: the server refuses.
    ASSERT_TRUE(waitUntil([&] { return !host->cycle->busy(); }));
    flush();
    EXPECT_EQ(toast(), "Nu ești validator al acestui document.");
    EXPECT_TRUE(enabled("doc-cycle-ok"));
    ASSERT_TRUE(shows("doc-cycle-motiv"));
    EXPECT_EQ(fieldText("doc-cycle-motiv"), "Art. 2 e neclar");

    // Validated: both boxes close and the reason is gone.
    platform.server.clearReplies();
    // The success has to be canned, since the fake platform refuses this user as a validator. The
    // GET is set again because clearReplies() has just removed it.
    platform.server.setReply("POST", "/api/decisions/d1/validation", fake::Reply::json(cycle));
    platform.server.setReply("GET", "/api/decisions/d1/cycle", fake::Reply::json(cycle));
    press("doc-cycle-back-send");
    EXPECT_EQ(toast(), "Trimis înapoi la redactare");
    EXPECT_FALSE(shows("doc-cycle-motiv"));
    // fieldText() finds hidden fields and gives "<no field>" for a missing one, so an empty string
    // proves the field exists and was cleared.
    EXPECT_EQ(fieldText("doc-cycle-motiv"), "");
}

// The picker offers the members who are in, and saves the chosen ones.
TEST_F(DraftingFlows, TheLeaderSetsTheValidators) {
    // No canned replies here: the fake platform serves the cycle and applies the save, so the
    // labels checked at the end come from its updated state.
    open("drafting");
    ASSERT_TRUE(loaded("doc-cycle-validators"));
    EXPECT_TRUE(shows("doc-cycle-done"));
    EXPECT_FALSE(shows("doc-cycle-ok"));
    click("doc-cycle-validators");
    ASSERT_TRUE(loaded("doc-cycle-validator-" + bob->uid));
    EXPECT_TRUE(shows("doc-cycle-validator-" + ana->uid));
    // Carol's membership is still pending, so she is left out of the picker, while the leader
    // herself can be chosen.
    EXPECT_FALSE(shows("doc-cycle-validator-" + carol->uid));
    // Saving stays off until at least one member is picked, so an empty list of validators cannot
    // be sent from here.
    EXPECT_FALSE(enabled("doc-cycle-validators-save"));

    click("doc-cycle-validator-" + bob->uid);
    ASSERT_TRUE(enabled("doc-cycle-validators-save"));
    press("doc-cycle-validators-save");
    EXPECT_EQ(lastBody("PUT", "/api/decisions/d1/validators"),
              (Json{{"uids", Json::array({bob->uid.toStdString()})}}));
    EXPECT_EQ(toast(), "Validatorii sunt stabiliți");
    EXPECT_FALSE(shows("doc-cycle-validators-save"));
    // The line for the new validator appears without another host reload, already in the undecided
    // state.
    EXPECT_EQ(label("doc-key-" + bob->uid), "• bob: n-a hotărât încă");
    EXPECT_EQ(label("doc-cycle-validatori"), "Validatori:");
}

TEST_F(DraftingFlows, TheTopicButtonOpensTheDocumentsTopic) {
    Json cycle = validatorCycle();
    // The space in the id is deliberate: it must reach the route percent-encoded, so "t 9" becomes
    // "t%209".
    cycle["topicId"] = "t 9";
    platform.server.setReply("GET", "/api/decisions/d1/cycle", fake::Reply::json(cycle));
    open("validating");
    ASSERT_TRUE(loaded("doc-cycle-topic"));
    click("doc-cycle-topic");
    flush();
    EXPECT_EQ(router->location(), "/docs/topics/t%209");
}

// The host rebuilds its panels with every decision it loads; only a change
// of status or round asks a panel for its view again.
struct ReloadRow {
    const char* name;
    const char* status;
    const char* path;
    const char* nextStatus;
    // An empty value leaves the phase at the 1 set before opening; a number replaces it just
    // before the second load of the decision.
    std::optional<int> paragraphPhase;
    std::optional<int> articlePhase;
    // The total number of GETs on the path, counting the one from opening: 1 means the reload
    // asked for nothing more, 2 means it asked once more.
    int loads;
};

std::ostream& operator<<(std::ostream& os, const ReloadRow& row) {
    return os << row.name;
}

class Reloads : public DraftingFixture, public ::testing::WithParamInterface<ReloadRow> {};

TEST_P(Reloads, FollowTheDecision) {
    const ReloadRow& row = GetParam();
    (*decision)["paragraphTotal"] = 2;
    (*decision)["paragraphPhase"] = 1;
    (*decision)["articleTotal"] = 2;
    (*decision)["articlePhase"] = 1;
    open(row.status);
    // The first load must be counted before the decision changes, otherwise the final total could
    // not be split between opening and reloading.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return requests("GET", row.path) == 1;
    }));
    (*decision)["status"] = row.nextStatus;
    if (row.paragraphPhase) (*decision)["paragraphPhase"] = *row.paragraphPhase;
    if (row.articlePhase) (*decision)["articlePhase"] = *row.articlePhase;
    run(host->reload());
    // Gives an unwanted extra request time to go out; without the wait, the rows expecting 1 could
    // pass too early.
    settle();
    flush();
    EXPECT_EQ(requests("GET", row.path), row.loads);
}

// The "same" rows change a phase that belongs to another panel, to show that it is ignored: the
// cycle row moves both phases from 1 to 3 and still expects 1 load. In "articles_new_status" the
// phase stays 1 and only the status changes, which is enough for a second load.
INSTANTIATE_TEST_SUITE_P(
    Drafting, Reloads,
    ::testing::Values(
        ReloadRow{"cycle_same_status", "drafting", "/api/decisions/d1/cycle", "drafting", 3, 3, 1},
        ReloadRow{
            "cycle_new_status", "drafting", "/api/decisions/d1/cycle", "validating", {}, {}, 2},
        ReloadRow{"paragraphs_same_round",
                  "paragraphs",
                  "/api/decisions/d1/paragraphs",
                  "paragraphs",
                  {},
                  2,
                  1},
        ReloadRow{"paragraphs_new_round",
                  "paragraphs",
                  "/api/decisions/d1/paragraphs",
                  "paragraphs",
                  2,
                  {},
                  2},
        ReloadRow{
            "articles_same_step", "articles", "/api/decisions/d1/articles", "articles", 2, {}, 1},
        ReloadRow{
            "articles_new_step", "articles", "/api/decisions/d1/articles", "articles", {}, 2, 2},
        ReloadRow{
            "articles_new_status", "articles", "/api/decisions/d1/articles", "open", {}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Two loads in flight: the one asked for last is what stays, whichever
// reply comes in last.
TEST_F(DraftingFlows, AnOlderLoadNeverOverwritesANewerOne) {
    (*decision)["paragraphTotal"] = 2;
    (*decision)["paragraphPhase"] = 1;
    platform.server.setReply("GET", "/api/decisions/d1/paragraphs",
                             fake::Reply::json(paragraphs(1)));
    // Holds the first reply, with phase 1, for 400 ms so that the newer load can start and finish
    // before it arrives.
    platform.server.setDelay("GET", "/api/decisions/d1/paragraphs", 400);
    open("paragraphs");
    // The first load is on its way (held by the server) before the newer one starts.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/decisions/d1/paragraphs") == 1; }));

    // The first request has already reached the server, so swapping the canned reply affects only
    // the next one, which gets phase 3.
    platform.server.clearReplies();
    platform.server.setReply("GET", "/api/decisions/d1/paragraphs",
                             fake::Reply::json(paragraphs(3)));
    (*decision)["paragraphPhase"] = 3;
    // The decision's phase went from 1 to 3, and that change is what makes the panel send its
    // second request.
    run(host->reload());
    // The view can still be null while no reply has been taken in, so it is tested before its
    // phase is read.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return host->paragraphs->view() && host->paragraphs->view()->phase == 3;
    }));
    // 600 ms outlasts the 400 ms delay, so the older reply is in before the checks. With a shorter
    // wait they could pass before it had a chance to overwrite anything.
    settle(600); // the first reply arrives now
    flush();
    EXPECT_EQ(host->paragraphs->view()->phase, 3);
    // Checks the title as well as the stored view, since a late reply could redraw the screen even
    // if the view kept phase 3.
    EXPECT_EQ(label("paragraphs-title"), "vot pe paragrafe, runda 2 (formele noi)");
}

} // namespace
