/*
 * Drives the topic screen the way a member would and checks what it shows, where the router ends
 * up and which requests reached the fake node. A test first shapes the fake topic or sets a fixed
 * reply, then opens the screen, which loads once on its own, and then taps rows and presses bar
 * buttons through the fixture's helpers. Anything the first load must see therefore has to be in
 * place before the screen opens. Time for taps comes from the fixture's clock, while slow replies
 * use real delays. The first test needs none of this, as it checks plain text functions.
 */
#include "../groups/screens/groups_screens_fixture.h"
#include "ask_dialogs.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_file_screen.h"
#include "features/docs/screens/docs_list.h"
#include "features/docs/screens/docs_pick.h"
#include "features/docs/screens/docs_routes.h"
#include "features/docs/screens/docs_topic_screen.h"
#include "ui/kit/info_button.h"
#include "ui/kit/sheet.h"
#include "ui/kit/top_bar.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The outer optional tells whether the pick has ended, the inner one whether it gave a file. A
// QCoro task starts running at once and goes on after its handle is dropped, so callers can ignore
// the result and look at the new top screen right away; out must live until the pick ends. The
// route is taken by value so that the coroutine owns it across the suspension.
QCoro::Task<> pick(QWidget* from, QString route, std::optional<std::optional<DocFile>>* out) {
    QCoro::Task<std::optional<DocFile>> running = DocsPick::start(from, route);
    *out = co_await running;
}

// A topic as the node sends it, for the cases the fake does not shape.
Json fileJson(const char* id, const char* name, const char* folder, Json extra = Json::object()) {
    // The format is cut from the name, so "Plan.docx" gives "docx"; a name without a dot would
    // give the whole name.
    Json f = {{"id", id},
              {"topicId", "t1"},
              {"groupId", "g1"},
              {"folder", folder},
              {"name", name},
              {"format", QString(name).section('.', -1).toStdString()},
              {"version", 2},
              {"size", 2048},
              {"authorCode", "ANA"},
              {"updatedAt", "2026-12-01T10:00:00"},
              {"canEdit", true},
              {"canDelete", true}};
    // Extra keys replace the defaults whole, without merging nested objects, so {"canEdit": false}
    // turns that one right off and leaves canDelete true.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    return f;
}
// Flags such as mustMove land at the top level of the reply, beside the topic, while the last
// argument changes fields inside the topic itself.
Json topicViewJson(Json flags, Json folders, Json topic = Json::object()) {
    Json t = {
        {"id", "t1"}, {"groupId", "g1"}, {"caen", "0111"}, {"name", "Buget"}, {"scope", "local"}};
    for (auto it = topic.begin(); it != topic.end(); ++it)
        t[it.key()] = it.value();
    Json v = {{"topic", t}, {"groupCode", "G1"}, {"path", Json::array()}, {"folders", folders}};
    for (auto it = flags.begin(); it != flags.end(); ++it)
        v[it.key()] = it.value();
    return v;
}

