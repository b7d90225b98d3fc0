/*
 * Checks the cycle, paragraphs and articles panels against canned server replies, one table row
 * per situation. Small JSON builders make a reply with plain defaults, and with() adds the fields
 * a row is about. One parameterised test plants the reply, opens the decision, compares the cards,
 * controls and labels, then plays the row's steps and looks at what was sent. Three suites feed
 * that test, one for each panel. The reply and the decision have to be in place before the screen
 * opens, and the resting panel is checked before the first step changes it.
 */
#include "drafting_fixture.h"

#include <QLabel>
#include <map>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// One user step: a click, text typed into a field, or a tick.
struct Step {
    // A tick is a click too: the abrogation box in the articles rows is pressed with Step::click.
    enum Kind { click, type } kind;
    QString key;
    // Read only for a type step; clicks leave it empty.
    QString text{};
};

// A drafting panel shown over one server reply: what it lists, which
// controls it offers and hides, what it reads, and the request a user's
// steps send (none: nothing may be sent).
struct PanelRow {
    // Rows are filled by position, so a new field anywhere but at the end shifts the values in the
    // tables below. The name also becomes part of the test's name, so it must be unique in its
    // suite and keep to letters, digits and underscores.
    const char* name;
    // The status the decision is opened in. It need not name the panel's own stage: the results
    // rows use "open" with a paragraphs or articles reply.
    const char* status;
    const char* part; // "cycle", "paragraphs" or "articles"
    // Served to the panel's GET. For paragraphs and articles it must hold "total", which the test
    // copies onto the decision.
    Json reply;
    // Compared as a whole, so a missing, extra or reordered card fails the row. Cycle rows leave
    // it empty because the test skips this comparison for them.
    QStringList listed; // card keys, in order
    QStringList shown;
    // Checked before the steps run, so a control that a step brings up may stand here:
    // "doc-cycle-motiv" is hidden at first and typed into later in the same row.
    QStringList hidden;
    // Label key to its exact text, separators and tick marks included.
    std::map<QString, QString> texts;
    QStringList struck;
    std::vector<Step> steps;
    // Empty means that the steps may cause reads but no other request; path and body are then not
    // looked at.
    QByteArray method{};
    QString path{};
    // No value means that the request must go out without a body, not that its body goes
    // unchecked.
    std::optional<Json> body{};
};

// GoogleTest prints a parameter through this operator when a case fails; without it the row would
// come out as raw bytes.
std::ostream& operator<<(std::ostream& os, const PanelRow& row) {
    return os << row.name;
}

// Inner pairs that start with a string make the JSON library build an object here, not an array of
// arrays.
Json ref(const char* uid, const char* name) {
    return {{"uid", uid}, {"name", name}};
}

// The index counts from zero and goes into the widget keys, while the reader sees it plus one:
// paragraph(12, "voting", 1) has the text "Paragraful 13.", the key "paragraph-12" and the label
// "§ 13".
Json paragraph(int idx, const char* state, int yes = 0, int no = 0) {
    return {{"idx", idx},
            {"text", "Paragraful " + std::to_string(idx + 1) + "."},
            {"state", state},
            {"yes", yes},
            {"no", no}};
}

// Starts as an article with no amendments, no votes and no merge to do. article(3) carries the
// number "4" and is found under "article-3".
Json article(int idx, const char* state = "voting") {
    return {{"idx", idx},
            {"number", std::to_string(idx + 1)},
            {"text", "Art. " + std::to_string(idx + 1) + ".\n\n(1) Textul de acum."},
            {"abrogated", false},
            {"state", state},
            {"yes", 0},
            {"no", 0},
            {"needsMerge", false},
            {"amendments", Json::array()}};
}

// The text and the user's own choice are left out, so a row that needs them adds "text" or
// "myChoice" itself. With mine set, the header reads "al meu" where another amendment has its
// author's name.
Json amendment(int id, const char* state, Json author, bool mine = false) {
    return {{"id", id},          {"author", std::move(author)},
            {"abrogate", false}, {"state", state},
            {"yes", 0},          {"no", 0},
            {"mine", mine}};
}

