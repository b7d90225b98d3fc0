/*
 * Drives the ballot screen of one document through the router, against a fake platform that keeps
 * files, versions and votes and records the requests it gets. A test first changes the fake's file
 * or ballot, or sets a fixed reply for one path, then goes to the vote route and waits for the
 * load to end. It then compares label and chip texts, row keys and the recorded requests with what
 * is expected. Replies arrive through the event loop, so checks on their effects come after a
 * waitUntil or a settle. Table-driven tests share one fake between their rows, and several go to
 * "/home" first so that the next open loads afresh.
 */
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_vote_screen.h"
#include "features/storage/store_client.h"
#include "sample_documents.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router_fixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A vote exactly as a node may report it.
Json voteJson(qint64 version) {
    // Without a "mine" entry the signed-in user has no choice yet, so no chip is drawn chosen; a
    // test adds it where it matters.
    return {{"open", true}, {"version", version},    {"members", 5}, {"majority", 3}, {"yes", 1},
            {"no", 0},      {"parts", Json::array()}};
}

// ana and bob, members of g1, and the plan of its topic: version 2 is put to
// the vote, version 3 is the text saved since, with other paragraphs. Bob
// voted "Da" on the whole document.
class DocsVoteTest : public RouterFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the sign-in, the router and the session used below
        // belong to it.
        RouterFixture::SetUp();
        fake::FakeUser& ana = signInWith();
        platform.docs.addGroup("g1", "Cartierul Florilor", ana.uid);
        platform.docs.addMember("g1", "bob-uid", "Bob");
        platform.docs.addTopic("g1", "t1", "Buget");
        fake::FakeDocs::File& f = platform.docs.addFile("t1", "f1", "Plan.txt", "Ciorna");
        // The bytes are deliberately untidy: markup, an ampersand, a blank line, leading spaces
        // and a CRLF ending. They must yield exactly two paragraphs, the blank line taking no
        // number and the second one trimmed to "Art. 2 Durata".
        f.versions.push_back({2, "Art. 1 <b>Scop</b> & co\n\n  Art. 2 Durata\r\n", {}});
        f.versions.push_back({3, "Art. 1 Scop nou\nArt. 2 Durata\nArt. 3 Buget", {}});
        f.ballot.emplace();
        f.ballot->version = 2;
        f.ballot->members = 5;
        f.ballot->majority = 3;
        // This one entry is why an untouched ballot reads "Da · 1" on the whole document; a "yes"
        // from ana makes it 2.
        f.ballot->whole.insert("bob-uid", "yes");
        store = std::make_unique<StoreClient>(*session);
        docs = std::make_unique<DocsService>(*store);
        // A raw pointer, set before the route is registered so that the screens find the service;
        // ownership stays with the fixture.
        context.docs = docs.get();
        registerDocsVoteRoute(*router);
    }
    void TearDown() override {
        // Taken down in this order because the context points at docs and docs was built on store:
        // the fixture ends first, then the service, then the client.
        RouterFixture::TearDown();
        docs.reset();
        store.reset();
    }

    fake::FakeDocs::File& file() { return *platform.docs.file("f1"); }
    // Needs a ballot to be present, so it must not be called once a test has reset it.
    fake::FakeDocs::Ballot& ballot() { return *file().ballot; }
    // Null while another screen is on top. The lookup helpers below use the result unchecked, so
    // they need a successful open() first.
    DocsVoteScreen* screen() const { return qobject_cast<DocsVoteScreen*>(router->topScreen()); }
    // Opens the ballot and waits for its first load to end.
    DocsVoteScreen* open() {
        router->go("/docs/files/f1/vote");
        // The wait ends on failure as well as on content, so a caller that cares must check the
        // state itself. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value; callers put ASSERT_TRUE around open() instead.
        EXPECT_TRUE(waitUntil(
            [&] { return screen() && screen()->frame()->state() != ScreenFrame::State::loading; }));
        return screen();
    }
    QStringList rowKeys() const { return screen()->rows()->keys(); }
    QString text(const QString& key) const {
        auto* l = screen()->findChild<QLabel*>(key);
        return l ? l->text() : QStringLiteral("<none>");
    }
    DocsVoteChip* chip(const QString& key) const { return screen()->findChild<DocsVoteChip*>(key); }
    // "Da · 1 [x]": a chip's text, whether it is drawn chosen and enabled.
    QString look(const QString& key) const {
        // Both marks can appear together: a chosen "Nu" with two votes that cannot be pressed
        // reads "Nu · 2 [x] (off)".
        const DocsVoteChip* c = chip(key);
        if (!c) return QStringLiteral("<none>");
        return c->text() + (c->isChecked() ? " [x]" : "") + (c->isEnabled() ? "" : " (off)");
    }
    QStringList paragraphTexts() const {
        QStringList out;
        // Labels are numbered from 0 and the loop stops at the first missing number, so a gap
        // would show as a list that is too short.
        for (int i = 0; auto* l = screen()->findChild<QLabel*>(QString("docs-vote-text-%1").arg(i));
             ++i)
            out << l->text();
        return out;
    }
    QList<fake::Request> contentReads() const {
        return platform.storage.node.requestsTo("GET", "/api/docs/files/f1/content");
    }
    QList<fake::Request> votes() const {
        return platform.storage.node.requestsTo("POST", "/api/docs/files/f1/vote");
    }

    // Declared before docs, so that plain member destruction also frees the service before the
    // client it was built on.
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsService> docs;
};

} // namespace