// ana leads g1; topic t1 on the lowest code 0111 holds a Word draft, a PDF and
// a presentation.
class DocsTopicTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        // The base goes first because it provides the platform, the store and the router used
        // below.
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        platform.domenii.seedSample();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addTopic("g1", "t1", "Buget", "0111");
        d.addFile("t1", "f1", "Plan.docx", "plan");
        d.addFile("t1", "f2", "Raport.pdf", "pdf", "finals");
        d.addFile("t1", "f3", "Prezentare.pptx", "pptx", "finals");
        docs = std::make_unique<DocsService>(*store);
        context.docs = docs.get();
        registerDocsRoutes(*router, clock);
        // These two patterns are registered so that navigation to them succeeds; the tests read
        // just the location after landing there, so no real file screen or editor is needed.
        for (const char* pattern : {"/docs/files/:id", "/docs/files/:id/edit"})
            router->addRoute(routeRow(pattern, "Fișier", Route::Key::Location), nullptr);
    }
    // The order matters: open dialogs go first, then the base takes down its part, and the service
    // goes last because context.docs is a bare pointer to it.
    void TearDown() override {
        dismissAskDialogs();
        GroupsScreensFixture::TearDown();
        docs.reset();
    }

    // Going home first gives a stack of home and topic at each call, so loops can reopen the
    // screen and a closed topic lands on /home. The wait ends on a view or an error, which is why
    // callers still check view() before using it. The result is null when another screen is on
    // top.
    DocsTopicScreen* open(const QString& id = "t1") {
        router->go("/home");
        router->push("/docs/topics/" + id);
        auto* s = qobject_cast<DocsTopicScreen*>(router->topScreen());
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_TRUE(waitUntil([&] { return s->view() || s->error(); }));
        }
        return s;
    }
    // The name is legal, since override has its special meaning only after a member's declarator.
    // The reply also answers later loads of the topic, which then no longer reflect changes made
    // to the fake.
    void override(const Json& view) {
        platform.storage.node.setReply("GET", "/api/docs/topics/t1", fake::Reply::json(view));
    }
    // The names come in the order of the widget tree, so the expected lists also check the order
    // of the buttons. isVisibleTo counts a button as hidden when a parent below the screen is
    // hidden, even if the window itself is not on display.
    static QStringList shownButtons(DocsTopicScreen* s, const QString& prefix) {
        QStringList out;
        for (DocsBarButton* b : s->findChildren<DocsBarButton*>())
            if (b->objectName().startsWith(prefix) && b->isVisibleTo(s)) out << b->objectName();
        return out;
    }
    // Covers the buttons of all bars on the screen and sorts them, so expected lists are
    // alphabetical and say nothing about position.
    static QStringList enabledButtons(DocsTopicScreen* s) {
        QStringList out;
        for (DocsBarButton* b : s->findChildren<DocsBarButton*>())
            if (b->isVisibleTo(s) && b->isEnabled()) out << b->objectName();
        out.sort();
        return out;
    }
    void press(DocsTopicScreen* s, const QString& key) {
        auto* b = s->findChild<DocsBarButton*>(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        // A click on a disabled button does nothing in Qt, so without this check a test would go
        // on and fail later for a less clear reason. The failed assertion leaves just this helper,
        // not the test that called it.
        ASSERT_TRUE(b->isEnabled()) << key.toStdString();
        b->click();
        settle();
    }
    void select(DocsTopicScreen* s, const QString& key) {
        // Moves the clock on so that this tap is not paired with the one before it and taken for a
        // double tap.
        clock.moveClock(1000);
        ASSERT_TRUE(tapDocsItem(s->list(), key)) << key.toStdString();
    }
    void doubleTap(DocsTopicScreen* s, const QString& key) {
        // The clock moves once, before the pair: the first tap stands apart from earlier ones and
        // the second falls at the same moment as the first.
        clock.moveClock(1000);
        ASSERT_TRUE(tapDocsItem(s->list(), key));
        ASSERT_TRUE(tapDocsItem(s->list(), key));
        settle();
    }
    // Looks for a visible dialog because one from an earlier round may still exist hidden. Gives
    // null when none appears before the wait runs out.
    QDialog* textDialog() {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QDialog* d : router->window()->findChildren<QDialog*>("docs-ask-text"))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Replaces whatever text was prefilled, then clicks the OK widget with the mouse. A refused
    // name leaves the dialog open, so the caller can go on to read it or reject it.
    void answerText(QDialog* d, const QString& text) {
        d->findChild<QLineEdit*>("docs-name")->setText(text);
        QTest::mouseClick(d->findChild<QWidget*>("docs-name-ok"), Qt::LeftButton);
        settle();
    }
    QString visibleToast() const {
        for (QLabel* l : router->window()->findChildren<QLabel*>("toast"))
            if (l->isVisible()) return l->text();
        return {};
    }
    // All requests but GETs, in the order the node recorded them. Tests that count them clear the
    // record first, so that earlier rounds do not add to the number.
    QList<fake::Request> writes() {
        QList<fake::Request> out;
        for (const auto& r : platform.storage.node.requests())
            if (r.method != "GET") out << r;
        return out;
    }
    int topicLoads() {
        return int(platform.storage.node.requestsTo("GET", "/api/docs/topics/t1").size());
    }
    // False means either not selected or no such row, so a test that cares about the difference
    // checks the row too.
    static bool selected(DocsTopicScreen* s, const QString& key) {
        const DocsListItem* it = s->list()->items().item(key);
        return it && it->selected.value_or(false);
    }

    fake::FakeUser* ana = nullptr;
    // Owned here and lent to the screens through context.docs.
    std::unique_ptr<DocsService> docs;
};

} // namespace