// Changes its own copy and returns it, so calls can be nested to set several fields. A key that is
// already there is overwritten: with(article(1), "yes", 3) replaces the 0 that article() wrote.
Json with(Json j, const char* key, Json value) {
    j[key] = std::move(value);
    return j;
}

// The card keys of a panel, in the order shown.
QStringList cardsOf(QWidget* panel, const QString& prefix) {
    QStringList out;
    // A panel that was not found lists nothing, so the comparison fails with a readable difference
    // instead of a crash.
    if (!panel) return out;
    // Anchored at both ends so that the parts inside a card are passed over: with the prefix
    // "article", "article-3" matches, but "article-counts-3" and "article-3-yes" do not.
    const QRegularExpression card("^" + prefix + "-\\d+$");
    // isVisibleTo() asks whether the card would show if the panel did, so the answer does not
    // depend on the window being on screen. The names keep the order in which the children are
    // walked; they are not sorted by number.
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (card.match(w->objectName()).hasMatch() && w->isVisibleTo(panel)) out << w->objectName();
    return out;
}

class PanelTable : public DraftingFixture, public ::testing::WithParamInterface<PanelRow> {};

// Looks at the resting panel first, then acts, then looks at the traffic. Most checks use EXPECT
// so that one failure still lets the rest report; ASSERT stands where the next lines could not
// work without the result.
TEST_P(PanelTable, ListsOffersAndSends) {
    const PanelRow& row = GetParam();
    const QString part = row.part;
    // The fixed d1 is also what the request paths in the tables name, so the two have to change
    // together.
    const QString path = part == "cycle"        ? "/api/decisions/d1/cycle"
                         : part == "paragraphs" ? "/api/decisions/d1/paragraphs"
                                                : "/api/decisions/d1/articles";
    // Planted before open(), so that the panel's first read already gets this row's reply.
    platform.server.setReply("GET", path, fake::Reply::json(row.reply));
    // What makes the decision show this panel in any status.
    (*decision)["details"] = {{"ciclu", true}};
    // The row is const, and reading a missing key from a const JSON object is undefined behaviour,
    // so the reply has to contain "total". Both reply builders write it from the item count: three
    // items put 3 on the decision.
    if (part == "paragraphs") (*decision)["paragraphTotal"] = row.reply["total"];
    if (part == "articles") (*decision)["articleTotal"] = row.reply["total"];
    open(row.status);
    const QString block = part == "cycle"        ? "doc-cycle"
                          : part == "paragraphs" ? "paragraphs-panel"
                                                 : "articles-panel";
    // Without the panel, the checks below would only report one missing widget after another, so
    // the row ends here.
    ASSERT_TRUE(loaded(block));

    if (part != "cycle") {
        QWidget* panel = find(block);
        EXPECT_EQ(cardsOf(panel, part == "paragraphs" ? "paragraph" : "article"), row.listed);
    }
    for (const auto& key : row.shown)
        EXPECT_TRUE(shows(key)) << key.toStdString();
    for (const auto& key : row.hidden)
        EXPECT_FALSE(shows(key)) << key.toStdString();
    for (const auto& [key, want] : row.texts)
        EXPECT_EQ(label(key), want) << key.toStdString();
    for (const auto& key : row.struck) {
        // The font is read through this pointer, so a missing label has to end the row first.
        auto* l = find<QLabel>(key);
        ASSERT_NE(l, nullptr) << key.toStdString();
        EXPECT_TRUE(l->font().strikeOut()) << key.toStdString();
    }

    // Marks where the requests made while opening end, so a row that must send nothing is judged
    // only on what its steps caused.
    const int before = int(platform.server.requests().size());
    for (const Step& s : row.steps) {
        if (s.kind == Step::type) {
            typeText(s.key, s.text);
        } else {
            click(s.key);
            // Lets the click take effect before the next step: "doc-cycle-back-open" has to bring
            // up the reason field before text can go into it.
            flush();
        }
    }
    if (row.method.isEmpty()) {
        // Pending work runs first, so that a request sent a little late is on the list when it is
        // read. Reads may appear there; a single POST fails the row.
        settle();
        for (int i = before; i < int(platform.server.requests().size()); ++i)
            EXPECT_EQ(platform.server.requests()[i].method, "GET");
        return;
    }
    // Sending is asynchronous, so the test waits for a request with this method and path. If none
    // comes the row ends, as there would be nothing to compare.
    ASSERT_TRUE(waitUntil([&] { return requests(row.method, row.path) > 0; })) << row.name;
    const auto sent = platform.server.last(row.method, row.path);
    // The whole body is compared, so an extra field fails as well. That is how the abrogation row
    // shows that the typed text is not sent along.
    if (row.body)
        EXPECT_EQ(sent->json(), *row.body);
    else
        EXPECT_FALSE(sent->hasBody && !sent->body.isEmpty());
    // The request has arrived, but its answer may still be on the way, so the remaining work is
    // given time to finish before the test ends.
    waitUntil([&] {
        flush();
        return !busy();
    });
}