TEST_F(DocsVoteTest, TheParagraphsAreThoseOfTheVotedVersion) {
    struct Row {
        const char* name;
        qint64 voted;
        QByteArray query; // of the content read
        QStringList paragraphs;
        const char* status;
    };
    // A voted version of 0 means the ballot names none: the content is then read without a query,
    // and the status line shows the file's newest version, 3.
    const Row rows[] = {
        {"voted version 2, version 3 saved since",
         2,
         "v=2",
         {"1. Art. 1 <b>Scop</b> & co", "2. Art. 2 Durata"},
         "Se votează · versiunea 2 · trebuie 3 din 5 membri"},
        {"a vote without a version: the current text",
         0,
         "",
         {"1. Art. 1 Scop nou", "2. Art. 2 Durata", "3. Art. 3 Buget"},
         "Se votează · versiunea 3 · trebuie 3 din 5 membri"},
    };
    for (const Row& row : rows) {
        ballot().version = row.voted;
        platform.storage.node.clearRequests();
        // Leaving the ballot makes the next open() build and load it again; with the requests
        // cleared above, exactly one content read is then expected per row.
        router->go("/home");
        ASSERT_TRUE(open()) << row.name;
        ASSERT_EQ(contentReads().size(), 1) << row.name;
        EXPECT_EQ(contentReads().first().query, row.query) << row.name;
        EXPECT_EQ(text("docs-vote-status"), row.status) << row.name;
        EXPECT_EQ(paragraphTexts(), row.paragraphs) << row.name;
        EXPECT_EQ(text("docs-vote-paragraphs"),
                  QString("Paragrafe (%1)").arg(row.paragraphs.size()))
            << row.name;
    }
    // Texts of members stay text.
    EXPECT_EQ(screen()->findChild<QLabel*>("docs-vote-text-0")->textFormat(), Qt::PlainText);
}

TEST_F(DocsVoteTest, AWordDocumentIsVotedByItsParagraphs) {
    file().name = "Plan.docx";
    // Index 1 holds version 2, the voted one, since the file starts with one version. The first
    // argument, "Statut", comes out as paragraph 1, ahead of the two listed.
    file().versions[1].bytes = fake::sampleDocx("Statut", {"Art. 1 Scop", "Art. 2 Membri & co"});
    ASSERT_TRUE(open());
    EXPECT_EQ(paragraphTexts(),
              (QStringList{"1. Statut", "2. Art. 1 Scop", "3. Art. 2 Membri & co"}));
}

TEST_F(DocsVoteTest, AVersionThatCannotBeReadIsVotedWhole) {
    struct Row {
        const char* name;
        std::function<void(fake::FakeDocs::File&)> make;
    };
    const Row rows[] = {
        {"the voted version was deleted",
         [](fake::FakeDocs::File& f) { f.versions.erase(f.versions.begin() + 1); }},
        {"the text is not on the storage", [](fake::FakeDocs::File& f) { f.onStorage = false; }},
    };
    for (const Row& row : rows) {
        router->go("/home");
        row.make(file());
        ASSERT_TRUE(open()) << row.name;
        // The paragraph heading and the rows of paragraphs are gone, while the vote on the whole
        // document stays with its count.
        EXPECT_EQ(rowKeys(), (QStringList{"docs-vote-status", "docs-vote-whole",
                                          "docs-ballot-global", "docs-vote-unreadable"}))
            << row.name;
        EXPECT_EQ(text("docs-vote-unreadable"),
                  "Textul versiunii 2 nu se mai poate citi: se votează numai întreg.")
            << row.name;
        EXPECT_EQ(look("vote-global-yes"), "Da · 1") << row.name;
        file().onStorage = true;
    }
}