TEST(DocsTopicTexts, FileStatusFolderTitleKindAndNames) {
    struct Status {
        Json extra;
        const char* shown;
    };
    // A validation wins over a vote: in the third row the vote is open but the chip reads
    // "validat". The figures of an open vote are yes against the majority needed, here 3/5, and a
    // closed vote without a passed flag counts as rejected.
    const Status statuses[] = {
        {Json::object(), ""},
        {{{"validation", {{"open", true}}}}, "în validare"},
        {{{"validation", {{"open", false}}}, {"vote", {{"open", true}}}}, "validat"},
        {{{"vote", {{"open", true}, {"yes", 3}, {"majority", 5}}}}, "la vot 3/5"},
        {{{"vote", {{"open", false}, {"passed", true}}}}, "votat"},
        {{{"vote", {{"open", false}, {"passed", false}}}}, "respins"},
        {{{"vote", {{"open", false}}}}, "respins"},
    };
    for (const Status& c : statuses)
        EXPECT_EQ(topicFileStatus(DocFile::fromJson(fileJson("f", "a.docx", "draft", c.extra))),
                  c.shown)
            << c.extra.dump();

    // The same folder is changed step by step, so each expectation builds on the fields set before
    // it.
    DocFolderView folder;
    folder.folder = DocFolder::draft;
    EXPECT_EQ(topicFolderTitle(folder), "Draft");
    folder.ownerName = "Ana Pop"; // without a code the name is not told
    EXPECT_EQ(topicFolderTitle(folder), "Draft");
    folder.ownerCode = "ANA";
    EXPECT_EQ(topicFolderTitle(folder), "Draft / ANA (Ana Pop)");
    folder.ownerName.reset();
    EXPECT_EQ(topicFolderTitle(folder), "Draft / ANA");

    DocTopic topic;
    topic.scope = TopicScope::private_;
    EXPECT_EQ(topicKindText(topic), "topic privat");
    topic.ownerCode = "BOB";
    EXPECT_EQ(topicKindText(topic), "topic privat · BOB");
    // ownerCode is still BOB from the step above, which shows that the owner is told for a private
    // topic and left out for a local one.
    topic.scope = TopicScope::local;
    EXPECT_EQ(topicKindText(topic), "topic al grupului");

    struct Name {
        const char* typed;
        bool fine;
    };
    // An empty result means the name is fine. Both kinds of slash are refused wherever they stand,
    // but the dots only when they are the whole name: ".." fails and "..a" passes.
    for (const Name& n :
         {Name{"Plan", true}, Name{"Plan v2.docx", true}, Name{"", false}, Name{"a/b", false},
          Name{"a\\b", false}, Name{"..", false}, Name{".", false}, Name{"..a", true}})
        EXPECT_EQ(fileNameProblem(n.typed).isEmpty(), n.fine) << n.typed;
    // The ending is compared without regard to case and what was typed is kept, so Plan.DOCX stays
    // as it is. Another format's ending is not swapped: Plan.docx made as a spreadsheet becomes
    // Plan.docx.xlsx.
    EXPECT_EQ(withFormatEnding("Plan", DocFormat::docx), "Plan.docx");
    EXPECT_EQ(withFormatEnding("Plan.DOCX", DocFormat::docx), "Plan.DOCX");
    EXPECT_EQ(withFormatEnding("Plan.docx", DocFormat::xlsx), "Plan.docx.xlsx");
    EXPECT_EQ(withFormatEnding("note", DocFormat::txt), "note.txt");
}

TEST_F(DocsTopicTest, TheTopicBarFollowsTheNodesFlagsAndTheArchive) {
    struct Case {
        bool canMove, canPropose, canArchive, canDelete, archived;
        QStringList shown;
    };
    // Renaming has no flag of its own. It comes with canMove, and goes once the topic is archived
    // while moving stays. canArchive gives either archive or restore, depending on the state, and
    // the last row fixes the order of the buttons.
    const Case cases[] = {
        {false, false, false, false, false, {}},
        {true, false, false, false, false, {"topic-rename", "topic-move"}},
        {true, false, false, false, true, {"topic-move"}},
        {false, true, false, false, false, {"topic-propose"}},
        {false, false, true, false, false, {"topic-archive"}},
        {false, false, true, false, true, {"topic-restore"}},
        {false, false, false, true, true, {"topic-delete"}},
        {true,
         true,
         true,
         true,
         false,
         {"topic-rename", "topic-move", "topic-propose", "topic-archive", "topic-delete"}},
    };
    for (const Case& c : cases) {
        // Set on the fake before open(), since the new screen builds its bar from the reply it
        // loads.
        fake::FakeDocs::Topic& t = *platform.docs.topic("t1");
        t.canMove = c.canMove;
        t.canPropose = c.canPropose;
        t.canArchive = c.canArchive;
        t.canDelete = c.canDelete;
        t.archived = c.archived;
        DocsTopicScreen* s = open();
        ASSERT_TRUE(s && s->view());
        EXPECT_EQ(shownButtons(s, "topic-"), c.shown) << c.shown.join(',').toStdString();
        // The bar itself goes when it holds nothing.
        EXPECT_EQ(s->findChild<QWidget*>("topic-rename")->parentWidget()->isVisibleTo(s),
                  !c.shown.isEmpty());
        // Unlike the buttons, the archive notice is looked up by existence: it is not there at all
        // for a topic in use.
        EXPECT_EQ(s->findChild<QWidget*>("topic-archived") != nullptr, c.archived);
    }
}