// Ana is the author of the amendment flagged as the user's own; those by Bob belong to someone
// else.
const Json drafter = ref("u-ana", "Ana");
const Json other = ref("u-bob", "Bob");

// The defaults describe a first round that needs validation, with nobody named and no action
// allowed: the "can" flags are absent, not false. A row therefore spells out each action it
// permits.
Json cycleReply(std::initializer_list<std::pair<const char*, Json>> fields) {
    Json c = {{"groupId", "g1"},
              {"trebuieValidat", true},
              {"round", 1},
              {"redactori", Json::array()},
              {"validatori", Json::array()},
              {"keys", Json::array()},
              {"back", Json::array()}};
    // Applied after the defaults, so {"round", 2} replaces the 1 above, while "topicId" is a new
    // key.
    for (const auto& [k, v] : fields)
        c[k] = v;
    return c;
}

// The title follows the status, and round two adds "(runda 2)". The first row's reply names no
// drafters, yet the line reads "Redactori: ana", so that name comes from elsewhere; with two
// drafters the reply's order is kept, "Bob, Ana". A validator's key without "ok" reads as
// undecided, true as validated, false as sent back, and the "motiv" beside it stays out of that
// line. The reason typed with spaces and a line break around it must leave as "Lipsește art. 3".
// Where no validation is needed, the validators button stays hidden even though canSetValidators
// is true.
INSTANTIATE_TEST_SUITE_P(
    Cycle, PanelTable,
    ::testing::Values(
        PanelRow{"drafting_by_the_proposer_and_leader",
                 "drafting",
                 "cycle",
                 cycleReply({{"canDone", true}, {"canSetValidators", true}, {"canWithdraw", true}}),
                 {},
                 {"doc-cycle-done", "doc-cycle-validators", "doc-cycle-withdraw",
                  "doc-cycle-topic-note", "doc-cycle-validatori"},
                 {"doc-cycle-ok", "doc-cycle-back-open", "doc-cycle-topic", "doc-cycle-back-title"},
                 {{"doc-cycle-title", "În curs de redactare"},
                  {"doc-cycle-redactori", "Redactori: ana"},
                  {"doc-cycle-validatori", "Validatori: îi stabilește șeful de grup"}},
                 {},
                 {{Step::click, "doc-cycle-done"}},
                 "POST",
                 "/api/decisions/d1/drafting-done"},
        PanelRow{"validating_by_a_validator_in_round_two",
                 "validating",
                 "cycle",
                 cycleReply({{"topicId", "t9"},
                             {"round", 2},
                             {"redactori", Json::array({other, drafter})},
                             {"validatori", Json::array({drafter, other})},
                             {"keys", Json::array({{{"validator", drafter}},
                                                   {{"validator", other}, {"ok", true}},
                                                   {{"validator", ref("u-cid", "Cid")},
                                                    {"ok", false},
                                                    {"motiv", "nu se arată"}}})},
                             {"back", Json::array({"Prea scurt"})},
                             {"canValidate", true}}),
                 {},
                 {"doc-cycle-ok", "doc-cycle-back-open", "doc-cycle-topic", "doc-key-u-ana",
                  "doc-cycle-back"},
                 {"doc-cycle-done", "doc-cycle-validators", "doc-cycle-withdraw",
                  "doc-cycle-topic-note"},
                 {{"doc-cycle-title", "În curs de validare (runda 2)"},
                  {"doc-cycle-redactori", "Redactori: Bob, Ana"},
                  {"doc-cycle-validatori", "Validatori:"},
                  {"doc-key-u-ana", "• Ana: n-a hotărât încă"},
                  {"doc-key-u-bob", "• Bob: a validat 🔑"},
                  {"doc-key-u-cid", "• Cid: a trimis înapoi"},
                  {"doc-cycle-back", "• Prea scurt"}},
                 {},
                 {{Step::click, "doc-cycle-ok"}},
                 "POST",
                 "/api/decisions/d1/validation",
                 Json{{"ok", true}}},
        PanelRow{"sent_back_with_the_reason_trimmed",
                 "validating",
                 "cycle",
                 cycleReply({{"canValidate", true}}),
                 {},
                 {"doc-cycle-ok"},
                 {"doc-cycle-motiv"},
                 {},
                 {},
                 {{Step::click, "doc-cycle-back-open"},
                  {Step::type, "doc-cycle-motiv", "  Lipsește art. 3\n "},
                  {Step::click, "doc-cycle-back-send"}},
                 "POST",
                 "/api/decisions/d1/validation",
                 Json{{"ok", false}, {"motiv", "Lipsește art. 3"}}},
        PanelRow{
            "no_validation_needed_hides_the_validators",
            "drafting",
            "cycle",
            cycleReply({{"trebuieValidat", false}, {"topicId", "t9"}, {"canSetValidators", true}}),
            {},
            {"doc-cycle-topic"},
            {"doc-cycle-validators", "doc-cycle-validatori", "doc-cycle-topic-note",
             "doc-cycle-done", "doc-cycle-ok", "doc-cycle-withdraw"},
            {},
            {},
            {}},
        PanelRow{"a_proposal_with_a_cycle_is_withdrawn",
                 "proposal",
                 "cycle",
                 cycleReply({{"canWithdraw", true}}),
                 {},
                 {"doc-cycle-withdraw"},
                 {"doc-cycle-topic-note", "doc-cycle-done", "doc-cycle-ok"},
                 {{"doc-cycle-title", "Ciclul documentului"}},
                 {},
                 {{Step::click, "doc-cycle-withdraw"}},
                 "POST",
                 "/api/decisions/d1/withdraw"}),
    [](const auto& info) { return std::string(info.param.name); });