TEST_F(DocsVoteTest, ADroppedConnectionWhileReadingTheTextFailsTheLoad) {
    // A lost connection does not tell whether the text still exists, so the screen must not fall
    // back to the vote on the whole document as it does for an unreadable version.
    platform.storage.node.setReply("GET", "/api/docs/files/f1/content", fake::Reply::reset());
    ASSERT_TRUE(open());
    EXPECT_EQ(screen()->frame()->state(), ScreenFrame::State::failure);
    EXPECT_FALSE(screen()->findChild<QWidget*>("docs-vote-unreadable"));
}

TEST_F(DocsVoteTest, TheStatusLineNamesTheOutcome) {
    struct Row {
        const char* name;
        bool open;
        std::optional<bool> passed;
        const char* status;
    };
    // The outcome is optional. A closed vote that does not report one is worded like a vote that
    // did not pass, so an unknown result is not shown as a success.
    const Row rows[] = {
        {"open", true, std::nullopt, "Se votează · versiunea 2 · trebuie 3 din 5 membri"},
        {"closed and passed", false, true, "A trecut · versiunea 2 · trebuie 3 din 5 membri"},
        {"closed, not passed", false, false, "Nu a trecut · versiunea 2 · trebuie 3 din 5 membri"},
        {"closed, outcome unknown", false, std::nullopt,
         "Nu a trecut · versiunea 2 · trebuie 3 din 5 membri"},
    };
    for (const Row& row : rows) {
        router->go("/home");
        ballot().open = row.open;
        ballot().passed = row.passed;
        ASSERT_TRUE(open()) << row.name;
        EXPECT_EQ(text("docs-vote-status"), row.status) << row.name;
    }
}

TEST_F(DocsVoteTest, ChipsShowTheCountsAndChoicesOfTheirParagraph) {
    Json vote = voteJson(2);
    // The counts are displayed as reported, not recalculated: 4 and 2 add up to more than the 5
    // members and are still shown.
    vote["yes"] = 4;
    vote["no"] = 2;
    vote["mine"] = "no";
    // Paragraph 0 has no part; of paragraph 1's two parts the last counts.
    vote["parts"] = {{{"index", 1}, {"yes", 9}, {"no", 9}},
                     {{"index", 1}, {"yes", 3}, {"no", 1}, {"mine", "yes"}},
                     {{"index", 7}, {"yes", 5}}};
    struct Row {
        const char* name;
        bool canVote;
        const char* off;
    };
    const Row rows[] = {{"a member who may vote", true, ""},
                        {"voting not allowed", false, " (off)"}};
    for (const Row& row : rows) {
        router->go("/home");
        // This fixed reply replaces the fake's own view of the file, but the content is still
        // served from version 2. That text has paragraphs 0 and 1, so the part with index 7 has no
        // chip to land on.
        Json view = {{"file",
                      {{"id", "f1"},
                       {"groupId", "g1"},
                       {"name", "Plan.txt"},
                       {"format", "txt"},
                       {"version", 3},
                       {"vote", vote}}},
                     {"canVote", row.canVote}};
        platform.storage.node.setReply("GET", "/api/docs/files/f1", fake::Reply::json(view));
        ASSERT_TRUE(open()) << row.name;
        const QString off = row.off;
        EXPECT_EQ(look("vote-global-yes"), "Da · 4" + off) << row.name;
        EXPECT_EQ(look("vote-global-no"), "Nu · 2 [x]" + off) << row.name;
        EXPECT_EQ(look("vote-0-yes"), "Da · 0" + off) << row.name;
        EXPECT_EQ(look("vote-0-no"), "Nu · 0" + off) << row.name;
        EXPECT_EQ(look("vote-1-yes"), "Da · 3 [x]" + off) << row.name;
        EXPECT_EQ(look("vote-1-no"), "Nu · 1" + off) << row.name;
        EXPECT_EQ(look("vote-7-yes"), "<none>") << row.name; // no such paragraph
    }
    // A disabled chip sends nothing.
    QTest::mouseClick(chip("vote-0-yes"), Qt::LeftButton);
    // Lets the event loop run, so that a request sent by mistake would be recorded before the
    // check.
    settle(30);
    EXPECT_TRUE(votes().isEmpty());
}