TEST_F(DocsTopicTest, RowsChipsAndTheFilesBarBySelection) {
    // The owner's name carries markup to show that titles print it as plain letters. The draft
    // leaves canAdd out, which counts as no, just like the explicit false of the finals folder.
    Json folders =
        Json::array({{{"folder", "draft"},
                      {"ownerCode", "ANA"},
                      {"ownerName", "<b>Ana</b>"},
                      {"files",
                       {fileJson("f1", "Plan.docx", "draft", {{"validation", {{"open", true}}}}),
                        fileJson("f9", "Fix.docx", "draft", {{"canEdit", false}})}}},
                     {{"folder", "finals"}, {"canAdd", false}, {"files", Json::array()}}});
    override(
        topicViewJson({{"mustMove", true}}, folders, {{"scope", "private"}, {"ownerCode", "ANA"}}));
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    // A row's key is made of the folder and the file name, not the file's id. A folder without
    // files gets a row that says so.
    EXPECT_EQ(s->list()->items().keys(),
              (QStringList{"folder-draft", "file-draft-Plan.docx", "file-draft-Fix.docx",
                           "folder-finals", "folder-finals-empty"}));
    EXPECT_EQ(s->list()->items().item("folder-draft")->title, "Draft / ANA (<b>Ana</b>)");
    const DocsListItem* plan = s->list()->items().item("file-draft-Plan.docx");
    EXPECT_EQ(plan->chip, "în validare");
    // Traced from fileJson: version 2, author ANA, the ISO date turned to day first, and 2048
    // bytes as 2.0 KB.
    EXPECT_EQ(plan->subtitle, "v2 · ANA · 01.12.2026 · 2.0 KB");
    EXPECT_TRUE(s->findChild<QWidget*>("topic-must-move"));
    auto* kind = s->findChild<QLabel*>("topic-kind");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->text(), "topic privat · ANA");
    EXPECT_EQ(kind->textFormat(), Qt::PlainText);

    // Nothing selected: the file commands wait; no folder takes files, so no "Fișier nou".
    EXPECT_EQ(shownButtons(s, "files-"),
              (QStringList{"files-open", "files-versions", "files-rename", "files-delete"}));
    EXPECT_EQ(enabledButtons(s), QStringList{});
    select(s, "file-draft-Fix.docx");
    EXPECT_TRUE(selected(s, "file-draft-Fix.docx"));
    // canEdit is false for this file, so rename stays off; delete stays on because it follows
    // canDelete, which fileJson sets to true.
    EXPECT_EQ(enabledButtons(s), (QStringList{"files-delete", "files-open", "files-versions"}));
    select(s, "file-draft-Plan.docx");
    EXPECT_FALSE(selected(s, "file-draft-Fix.docx"));
    EXPECT_EQ(enabledButtons(s),
              (QStringList{"files-delete", "files-open", "files-rename", "files-versions"}));
    press(s, "files-versions");
    // The route is built from the id f1, although the row was found by its name.
    EXPECT_EQ(router->location(), "/docs/files/f1");
}

TEST_F(DocsTopicTest, ANewDocumentTakesOneFileNameAndOpensInTheEditor) {
    // Only the draft takes files: no folder sheet.
    platform.docs.topic("t1")->addable = QStringList{"draft"};
    struct Case {
        const char* typed;
        const char* sent; // "" when the dialog refuses the name
    };
    // The first two names are refused, blanks alone counting as empty. The third gets the ending
    // of the chosen format and the fourth already has it in capitals.
    for (const Case& c : {Case{"a/b", ""}, Case{"  ", ""}, Case{"Plan", "Plan.docx"},
                          Case{"Plan.DOCX", "Plan.DOCX"}}) {
        DocsTopicScreen* s = open();
        ASSERT_TRUE(s && s->view());
        platform.storage.node.clearRequests();
        press(s, "files-new");
        // With a single folder to add to, the sheet with the kinds of document comes up directly.
        ASSERT_TRUE(waitUntil([&] { return shows("docs-new-docx"); })) << c.typed;
        EXPECT_FALSE(shows("files-new-in-draft"));
        click("docs-new-docx");
        QDialog* d = textDialog();
        ASSERT_TRUE(d);
        answerText(d, c.typed);
        if (QString(c.sent).isEmpty()) {
            EXPECT_TRUE(d->isVisible()) << c.typed;
            auto* problem = d->findChild<QLabel*>("docs-name-problem");
            EXPECT_TRUE(problem->isVisible());
            EXPECT_FALSE(problem->text().isEmpty());
            // The refused dialog is still open and has to be closed before the next round; the
            // short wait gives an unwanted request time to show up.
            d->reject();
            settle(50);
            EXPECT_TRUE(writes().isEmpty()) << c.typed;
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return router->location().endsWith("/edit"); })) << c.typed;
        EXPECT_TRUE(s->list()->items().item(QString("file-draft-") + c.sent));
        // The name travels in the query of the POST, so it is read from there and not from a body.
        const auto posts = platform.storage.node.requestsTo("POST", "/api/docs/topics/t1/files");
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].queryValue("name").value_or(""), c.sent);
        // The loop runs to the end and keeps the last match. The seeded f1 is already called
        // Plan.docx, so the new file has to be the later one for its id to fit the editor's route
        // below.
        const fake::FakeDocs::File* made = nullptr;
        for (const auto& f : platform.docs.files)
            if (f.name == c.sent) made = &f;
        ASSERT_TRUE(made);
        EXPECT_EQ(made->folder, "draft");
        EXPECT_EQ(router->location(), "/docs/files/" + made->id + "/edit");
    }
}