// The total is the number of items, but fallen is passed by the row and not counted from the
// states: the second row has four items and passes 1, which gives "4 paragrafe · căzute: 1".
Json paragraphsReply(std::optional<int> phase, Json items, bool mine = false, int fallen = 0) {
    Json p = {{"total", int(items.size())}, {"fallen", fallen}, {"mine", mine}, {"items", items}};
    // Results have no phase key at all, which is different from a phase the panel does not know,
    // such as the 7 in the last row.
    if (phase) p["phase"] = *phase;
    return p;
}

// The phase decides which items get a card. Phase 1 lists them all; phase 2 keeps the rejected and
// rewritten ones, so of four items only 1 and 2 remain; phase 3 keeps the rewritten one, and a new
// text on a paragraph in state "voting" is not enough. With no phase, or with 7, everything is
// listed without controls. Phase 3 is titled "runda 2" because phase 2 is for rewriting, not
// voting. A "no" there is sent only by the second button, with the reason trimmed to "Tot nu".
// Saving a rewrite with nothing typed sends an empty text.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, PanelTable,
    ::testing::Values(
        PanelRow{
            "round_one_votes_every_paragraph",
            "paragraphs",
            "paragraphs",
            paragraphsReply(1, Json::array({paragraph(0, "voting"),
                                            with(paragraph(12, "voting", 1), "myChoice", "yes")})),
            {"paragraph-0", "paragraph-12"},
            {"paragraph-yes-0", "paragraph-no-12"},
            {"paragraphs-done", "paragraph-rewrite-0", "paragraphs-note"},
            {{"paragraphs-title", "vot pe paragrafe, runda 1"},
             {"paragraphs-line", "2 paragrafe"},
             {"paragraph-number-12", "§ 13"},
             {"paragraph-state-12", "se votează · Da 1 · Nu 0"},
             {"paragraph-yes-12", "✓ Da"},
             {"paragraph-no-12", "Nu"}},
            {},
            {{Step::click, "paragraph-yes-12"}},
            "POST",
            "/api/decisions/d1/paragraphs/12/vote",
            Json{{"choice", "yes"}}},
        PanelRow{
            "round_two_the_proposer_rewrites",
            "paragraphs",
            "paragraphs",
            paragraphsReply(2,
                            Json::array({paragraph(0, "admitted", 3),
                                         with(paragraph(1, "rejected", 0, 1), "reasons",
                                              Json::array({"Prea lung"})),
                                         with(paragraph(2, "rewritten", 0, 2), "newText",
                                              "Forma nouă."),
                                         paragraph(3, "fallen")}),
                            true, 1),
            {"paragraph-1", "paragraph-2"},
            {"paragraph-rewrite-1", "paragraphs-done", "paragraph-new-2", "paragraph-reason-1"},
            {"paragraph-yes-1", "paragraphs-note", "paragraph-0"},
            {{"paragraphs-title", "forma nouă a paragrafelor respinse"},
             {"paragraphs-line", "4 paragrafe · căzute: 1"},
             {"paragraph-state-1", "respins · Da 0 · Nu 1"},
             {"paragraph-state-2", "forma nouă, la vot · Da 0 · Nu 2"},
             {"paragraph-reason-1", "• Prea lung"}},
            {"paragraph-text-2"},
            {{Step::click, "paragraph-rewrite-save-1"}},
            "POST",
            "/api/decisions/d1/paragraphs/1/rewrite",
            Json{{"text", ""}}},
        PanelRow{"round_two_moves_on",
                 "paragraphs",
                 "paragraphs",
                 paragraphsReply(2, Json::array({paragraph(0, "rejected")}), true),
                 {"paragraph-0"},
                 {"paragraphs-done"},
                 {},
                 {},
                 {},
                 {{Step::click, "paragraphs-done"}},
                 "POST",
                 "/api/decisions/d1/paragraphs/done"},
        PanelRow{
            "round_two_others_wait",
            "paragraphs",
            "paragraphs",
            paragraphsReply(2, Json::array({paragraph(0, "rejected"), paragraph(1, "admitted")})),
            {"paragraph-0"},
            {"paragraphs-note"},
            {"paragraph-rewrite-0", "paragraphs-done", "paragraph-yes-0"},
            {{"paragraphs-note", "Cel care a propus scrie forma nouă a paragrafelor respinse."}},
            {},
            {}},
        PanelRow{"round_three_votes_the_new_forms",
                 "paragraphs",
                 "paragraphs",
                 paragraphsReply(
                     3, Json::array({paragraph(1, "rejected"),
                                     with(paragraph(2, "voting"), "newText", "Forma nouă."),
                                     with(paragraph(4, "rewritten"), "newText", "Alt text.")})),
                 {"paragraph-4"},
                 {"paragraph-new-4", "paragraph-yes-4"},
                 {"paragraph-1", "paragraph-2"},
                 {{"paragraphs-title", "vot pe paragrafe, runda 2 (formele noi)"}},
                 {"paragraph-text-4"},
                 {{Step::click, "paragraph-no-4"},
                  {Step::type, "paragraph-motiv-4", " Tot nu \n"},
                  {Step::click, "paragraph-no-send-4"}},
                 "POST",
                 "/api/decisions/d1/paragraphs/4/vote",
                 Json{{"choice", "no"}, {"motiv", "Tot nu"}}},
        PanelRow{"results_list_every_paragraph_without_controls",
                 "open",
                 "paragraphs",
                 paragraphsReply(
                     std::nullopt,
                     Json::array({paragraph(0, "admitted", 3), paragraph(1, "fallen", 0, 2),
                                  with(paragraph(2, "amended", 2), "newText", "Forma nouă.")}),
                     true, 1),
                 {"paragraph-0", "paragraph-1", "paragraph-2"},
                 {"paragraph-new-2"},
                 {"paragraph-yes-0", "paragraph-no-1", "paragraphs-done", "paragraph-rewrite-1"},
                 {{"paragraphs-title", "Votul pe paragrafe"},
                  {"paragraph-state-1", "a căzut · Da 0 · Nu 2"},
                  {"paragraph-state-2", "forma nouă a trecut · Da 2 · Nu 0"}},
                 {"paragraph-text-1", "paragraph-text-2"},
                 {}},
        PanelRow{"an_unknown_round_lists_without_controls",
                 "paragraphs",
                 "paragraphs",
                 paragraphsReply(7, Json::array({paragraph(0, "voting")}), true),
                 {"paragraph-0"},
                 {},
                 {"paragraph-yes-0", "paragraphs-done"},
                 {{"paragraphs-title", "vot pe paragrafe"}},
                 {},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The redactor flag separates a drafter from the other members. In phase 3 it brings up the merge
// button and the done button; without it the same phase shows only that the article is waiting.
Json articlesReply(std::optional<int> phase, Json items, bool redactor = false, int fallen = 0) {
    Json a = {
        {"total", int(items.size())}, {"fallen", fallen}, {"redactor", redactor}, {"items", items}};
    // Left out for results, where the hint line is gone as well.
    if (phase) a["phase"] = *phase;
    return a;
}

// Replaces the empty list that article() starts with. The panel reads a list even for one
// amendment, so callers wrap a single one in Json::array.
Json withAmendments(Json art, Json list) {
    art["amendments"] = std::move(list);
    return art;
}

// Withdrawing an amendment and proposing an abrogation use the same path: {"abrogate": false} with
// no text withdraws, {"abrogate": true} proposes. In phase 3 the merge editor opens with text
// already in it. Of three amendments, the first passed but has no text and the third has text but
// was rejected, so the second one's "Art. 1. Din amendament." is what gets saved. In phase 4 an
// abrogated article has no final text to show, and its button reads "Da, se abrogă". In the
// results, "abrogated" with state "passed" reads "abrogat", while with "fallen" the article stays
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Articles, PanelTable,
    ::testing::Values(
        PanelRow{
            "step_one_withdraws_my_amendment",
            "articles",
            "articles",
            articlesReply(
                1, Json::array(
                       {article(0),
                        withAmendments(article(3),
                                       Json::array({with(amendment(41, "proposed", drafter, true),
                                                         "text", "Art. 4. Nou."),
                                                    with(amendment(42, "proposed", other),
                                                         "abrogate", true)}))})),
            {"article-0", "article-3"},
            {"article-amend-0", "article-amend-3", "amendment-41", "amendment-42", "articles-hint"},
            {"amendment-41-yes", "article-0-yes", "articles-done", "article-counts-0",
             "article-merge-3"},
            {{"articles-line", "pasul 1 din 4: amendamente la articole · 2 articole"},
             {"article-amend-3", "Amendamentul meu"},
             {"article-amend-0", "Amendament"},
             {"amendment-41-header", "Modifică · al meu"},
             {"amendment-42-header", "Abrogă · Bob"},
             {"amendment-42-state", "depus · Da 0 · Nu 0"}},
            {},
            {{Step::click, "article-amend-3"}, {Step::click, "article-amend-3-withdraw"}},
            "POST",
            "/api/decisions/d1/articles/3/amendment",
            Json{{"abrogate", false}}},
        PanelRow{"step_one_abrogation_sends_no_text",
                 "articles",
                 "articles",
                 articlesReply(1, Json::array({article(0)})),
                 {"article-0"},
                 {"article-amend-0"},
                 {"article-amend-0-withdraw"},
                 {},
                 {},
                 {{Step::click, "article-amend-0"},
                  {Step::type, "article-amend-0-text", "Art. 1. Altceva."},
                  {Step::click, "article-amend-0-abrogate"},
                  {Step::click, "article-amend-0-save"}},
                 "POST",
                 "/api/decisions/d1/articles/0/amendment",
                 Json{{"abrogate", true}}},
        PanelRow{"step_two_votes_the_amendments",
                 "articles",
                 "articles",
                 articlesReply(2, Json::array({withAmendments(
                                      article(0), Json::array({with(amendment(7, "proposed", other),
                                                                    "myChoice", "no")}))})),
                 {"article-0"},
                 {"amendment-7-yes", "amendment-7-no"},
                 {"article-amend-0", "article-0-yes", "article-counts-0"},
                 {{"amendment-7-no", "✓ Nu"},
                  {"amendment-7-yes", "Da"},
                  {"articles-hint", "Votează fiecare amendament: Da sau Nu."}},
                 {},
                 {{Step::click, "amendment-7-yes"}},
                 "POST",
                 "/api/decisions/d1/amendments/7/vote",
                 Json{{"choice", "yes"}}},
        PanelRow{"step_three_a_drafter_writes_the_common_form",
                 "articles",
                 "articles",
                 articlesReply(
                     3,
                     Json::array(
                         {with(withAmendments(article(0),
                                              Json::array({amendment(1, "passed", other),
                                                           with(amendment(2, "passed", other),
                                                                "text", "Art. 1. Din amendament."),
                                                           with(amendment(3, "rejected", other),
                                                                "text", "Art. 1. Respins.")})),
                               "needsMerge", true),
                          with(article(1), "finalText", "Art. 2. Final.")}),
                     true),
                 {"article-0", "article-1"},
                 {"article-merge-0", "articles-done", "article-waits-0", "article-final-1"},
                 {"article-merge-1", "article-amend-0", "article-counts-0", "amendment-2-yes"},
                 {{"article-final-title-1", "Forma finală:"},
                  {"amendment-3-state", "respins · Da 0 · Nu 0"},
                  {"amendment-2-state", "a trecut · Da 0 · Nu 0"}},
                 {},
                 {{Step::click, "article-merge-0"}, {Step::click, "article-merge-0-save"}},
                 "POST",
                 "/api/decisions/d1/articles/0/final",
                 Json{{"abrogate", false}, {"text", "Art. 1. Din amendament."}}},
        PanelRow{"step_three_others_wait_for_the_drafters",
                 "articles",
                 "articles",
                 articlesReply(3, Json::array({with(article(0), "needsMerge", true)})),
                 {"article-0"},
                 {"article-waits-0"},
                 {"article-merge-0", "articles-done"},
                 {{"articles-hint", "Redactorii scriu forma comună a articolelor cu mai multe "
                                    "amendamente trecute."}},
                 {},
                 {}},
        PanelRow{"step_four_votes_the_final_forms",
                 "articles",
                 "articles",
                 articlesReply(4, Json::array({with(with(with(article(0), "abrogated", true),
                                                         "myChoice", "yes"),
                                                    "yes", 1),
                                               article(1)})),
                 {"article-0", "article-1"},
                 {"article-0-yes", "article-1-no", "article-counts-0", "article-final-title-0"},
                 {"article-final-0", "article-amend-0", "articles-done"},
                 {{"article-final-title-0", "Forma finală: articolul se abrogă"},
                  {"article-0-yes", "✓ Da, se abrogă"},
                  {"article-1-yes", "Da"},
                  {"article-counts-0", "se votează · Da 1 · Nu 0"}},
                 {},
                 {{Step::click, "article-1-no"}},
                 "POST",
                 "/api/decisions/d1/articles/1/vote",
                 Json{{"choice", "no"}}},
        PanelRow{
            "results_show_the_counts_only",
            "open",
            "articles",
            articlesReply(
                std::nullopt,
                Json::array({with(with(with(article(0, "passed"), "abrogated", true), "yes", 3),
                                  "no", 1),
                             with(with(article(1, "fallen"), "abrogated", true), "no", 2)}),
                false, 1),
            {"article-0", "article-1"},
            {"article-counts-0", "article-counts-1"},
            {"article-0-yes", "article-amend-0", "article-merge-0", "articles-hint"},
            {{"article-counts-0", "abrogat · Da 3 · Nu 1"},
             {"article-counts-1", "abrogarea a căzut: rămâne cum era · Da 0 · Nu 2"},
             {"articles-line", "2 articole · căzute: 1"}},
            {},
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