TEST_F(DocsVoteTest, EachChipSendsItsPartAndChoiceOnce) {
    ASSERT_TRUE(open());
    struct Row {
        const char* chip;
        Json body;
        const char* shown; // the chip once the reply came
    };
    // The rows run in order on one screen and build on each other. Part -1 is the whole document,
    // where bob's "yes" and ana's make 2. Her later "no" moves her vote, giving one each, and
    // repeating it changes no count.
    const Row rows[] = {
        {"vote-global-yes", {{"part", -1}, {"choice", "yes"}}, "Da · 2 [x]"},
        {"vote-0-no", {{"part", 0}, {"choice", "no"}}, "Nu · 1 [x]"},
        {"vote-1-yes", {{"part", 1}, {"choice", "yes"}}, "Da · 1 [x]"},
        // A change of mind, then the same choice again: both are sent.
        {"vote-global-no", {{"part", -1}, {"choice", "no"}}, "Nu · 1 [x]"},
        {"vote-global-no", {{"part", -1}, {"choice", "no"}}, "Nu · 1 [x]"},
    };
    // Slow enough that a second press lands while the first is on its way.
    platform.docs.delayMs.insert("POST /files/:f/vote", 100);
    for (const Row& row : rows) {
        platform.storage.node.clearRequests();
        DocsVoteChip* c = chip(row.chip);
        ASSERT_TRUE(c) << row.chip;
        QTest::mouseClick(c, Qt::LeftButton);
        // These presses land during the 100 ms delay, while the chips are disabled, and must not
        // add a second request.
        QTest::mouseDClick(c, Qt::LeftButton);
        EXPECT_FALSE(chip("vote-global-no")->isEnabled()) << row.chip; // all wait for the reply
        // A waiting chip reads with " (off)" at its end, so this cannot match before the reply is
        // in. The last row depends on that, because its count and mark are already right before
        // the press.
        ASSERT_TRUE(waitUntil([&] { return look(row.chip) == row.shown; }))
            << row.chip << ": " << look(row.chip).toStdString();
        ASSERT_EQ(votes().size(), 1) << row.chip;
        EXPECT_EQ(votes().first().json(), row.body) << row.chip;
        // The reply still names version 2, so the paragraphs already on screen remain valid.
        EXPECT_TRUE(contentReads().isEmpty()) << row.chip; // the text is not read again
    }
    EXPECT_TRUE(waitUntil([&] { return chip("vote-global-no")->isEnabled(); }));
    EXPECT_EQ(look("vote-global-yes"), "Da · 1");
    // Member 0 is ana, entered with the group before bob was added. Her last choice has replaced
    // her first "yes".
    EXPECT_EQ(ballot().whole.value(platform.docs.group("g1")->members[0].uid), "no");
}

TEST_F(DocsVoteTest, AFailedVoteIsAToastAndTheCountsStay) {
    ASSERT_TRUE(open());
    platform.storage.node.setReply("POST", "/api/docs/files/f1/vote",
                                   fake::Reply::error(409, "Votul s-a încheiat."));
    QTest::mouseClick(chip("vote-global-yes"), Qt::LeftButton);
    const auto toast = [&] {
        // Hidden toasts are skipped, so a leftover label cannot satisfy the wait.
        for (QLabel* t : router->window()->findChildren<QLabel*>(QStringLiteral("toast")))
            if (t->isVisible()) return t->text();
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return toast() == "Votul s-a încheiat."; }));
    // Matches once the chip is enabled again, with bob's single vote and no chosen mark: the
    // refused vote leaves no trace.
    EXPECT_TRUE(waitUntil([&] { return look("vote-global-yes") == "Da · 1"; }));
}

TEST_F(DocsVoteTest, AnOlderLoadsReplyAfterAVotesReplyIsNotShown) {
    ASSERT_TRUE(open());
    // The reload's reply is made now, with one "Da", and comes late.
    platform.docs.delayMs.insert("GET /files/:f", 300);
    screen()->reload();
    // Gives the reload time to reach the node while the delay is still set; clearing the delay
    // afterwards lets the vote's reply overtake it.
    settle(30);
    platform.docs.delayMs.clear();
    QTest::mouseClick(chip("vote-global-yes"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return look("vote-global-yes") == "Da · 2 [x]"; }));
    // Longer than the 300 ms delay, so the late reply has come in before the checks.
    settle(400); // the reload's reply arrives and is dropped
    // The first load and the reload, and no more: the new count came with the vote's own reply,
    // not from another read of the file.
    EXPECT_EQ(platform.storage.node.requestsTo("GET", "/api/docs/files/f1").size(), 2);
    EXPECT_EQ(look("vote-global-yes"), "Da · 2 [x]");
}