TEST_F(DocsTopicTest, SeveralFoldersAskWhichAndAnImportDoesNotOpen) {
    // Answers the system's file chooser with a fixed path. Saving plays no part here, so it
    // returns an empty path.
    struct Dialog final : DocsFileDialog {
        QString path;
        QString openFile(QWidget*, const QStringList&) override { return path; }
        QString saveFile(QWidget*, const QString&, const QString&) override { return {}; }
    } dialog;
    QTemporaryDir dir;
    dialog.path = dir.filePath("Note.txt");
    QFile f(dialog.path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("salut");
    // Closing flushes the text to disk before the import reads the file.
    f.close();
    DocsFileDialog::set(&dialog);
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    press(s, "files-new");
    ASSERT_TRUE(waitUntil([&] { return shows("files-new-in-input"); }));
    click("files-new-in-input");
    ASSERT_TRUE(waitUntil([&] { return shows("docs-import"); }));
    click("docs-import");
    ASSERT_TRUE(waitUntil([&] { return s->list()->items().item("file-input-Note.txt"); }));
    // The dialog was handed over by address and lives on this stack frame, so it is taken out
    // again before it goes.
    DocsFileDialog::set(nullptr);
    EXPECT_EQ(visibleToast(), "Încărcat: Note.txt");
    // An import stays on the topic, whereas a new document goes on to the editor.
    EXPECT_TRUE(router->location().startsWith("/docs/topics/t1"));
}

TEST_F(DocsTopicTest, DeletingTheSelectedFileLeavesNothingSelected) {
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    select(s, "file-draft-Plan.docx");
    press(s, "files-delete");
    AskDialog* d = waitAskDialog("docs-ask");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text(), "Plan.docx, cu toate versiunile lui.");
    EXPECT_EQ(d->findChild<QLabel*>("docs-ask-text")->textFormat(), Qt::PlainText);
    answerAskDialog("docs-ask", "docs-yes");
    ASSERT_TRUE(waitUntil([&] { return !s->list()->items().item("file-draft-Plan.docx"); }));
    // The row is gone first, and then the screen must hold no id of a deleted file, or the
    // commands checked below would still point at it.
    EXPECT_FALSE(s->selectedId());
    EXPECT_TRUE(waitUntil([&] { return visibleToast() == "Șters: Plan.docx"; }));
    for (const char* key : {"files-open", "files-versions", "files-rename", "files-delete"})
        EXPECT_FALSE(s->findChild<DocsBarButton*>(key)->isEnabled()) << key;
    EXPECT_EQ(platform.docs.file("f1"), nullptr);
}

TEST_F(DocsTopicTest, RenamingAFileTakesOneNewFileName) {
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    select(s, "file-draft-Plan.docx");
    struct Case {
        const char* typed;
        bool sent;
    };
    // The name sent has to come last, since the earlier rounds expect to find the dialog prefilled
    // with Plan.docx. An unchanged name and one with a slash send nothing; the blanks around the
    // third are trimmed.
    for (const Case& c :
         {Case{"Plan.docx", false}, Case{"../Plan.docx", false}, Case{" Plan final.docx ", true}}) {
        platform.storage.node.clearRequests();
        press(s, "files-rename");
        QDialog* d = textDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->findChild<QLineEdit*>("docs-name")->text(), "Plan.docx");
        answerText(d, c.typed);
        // Serves both outcomes: a dialog that refused the name is closed here, one that accepted
        // it has closed already.
        if (d->isVisible()) d->reject();
        settle(50);
        EXPECT_EQ(writes().size(), c.sent ? 1 : 0) << c.typed;
    }
    ASSERT_TRUE(waitUntil([&] { return s->list()->items().item("file-draft-Plan final.docx"); }));
    // The key has changed along with the name, so the selection cannot hang on the key and has to
    // follow the file.
    EXPECT_TRUE(selected(s, "file-draft-Plan final.docx")); // the same file, renamed
}

TEST_F(DocsTopicTest, DeletingTheTopicClosesItsScreenAndAFailureKeepsIt) {
    platform.storage.node.setReply("DELETE", "/api/docs/topics/t1",
                                   fake::Reply::error(500, "Nu merge."));
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    press(s, "topic-delete");
    answerAskDialog("docs-ask", "docs-yes");
    EXPECT_TRUE(waitUntil([&] { return visibleToast() == "Nu merge."; }));
    EXPECT_EQ(router->location(), "/docs/topics/t1");

    platform.storage.node.clearReply("DELETE", "/api/docs/topics/t1");
    // The commands are off while an action runs, and press() insists on an enabled button, so the
    // failed delete must be fully over before the second try.
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    press(s, "topic-delete");
    answerAskDialog("docs-ask", "docs-yes");
    // The screen pops itself, and open() had put /home under it.
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/home"; }));
    EXPECT_EQ(platform.docs.topic("t1"), nullptr);
}

TEST_F(DocsTopicTest, RenamingTheTopicSendsOnlyANewName) {
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    // The current name and an empty one send nothing. The real change comes last, because after it
    // "Buget" would count as a new name.
    for (const char* typed : {"Buget", "", "Buget 2027"}) {
        platform.storage.node.clearRequests();
        press(s, "topic-rename");
        QDialog* d = textDialog();
        ASSERT_TRUE(d);
        answerText(d, typed);
        settle(50);
        EXPECT_EQ(writes().size(), QString(typed) == "Buget 2027" ? 1 : 0) << typed;
    }
    ASSERT_TRUE(waitUntil([&] { return s->findChild<TopBar*>()->title() == "Buget 2027"; }));
    EXPECT_EQ(platform.docs.topic("t1")->name, "Buget 2027");
}

TEST_F(DocsTopicTest, ADoubleClickOnACommandSendsOnce) {
    platform.docs.topic("t1")->archived = true;
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    // The delay keeps the request under way long enough to look at the busy state: the 10 ms wait
    // below ends well before the 100 ms reply.
    platform.docs.delayMs.insert("POST /topics/:t/restore", 100);
    auto* restore = s->findChild<DocsBarButton*>("topic-restore");
    restore->click();
    restore->click();
    settle(10);
    EXPECT_TRUE(s->busy());
    EXPECT_FALSE(s->findChild<DocsBarButton*>("topic-delete")->isEnabled());
    // A third click, this time while the action is known to be running; the count below must still
    // be 1.
    restore->click();
    ASSERT_TRUE(waitUntil([&] { return shows("topic-archive"); }));
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/docs/topics/t1/restore").size(), 1);
    EXPECT_TRUE(waitUntil([&] { return visibleToast() == "Topicul a fost restaurat"; }));
    EXPECT_TRUE(s->findChild<DocsBarButton*>("topic-delete")->isEnabled());
}

TEST_F(DocsTopicTest, AMoveSendsTheCodeAndNoProject) {
    // The topic starts inside a project, so a request that passed the old project along would show
    // in the body compared below.
    platform.docs.topic("t1")->projectId = "p1";
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    press(s, "topic-move");
    // Searches all top-level windows, since the picker need not be a child of the router's window,
    // and takes a button only if it is visible.
    const auto button = [&](const char* key) -> QPushButton* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = w->findChild<QPushButton*>(key); b && b->isVisible()) return b;
        return nullptr;
    };
    // The walk goes from the topic's code 0111 up to 011, then down to 0113. Each step waits for
    // its button, because the picker changes its content between clicks, and the last also waits
    // for it to be enabled.
    ASSERT_TRUE(waitUntil([&] { return button("move-path-011"); }));
    button("move-path-011")->click();
    ASSERT_TRUE(waitUntil([&] { return button("move-0113"); }));
    button("move-0113")->click();
    ASSERT_TRUE(waitUntil([&] { return button("move-here") && button("move-here")->isEnabled(); }));
    button("move-here")->click();
    ASSERT_TRUE(waitUntil([&] { return visibleToast() == "Topicul a fost mutat"; }));
    const auto moves = platform.storage.node.requestsTo("POST", "/api/docs/topics/t1/move");
    ASSERT_EQ(moves.size(), 1);
    // Compares the whole body, so an extra key such as a project id would fail the test even if it
    // were null.
    EXPECT_EQ(moves[0].json(), Json({{"caen", "0113"}}));
    EXPECT_EQ(s->view()->topic.caen, "0113");
}

TEST_F(DocsTopicTest, WhereItIsAndTheGroupButton) {
    platform.docs.addProject("g1", "p1", "Parc", "0111");
    platform.docs.topic("t1")->projectId = "p1";
    platform.docs.topic("t1")->name = "<i>Buget</i>";
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    QString where;
    // The caller owns the widgets made here, so each is deleted after the text has been copied out
    // of it.
    for (QWidget* w : makeViews(s->infoViews())) {
        if (w->objectName() == "topic-path") where = w->accessibleName();
        delete w;
    }
    EXPECT_EQ(where, "Unde e: " + topicPathText(*s->view()));
    QStringList labels;
    for (const CaenNode& n : s->view()->path)
        labels << n.label;
    // The path reads from the activity codes to the project, then the topic and last the group's
    // code. The markup in the topic's name stays as typed.
    labels << "Parc"
           << "<i>Buget</i>"
           << "G1";
    EXPECT_EQ(topicPathText(*s->view()), labels.join(" › "));

    ASSERT_TRUE(shows("top-home"));
    click("top-group");
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/groups/g1"; }));
}