TEST_F(DocsVoteTest, AVoteMovedToAnotherVersionReadsThatText) {
    ASSERT_TRUE(open());
    ballot().version = 3; // reopened on the newer text meanwhile
    platform.storage.node.clearRequests();
    QTest::mouseClick(chip("vote-global-yes"), Qt::LeftButton);
    // The vote's reply names version 3, which differs from the text on screen, so a content read
    // follows it. The wait is for the third paragraph, because the chip could change before that
    // text arrives.
    ASSERT_TRUE(waitUntil([&] { return paragraphTexts().size() == 3; }));
    EXPECT_EQ(contentReads().last().query, "v=3");
    EXPECT_EQ(text("docs-vote-status"), "Se votează · versiunea 3 · trebuie 3 din 5 membri");
}

TEST_F(DocsVoteTest, AFileWithoutAVoteShowsOnlyThatLine) {
    file().ballot.reset();
    ASSERT_TRUE(open());
    EXPECT_EQ(rowKeys(), QStringList{"docs-vote-none"});
    EXPECT_EQ(text("docs-vote-none"), "Pe acest document nu se votează.");
}

TEST_F(DocsVoteTest, TheTitleNamesTheFileOnceLoadedWithItsGroup) {
    file().name = "Plan <i>nou</i>.txt";
    platform.docs.delayMs.insert("GET /files/:f", 200);
    // Goes to the route directly, since open() would wait past the loading state that is checked
    // here.
    router->go("/docs/files/f1/vote");
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->frame()->topBar()->title(), "Vot");
    // The link to the group appears only with the loaded file, while the way home is there from
    // the start.
    EXPECT_FALSE(screen()->findChild<QWidget*>("top-group"));
    EXPECT_TRUE(screen()->findChild<QWidget*>("top-home"));
    ASSERT_TRUE(
        waitUntil([&] { return screen()->frame()->state() == ScreenFrame::State::content; }));
    EXPECT_EQ(screen()->frame()->topBar()->title(), "Vot: Plan <i>nou</i>.txt");
    EXPECT_TRUE(screen()->findChild<QWidget*>("top-group"));
}

TEST_F(DocsVoteTest, AFailedFirstLoadShowsItsTextAndAFailedReloadKeepsTheBallot) {
    platform.storage.node.setReply("GET", "/api/docs/files/f1",
                                   fake::Reply::error(404, "Fișierul nu există."));
    ASSERT_TRUE(open());
    EXPECT_EQ(screen()->frame()->state(), ScreenFrame::State::failure);
    EXPECT_EQ(text("docs-vote-error"), "Fișierul nu există.");

    router->go("/home");
    // The fixed error stays in force until it is cleared; after this the fake answers from its own
    // file again.
    platform.storage.node.clearReply("GET", "/api/docs/files/f1");
    ASSERT_TRUE(open());
    platform.storage.node.setReply("GET", "/api/docs/files/f1",
                                   fake::Reply::error(500, "Nu merge."));
    screen()->reload();
    ASSERT_TRUE(waitUntil(
        [&] { return platform.storage.node.requestsTo("GET", "/api/docs/files/f1").size() == 2; }));
    settle(50);
    EXPECT_EQ(screen()->frame()->state(), ScreenFrame::State::content);
    // The chip reads without " (off)", so the kept ballot can still be used for voting after the
    // failed reload.
    EXPECT_EQ(look("vote-0-yes"), "Da · 0");
}

TEST_F(DocsVoteTest, AReloadAndAnotherMembersVoteLeaveScrollFocusAndChipsInPlace) {
    // Hides the fixture's text() helper within this test.
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral("Articolul %1\n").arg(i);
    file().versions[1].bytes = text.toUtf8();
    ASSERT_TRUE(open());
    QScrollBar* bar = screen()->frame()->scrollArea()->verticalScrollBar();
    // The range stays 0 until the long content is laid out; without this wait, the scroll position
    // compared at the end could be 0 both times.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    // Chips count from 0, so 29 belongs to the thirtieth and last paragraph, in view once scrolled
    // to the bottom.
    DocsVoteChip* last = chip("vote-29-no");
    ASSERT_TRUE(last);
    last->setFocus();
    ASSERT_TRUE(waitUntil([&] { return last->hasFocus(); }));

    ballot().parts["bob-uid"].insert(29, "no"); // bob votes meanwhile
    screen()->reload();
    // The changed count proves that the reload was applied, so the checks below look at an updated
    // screen and not at one still waiting.
    ASSERT_TRUE(waitUntil([&] { return look("vote-29-no") == "Nu · 1"; }));
    // Rows must be matched by key and updated in place; building them anew would lose the keyboard
    // focus and could move the scroll position.
    EXPECT_EQ(chip("vote-29-no"), last); // the same widget, updated
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(bar->value(), scrolled);
}