TEST_F(DocsTopicTest, WhileAPickIsOpenFilesAreChosenForTheLive) {
    router->go("/home");
    std::optional<std::optional<DocFile>> chosen;
    pick(router->topScreen(), "/docs/topics/t1", &chosen);
    auto* s = qobject_cast<DocsTopicScreen*>(router->topScreen());
    ASSERT_TRUE(s);
    ASSERT_TRUE(waitUntil([&] { return s->view().has_value(); }));
    // The buttons that lead away to home and to the group are left out during a pick, and the live
    // button appears in the files bar, off until a fitting file is selected.
    EXPECT_FALSE(shows("top-home"));
    EXPECT_FALSE(shows("top-group"));
    ASSERT_TRUE(shows("files-live"));
    EXPECT_FALSE(s->findChild<DocsBarButton*>("files-live")->isEnabled());

    // A presentation has no office page: it opens its file screen instead.
    select(s, "file-finals-Prezentare.pptx");
    EXPECT_FALSE(s->findChild<DocsBarButton*>("files-live")->isEnabled());
    doubleTap(s, "file-finals-Prezentare.pptx");
    EXPECT_EQ(router->location(), "/docs/files/f3");
    ASSERT_TRUE(router->pop());
    settle();
    // Opening the presentation's own screen and coming back leaves the pick running: it has
    // neither a file nor a refusal yet.
    EXPECT_FALSE(chosen.has_value());

    doubleTap(s, "file-finals-Raport.pdf");
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen->has_value());
    EXPECT_EQ((*chosen)->id, "f2");
    // Choosing a file closes the topic as well, back to the page from which the pick began.
    EXPECT_EQ(router->location(), "/home");

    // "Arată în live" with the selected document.
    chosen.reset();
    pick(router->topScreen(), "/docs/topics/t1", &chosen);
    // Read again because the second pick opened a screen of its own; the old pointer belongs to
    // the first one.
    s = qobject_cast<DocsTopicScreen*>(router->topScreen());
    ASSERT_TRUE(s);
    ASSERT_TRUE(waitUntil([&] { return s->view().has_value(); }));
    select(s, "file-draft-Plan.docx");
    press(s, "files-live");
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen->has_value());
    EXPECT_EQ((*chosen)->id, "f1");
}

TEST_F(DocsTopicTest, OutsideAPickADoubleTapOpensTheEditor) {
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    EXPECT_FALSE(shows("files-live"));
    doubleTap(s, "file-finals-Raport.pdf");
    EXPECT_EQ(router->location(), "/docs/files/f2/edit");
    // Counted before leaving the editor, so the difference is the one load made when the topic
    // comes back into view.
    const int before = topicLoads();
    ASSERT_TRUE(router->pop());
    EXPECT_TRUE(waitUntil([&] { return topicLoads() == before + 1; }));
}

TEST_F(DocsTopicTest, AnOlderLoadAnsweringLastIsNotShown) {
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    platform.docs.delayMs.insert("GET /topics/:t", 300);
    s->reload();
    // Gives the first request time to reach the node while the delay is still set. Clearing it
    // then affects just the next load, which overtakes the first one.
    settle(30);
    platform.docs.delayMs.clear();
    platform.docs.topic("t1")->name = "Buget nou";
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return s->view()->topic.name == "Buget nou"; }));
    settle(400); // the slow one arrives and is dropped
    EXPECT_EQ(s->view()->topic.name, "Buget nou");

    // An action's reply is newer than a load started before it.
    platform.docs.delayMs.insert("GET /topics/:t", 300);
    s->reload();
    settle(30);
    platform.docs.delayMs.clear();
    press(s, "topic-archive");
    answerAskDialog("docs-ask", "docs-yes");
    ASSERT_TRUE(waitUntil([&] { return shows("topic-restore"); }));
    // Longer than the 300 ms delay, so the load started before the archiving has answered by now.
    // Had it been accepted, the topic would be shown as not archived again.
    settle(400);
    EXPECT_TRUE(s->view()->topic.archived);
    EXPECT_TRUE(shows("topic-restore"));
}

TEST_F(DocsTopicTest, ARefreshKeepsFocusScrollAndSelection) {
    // Enough rows to make the list scroll; the check on the bar's maximum below confirms it, as a
    // position kept at 0 would prove nothing.
    for (int i = 0; i < 40; ++i)
        platform.docs.addFile("t1", QString("g%1").arg(i), QString("Anexa %1.txt").arg(i), "x");
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    select(s, "file-draft-Anexa 30.txt");
    QScrollBar* bar = s->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    s->list()->setFocus();
    // A persistent index moves along with its row when others are inserted, but turns invalid if
    // the model is reset or the row removed. That it is still valid later shows the refresh
    // changed the list in place.
    const QPersistentModelIndex held(s->list()->items().indexOf("file-draft-Anexa 30.txt"));
    s->list()->setCurrentIndex(held);
    auto* info = s->findChild<InfoButton*>("topic-info");
    auto* openButton = s->findChild<DocsBarButton*>("files-open");

    platform.docs.addFile("t1", "g-new", "Zz.txt", "x");
    QTest::keyClick(s->list(), Qt::Key_F5);
    // The new row proves that the refreshed data has arrived; checked any sooner, the old state
    // would pass as kept.
    ASSERT_TRUE(waitUntil([&] { return s->list()->items().item("file-draft-Zz.txt"); }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_TRUE(s->list()->hasFocus());
    EXPECT_TRUE(selected(s, "file-draft-Anexa 30.txt"));
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(s->list()->currentIndex(), QModelIndex(held));
    // The same controls, not new ones.
    EXPECT_EQ(s->findChild<InfoButton*>("topic-info"), info);
    EXPECT_EQ(s->findChild<DocsBarButton*>("files-open"), openButton);
}

TEST_F(DocsTopicTest, AFailedFirstLoadShowsItsTextAndAFailedActionToasts) {
    platform.storage.node.setReply("GET", "/api/docs/topics/t1",
                                   fake::Reply::error(500, "Nodul e oprit."));
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->error());
    EXPECT_EQ(text("topic-error"), "Nodul e oprit.");
    // The list gives way to the node's own error text, and the reload below brings it back once
    // the fixed reply is cleared.
    EXPECT_FALSE(shows("topic-list"));

    platform.storage.node.clearReply("GET", "/api/docs/topics/t1");
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return s->view().has_value(); }));
    EXPECT_FALSE(shows("topic-error"));
    platform.storage.node.setReply("POST", "/api/docs/topics/t1/restore",
                                   fake::Reply::error(500, "Nu merge."));
    // The restore button exists only for an archived topic, so the fake is changed and loaded
    // again before the failing command can be pressed.
    platform.docs.topic("t1")->archived = true;
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return shows("topic-restore"); }));
    press(s, "topic-restore");
    EXPECT_TRUE(waitUntil([&] { return visibleToast() == "Nu merge."; }));
    // A failed action leaves the last view as it was, and the message goes to a toast instead of
    // replacing the list.
    EXPECT_TRUE(s->view()->topic.archived);
}

TEST_F(DocsTopicTest, TheProposalVoteShowsTheMembersOwnChoice) {
    fake::FakeDocs::Topic& t = *platform.docs.topic("t1");
    t.proposal = Json{{"open", true}, {"members", 5}, {"majority", 3}, {"yes", 0}, {"no", 0}};
    // The stored counts are both 0, yet the screen shows one no: the fake adds up the votes listed
    // here. The figures at the end are the majority and the members, 3 of 5.
    t.proposalVotes.insert("bob-uid", "no");
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    EXPECT_EQ(text("topic-vote-counts"), "Da: 0 · Nu: 1 · trebuie 3 din 5");
    auto* yes = s->findChild<QPushButton*>("topic-vote-yes");
    EXPECT_EQ(yes->text(), "Da");
    yes->click();
    // The second click falls while the first vote is under way and must not send another.
    yes->click();
    ASSERT_TRUE(waitUntil([&] { return yes->text() == "✓ Da"; }));
    EXPECT_EQ(text("topic-vote-counts"), "Da: 1 · Nu: 1 · trebuie 3 din 5");
    // Only the member's own choice gets the tick; the no cast by the other member adds to the
    // count but leaves this button plain.
    EXPECT_EQ(s->findChild<QPushButton*>("topic-vote-no")->text(), "Nu");
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/docs/topics/t1/vote").size(), 1);
    EXPECT_TRUE(yes->isEnabled());
}

TEST_F(DocsTopicTest, Screenshot) {
    // Here the reply already names the member's choice in "mine", so the tick is there from the
    // first load, without a click.
    platform.docs.topic("t1")->proposal = Json{{"open", true}, {"members", 5}, {"majority", 3},
                                               {"yes", 2},     {"no", 1},      {"mine", "yes"}};
    DocsTopicScreen* s = open();
    ASSERT_TRUE(s && s->view());
    EXPECT_EQ(s->findChild<QPushButton*>("topic-vote-yes")->text(), "✓ Da");
    select(s, "file-draft-Plan.docx");
    settle(50);
    const QString file = QDir(outDir()).filePath("docs-topic.png");
    // Grabs the router widget alone and checks that the picture was written; its content is
    // compared with nothing.
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}
