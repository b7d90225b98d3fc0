// The file screen over the fake documents node.
#include "../groups/screens/groups_screens_fixture.h"
#include "ask_dialogs.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_file_screen.h"
#include "features/docs/screens/docs_list.h"
#include "features/docs/screens/docs_routes.h"
#include "shown_toast.h"
#include "ui/kit/top_bar.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Saves land in a folder of the test; the open dialog gives the path it is told.
class ScriptedDialog final : public DocsFileDialog {
public:
    explicit ScriptedDialog(QString dir) : m_dir(std::move(dir)) {}
    // Records which extensions the screen offered and answers with pick at once, without showing
    // anything. A test that cares only about the offer leaves pick empty.
    QString openFile(QWidget*, const QStringList& extensions) override {
        offered << extensions;
        return pick;
    }
    // Accepts the suggested name as it is, so two exports of one file land on the same path and
    // the second replaces the first.
    QString saveFile(QWidget*, const QString&, const QString& suggested) override {
        saved << suggested;
        return m_dir + '/' + suggested;
    }
    // A file that cannot be opened reads as empty bytes, so a test can poll this until the
    // expected content appears.
    QByteArray written(const QString& name) const {
        QFile f(m_dir + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString pick;
    QList<QStringList> offered;
    QStringList saved;

private:
    QString m_dir;
};

// What a route pushed above the screen was built for, read back by the router.
struct Opened {
    QString pattern, id;
    // Optional, so that a query key missing from the route can be told apart from one that is
    // present.
    std::optional<QString> v, doc;
};

// ana is a member of g1; "plan.docx" has two versions, "slides.pptx" two,
// "unu.txt" one.
class DocsFileTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addTopic("g1", "t1", "Regulament", "0111");
        d.addFile("t1", "f1", "plan.docx", "v1 docx");
        // addFile gives the file its first version; the second is appended by hand, and being the
        // newest it becomes the current one.
        d.file("f1")->versions.push_back({2, "v2 docx", ana->uid});
        d.addFile("t1", "f-pptx", "slides.pptx", "v1 slides");
        d.file("f-pptx")->versions.push_back({2, "v2 slides", ana->uid});
        d.addFile("t1", "f-one", "unu.txt", "singura");
        docs = std::make_unique<DocsService>(*store);
        docs->startUser(ana->uid);
        // The context holds a bare pointer while the fixture keeps ownership, which is why docs is
        // released last in TearDown.
        context.docs = docs.get();
        registerDocsRoutes(*router, clock);
        for (const char* pattern : {"/docs/files/:id/edit", "/docs/files/:id/vote"})
            router->addRoute(routeRow(pattern, "Pagină", Route::Key::Location), nullptr);
        // The screens reached from the file screen are replaced by empty widgets that note their
        // route in opened. Tests then check where a tap led without building the real editor or
        // vote screens.
        for (const char* pattern :
             {"/docs/files/:id/edit", "/docs/files/:id/vote", "/groups/:id/votes/new"}) {
            const QString p = QString::fromLatin1(pattern);
            // p is captured by value because the loop variable is gone by the time the router
            // calls this.
            router->setScreen(p, [this, p](const RouteMatch& m) -> QWidget* {
                opened.push_back({p, m.param("id"), m.query("v"), m.query("doc")});
                auto* w = new QWidget;
                w->setObjectName("stand-in");
                return w;
            });
        }
        ASSERT_TRUE(out.isValid());
        DocsFileDialog::set(&files);
    }
    // Dialogs are closed while the router's window still exists, and the file dialog hook is
    // cleared before files, a member of this fixture, is destroyed. The service goes after the
    // base teardown, so whatever that still takes down can reach it.
    void TearDown() override {
        dismissAskDialogs();
        for (QDialog* d : router->window()->findChildren<QDialog*>())
            d->reject();
        DocsFileDialog::set(nullptr);
        GroupsScreensFixture::TearDown();
        docs.reset();
    }

    // Opens the file screen above home and waits for its first load.
    DocsFileScreen* open(const QString& id) {
        // Home is put underneath first, so a screen that closes itself has a known place to return
        // to; the delete test checks for exactly that location.
        router->go("/home");
        router->push("/docs/files/" + id);
        auto* s = qobject_cast<DocsFileScreen*>(router->topScreen());
        // A fatal gtest assert cannot be used in a function that returns a value, so this one
        // records the failure and the null return lets the caller stop.
        EXPECT_NE(s, nullptr) << id.toStdString();
        if (!s) return nullptr;
        // Either outcome ends the wait, so a failed first load returns a screen too. Callers that
        // need the view have to check it themselves.
        EXPECT_TRUE(waitUntil([&] { return s->view() || s->error(); }));
        return s;
    }
    // The file's view as the node would send it, with some keys changed.
    static Json viewJson(const Json& file, const Json& view = Json::object()) {
        // The defaults agree with each other: version 2 and size 2048 here match the second entry
        // of the versions below. A case that changes one may need to change the other.
        Json f = {{"id", "f1"},          {"topicId", "t1"},
                  {"groupId", "g1"},     {"folder", "draft"},
                  {"name", "plan.docx"}, {"format", "docx"},
                  {"version", 2},        {"size", 2048},
                  {"authorCode", "ANA"}, {"updatedAt", "2026-12-01T10:00:00"},
                  {"canEdit", true},     {"canDelete", true},
                  {"onStorage", true}};
        // The merge is shallow. A key such as "validation" is added or replaced whole, so a case
        // has to spell out all of the nested object it needs.
        for (const auto& [k, v] : file.items())
            f[k] = v;
        Json out = {{"file", f},
                    {"versions", Json::array({{{"n", 1}, {"authorCode", "BOB"}, {"size", 10}},
                                              {{"n", 2}, {"authorCode", "ANA"}, {"size", 2048}}})},
                    {"diskPath", "Regulament/Draft/plan.docx"},
                    {"publishTo", Json::array()}};
        for (const auto& [k, v] : view.items())
            out[k] = v;
        return out;
    }
    void serve(const Json& view) {
        // The canned reply answers for the path of f1 whatever the body says, so tests keep
        // opening "f1" even when the served file carries another id.
        platform.storage.node.setReply("GET", "/api/docs/files/f1", fake::Reply::json(view));
    }
    template <typename T = QWidget> T* at(DocsFileScreen* s, const QString& key) const {
        return s->findChild<T*>(key);
    }
    bool visible(DocsFileScreen* s, const QString& key) const {
        // Visibility is asked relative to the screen, so it does not depend on the window itself
        // being shown. A widget that was never built counts as hidden.
        QWidget* w = at(s, key);
        return w && w->isVisibleTo(s);
    }
    QString label(DocsFileScreen* s, const QString& key) const {
        auto* l = at<QLabel>(s, key);
        return l ? l->text() : QString();
    }
    QString buttonText(DocsFileScreen* s, const QString& key) const {
        auto* b = at<QPushButton>(s, key);
        return b ? b->text() : QString();
    }
    bool enabled(DocsFileScreen* s, const QString& key) const {
        auto* b = at<QAbstractButton>(s, key);
        // A button hidden from the screen counts as not enabled, so a false result can mean
        // hidden, disabled or absent.
        return b && b->isVisibleTo(s) && b->isEnabled();
    }
    void press(DocsFileScreen* s, const QString& key) {
        auto* b = at<QAbstractButton>(s, key);
        // A fatal assert leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(b, nullptr) << key.toStdString();
        ASSERT_TRUE(b->isEnabled()) << key.toStdString();
        b->click();
    }
    // Two taps far apart select; two within the window open.
    void select(DocsFileScreen* s, const QString& key) {
        // The test clock is moved by hand, and a full second keeps this tap from pairing with an
        // earlier one into a double tap.
        clock.moveClock(1000);
        ASSERT_TRUE(tapDocsItem(s->list(), key)) << key.toStdString();
    }
    void doubleTap(DocsFileScreen* s, const QString& key) {
        // The first jump separates the pair from any earlier tap; the second, of 100 ms, keeps the
        // two taps within the double tap window.
        clock.moveClock(1000);
        ASSERT_TRUE(tapDocsItem(s->list(), key));
        clock.moveClock(100);
        ASSERT_TRUE(tapDocsItem(s->list(), key));
        settle();
    }
    static bool isSelected(DocsFileScreen* s, const QString& key) {
        const DocsListItem* it = s->list()->items().item(key);
        // An item without a selection state counts as not selected, as does a key that is not in
        // the list.
        return it && it->selected.value_or(false);
    }
    QStringList versionKeys(DocsFileScreen* s) const {
        QStringList out;
        // The order of the list is kept, so comparing the result checks both which versions are
        // shown and how they are sorted.
        for (const QString& k : s->list()->items().keys())
            if (k.startsWith("version-")) out << k;
        return out;
    }
    QDialog* textDialog() {
        QDialog* found = nullptr;
        // A closed dialog may still be a child of the window, so being found is not enough: it has
        // to be visible. On a timeout the result is null, which answerText and the tests assert
        // on.
        waitUntil([&] {
            for (QDialog* d : router->window()->findChildren<QDialog*>("docs-ask-text"))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Types the text and clicks OK. It does not expect the dialog to close, because the rename
    // test uses it for refused names and then looks at the same dialog again.
    void answerText(QDialog* d, const QString& text) {
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>("docs-name")->setText(text);
        QTest::mouseClick(d->findChild<QWidget*>("docs-name-ok"), Qt::LeftButton);
        settle();
    }
    QString shownToast() const { return test::shownToast(router->window()); }
    bool waitToast(const QString& text) { return test::waitToast(router->window(), text); }
    // Counts what actually reached the node, which is how the tests show that an action was sent
    // once or not at all.
    int nodeRequests(const QByteArray& method, const QString& path) const {
        return int(platform.storage.node.requestsTo(method, path).size());
    }

    fake::FakeUser* ana = nullptr;
    std::unique_ptr<DocsService> docs;
    // Declared before files, whose initializer reads out.path(); members are initialised in
    // declaration order.
    QTemporaryDir out;
    ScriptedDialog files{out.path()};
    std::vector<Opened> opened;
};

TEST_F(DocsFileTest, RowsFollowTheView) {
    const Json vote = {{"open", true},  {"yes", 2},     {"no", 1},
                       {"majority", 3}, {"members", 5}, {"mine", "yes"}};
    // Carries no "mine", so neither answer gets a tick, and "passed" is false, which gives the "Nu
    // a trecut" text.
    const Json closedVote = {{"open", false}, {"yes", 1},     {"no", 3},
                             {"majority", 3}, {"members", 5}, {"passed", false}};
    struct Row {
        const char* name;
        // file is merged into the file object and view into the reply around it. Rights such as
        // canEdit belong to the first; canVote, canSend and publishTo belong to the second.
        Json file, view;
        QStringList shown, hidden;
        QList<QPair<QString, QString>> texts; // label or button key, its text
    };
    // Each row starts from the viewJson defaults and names only what differs. The first shows the
    // formatting: version 2 by ANA, updated 2026-12-01T10:00:00 with 2048 bytes, reads "versiunea
    // 2 · ANA · 01.12.2026 · 2.0 KB". The last leaves out "no", "majority" and "members", which
    // then read as 0. The vote buttons follow canVote and not whether the vote is open, as the
    // closed votes with canVote show.
    const std::vector<Row> rows = {
        {"on the node, nothing to publish",
         Json::object(),
         Json::object(),
         {"file-header", "file-open", "file-upload", "file-rename", "file-delete"},
         {"file-gone", "file-publish", "file-validation-section", "file-vote", "file-final-vote",
          "file-send-section"},
         {{"file-where", "Draft"}, {"file-meta", "versiunea 2 · ANA · 01.12.2026 · 2.0 KB"}}},
        {"lost by the storage, someone else's pptx",
         {{"onStorage", false},
          {"format", "pptx"},
          {"name", "slides.pptx"},
          {"ownerCode", "BOB"},
          {"canEdit", false},
          {"canDelete", false}},
         Json::object(),
         {"file-gone", "file-export", "version-export"},
         {"file-open", "file-upload", "file-rename", "file-delete", "version-open",
          "version-delete"},
         {{"file-where", "Draft / BOB"}}},
        {"published to validators only",
         Json::object(),
         {{"publishTo", {"validators"}}},
         {"file-publish", "file-publish-validators"},
         {"file-publish-group"},
         {}},
        {"published to the group only",
         Json::object(),
         {{"publishTo", {"group"}}},
         {"file-publish", "file-publish-group"},
         {"file-publish-validators"},
         {}},
        {"validation open with closers, mine to close",
         {{"validation", {{"open", true}, {"validators", {"Ana", "Bob"}}, {"closedBy", {"Bob"}}}}},
         {{"canCloseValidation", true}},
         {"file-validation-section", "file-close-validation"},
         {},
         {{"file-validation",
           "Perioada de validare e deschisă. Validatori: Ana, Bob. Au închis: Bob."}}},
        {"validation open, nobody named, nobody closed",
         {{"validation", {{"open", true}}}},
         Json::object(),
         {"file-validation-section"},
         {"file-close-validation"},
         {{"file-validation", "Perioada de validare e deschisă. Validatori: șeful grupului."}}},
        {"validation closed",
         {{"validation", {{"open", false}, {"validators", {"Ana"}}}}},
         Json::object(),
         {"file-validation-section"},
         {"file-close-validation"},
         {{"file-validation", "Validarea s-a închis: documentul e draft al grupului."}}},
        {"a group draft with a vote: only the proposal",
         {{"folder", "groupDraft"}, {"vote", vote}},
         {{"canVote", true}},
         {"file-final-vote", "file-propose-vote"},
         {"file-vote", "file-vote-state", "file-vote-yes"},
         {{"file-where", "Draft al grupului"}}},
        {"a running vote, mine yes, a docx",
         {{"folder", "finals"}, {"vote", vote}},
         {{"canVote", true}, {"canSend", true}},
         {"file-vote", "file-vote-yes", "file-vote-no", "file-vote-parts", "file-send"},
         {"file-final-vote"},
         {{"file-vote-state", "Se votează · Da: 2 · Nu: 1 · trebuie 3 din 5 membri"},
          {"file-vote-yes", "✓ Da, tot documentul"},
          {"file-vote-no", "Nu"},
          {"file-vote-parts", "Votează pe paragrafe"}}},
        {"a closed vote that failed, a txt, no vote of mine",
         {{"folder", "finals"}, {"format", "txt"}, {"name", "note.txt"}, {"vote", closedVote}},
         Json::object(),
         {"file-vote", "file-vote-parts"},
         {"file-vote-yes", "file-vote-no"},
         {{"file-vote-state", "Nu a trecut · Da: 1 · Nu: 3 · trebuie 3 din 5 membri"},
          {"file-vote-parts", "Votul pe paragrafe"}}},
        {"a vote on a pdf has no paragraphs",
         {{"folder", "finals"}, {"format", "pdf"}, {"name", "plan.pdf"}, {"vote", closedVote}},
         {{"canVote", true}},
         {"file-vote", "file-vote-yes"},
         {"file-vote-parts"},
         {}},
        {"a passed vote, mine no",
         {{"folder", "finals"},
          {"vote", {{"open", false}, {"passed", true}, {"yes", 4}, {"mine", "no"}}}},
         {{"canVote", true}},
         {"file-vote"},
         {},
         {{"file-vote-state", "A trecut · Da: 4 · Nu: 0 · trebuie 0 din 0 membri"},
          {"file-vote-yes", "Da, tot documentul"},
          {"file-vote-no", "✓ Nu"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The reply has to be in place before the screen opens, since opening starts the load.
        serve(viewJson(row.file, row.view));
        DocsFileScreen* s = open("f1");
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->view().has_value());
        for (const QString& key : row.shown)
            EXPECT_TRUE(visible(s, key)) << key.toStdString();
        for (const QString& key : row.hidden)
            EXPECT_FALSE(visible(s, key)) << key.toStdString();
        for (const auto& [key, text] : row.texts) {
            // Buttons and labels share one list of expected texts, so the key is tried as a button
            // first and read as a label otherwise.
            const QString shown = at<QPushButton>(s, key) ? buttonText(s, key) : label(s, key);
            EXPECT_EQ(shown, text) << key.toStdString();
        }
    }
}

TEST_F(DocsFileTest, TextFromTheNodeIsPlain) {
    // Every string that a person could have typed carries markup here, so a label that interpreted
    // it would lose the tags from view.
    serve(viewJson({{"name", "<b>plan</b>.docx"},
                    {"ownerCode", "<i>BOB</i>"},
                    {"authorCode", "<u>A</u>"},
                    {"validation", {{"open", true}, {"validators", {"<b>Ana</b>"}}}}},
                   {{"diskPath", "<a href='x'>cale</a>"}}));
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    for (const char* key : {"file-where", "file-meta", "file-validation"}) {
        auto* l = at<QLabel>(s, key);
        ASSERT_NE(l, nullptr) << key;
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << key;
    }
    // The tags have to stay in the text as typed; dropping them would also hide part of a name.
    EXPECT_EQ(label(s, "file-where"), "Draft / <i>BOB</i>");
    EXPECT_TRUE(label(s, "file-validation").contains("<b>Ana</b>"));
    auto* bar = s->findChild<TopBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), "<b>plan</b>.docx");
    // The path line escapes what it is given.
    QWidget* path = nullptr;
    // Each entry is a function that builds a new widget with no parent, so the test owns what it
    // makes: the unwanted ones are deleted here and the path line at the end.
    for (const InfoView& make : s->infoViews()) {
        QWidget* w = make();
        if (w->objectName() == "file-path")
            path = w;
        else
            delete w;
    }
    ASSERT_NE(path, nullptr);
    // Unlike the labels above, this line is checked for escaped text: the opening bracket has to
    // arrive as an entity, so no link is formed from the disk path.
    EXPECT_TRUE(static_cast<QLabel*>(path)->text().contains("&lt;a href="));
    EXPECT_FALSE(static_cast<QLabel*>(path)->text().contains("<a href"));
    delete path;
}

TEST_F(DocsFileTest, OpeningVersions) {
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    // Nothing is selected after the first load, so the buttons that act on a version start
    // disabled.
    EXPECT_FALSE(enabled(s, "version-open"));
    EXPECT_EQ(versionKeys(s), (QStringList{"version-1", "version-2"}));
    EXPECT_EQ(s->list()->items().item("version-2")->title, "Versiunea 2 (curentă)");
    EXPECT_EQ(s->list()->items().item("version-1")->title, "Versiunea 1");

    // The current version opens the file itself, an older one with "?v=".
    doubleTap(s, "version-2");
    // Fatal, because the next lines index into opened.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pattern, "/docs/files/:id/edit");
    EXPECT_EQ(opened[0].id, "f1");
    // Version 2 is the current one, so the route has no "v" at all, not even "v=2".
    EXPECT_FALSE(opened[0].v.has_value());
    // Popping uncovers the same file screen, so s stays usable for the next double tap.
    router->pop();
    settle();
    doubleTap(s, "version-1");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].v, QString("1"));
    router->pop();
    settle();

    // One tap selects, and the bar opens the selection.
    select(s, "version-1");
    EXPECT_TRUE(isSelected(s, "version-1"));
    press(s, "version-open");
    settle();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].v, QString("1"));
}

TEST_F(DocsFileTest, APresentationVersionIsExportedNotOpened) {
    DocsFileScreen* s = open("f-pptx");
    ASSERT_NE(s, nullptr);
    // A pptx has no open button, for the file or for a version; the double tap below falls back to
    // an export.
    EXPECT_FALSE(visible(s, "file-open"));
    EXPECT_FALSE(visible(s, "version-open"));
    doubleTap(s, "version-1");
    ASSERT_TRUE(waitToast("Exportat: " + out.path() + "/slides.pptx"));
    EXPECT_TRUE(opened.empty());
    // The older version is saved under the file's plain name, with no version number in it.
    EXPECT_EQ(files.written("slides.pptx"), "v1 slides");

    // The file's export takes the current version.
    press(s, "file-export");
    // The bytes are awaited and not the toast, because the toast would read the same as the one
    // from the first export.
    ASSERT_TRUE(waitUntil([&] { return files.written("slides.pptx") == "v2 slides"; }));
}

TEST_F(DocsFileTest, AFailedDownloadIsAToast) {
    // The file record stays, so the view still loads and the export can be pressed; it is the
    // download that fails.
    platform.docs.file("f1")->onStorage = false;
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-export");
    EXPECT_TRUE(waitToast("Conținutul lipsește de pe storage."));
    // No save name was asked for, which shows that the content is fetched before the dialog comes
    // up.
    EXPECT_TRUE(files.saved.isEmpty());
}

TEST_F(DocsFileTest, RoutesKeepOddIdsWhole) {
    // A space, "&", "#" and "/" each break a path or a query if put in raw. The ids have to come
    // out of the router exactly as they went into the view.
    const QString fileId = "f 1&2#3/4", groupId = "g 1&x#/y";
    serve(viewJson({{"id", fileId.toStdString()},
                    {"groupId", groupId.toStdString()},
                    {"folder", "groupDraft"},
                    {"vote", {{"open", true}}}},
                   {{"canVote", true}}));
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-propose-vote");
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pattern, "/groups/:id/votes/new");
    // The group goes into the path and the file into the "doc" query, so both places where an id
    // can be encoded are covered.
    EXPECT_EQ(opened[0].id, groupId);
    EXPECT_EQ(opened[0].doc, fileId);
    router->pop();
    settle();
    doubleTap(s, "version-1");
    ASSERT_EQ(opened.size(), 2u);
    // The same odd id now sits in the middle of a path and is followed by a query.
    EXPECT_EQ(opened[1].id, fileId);
    EXPECT_EQ(opened[1].v, QString("1"));
}

TEST_F(DocsFileTest, VoteByParagraphsOpensTheVoteScreen) {
    // Set before opening, so the first load already has the vote. The paragraph button shows for a
    // docx in "finals"; a group draft would offer only the proposal.
    platform.docs.file("f1")->vote = Json{{"open", true}};
    platform.docs.file("f1")->folder = "finals";
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-vote-parts");
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].pattern, "/docs/files/:id/vote");
    EXPECT_EQ(opened[0].id, "f1");
}

TEST_F(DocsFileTest, DeletingVersions) {
    // A single version is never deleted, even selected.
    DocsFileScreen* one = open("f-one");
    ASSERT_NE(one, nullptr);
    select(one, "version-1");
    EXPECT_TRUE(isSelected(one, "version-1"));
    // The button stays on the bar but is disabled, unlike the case without delete rights, where it
    // is hidden.
    EXPECT_TRUE(visible(one, "version-delete"));
    EXPECT_FALSE(enabled(one, "version-delete"));

    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(enabled(s, "version-delete"));
    select(s, "version-1");
    ASSERT_TRUE(enabled(s, "version-delete"));
    press(s, "version-delete");
    answerAskDialog("docs-ask", "docs-yes");
    ASSERT_TRUE(waitToast("Versiunea 1 a fost ștearsă"));
    // The toast may come before the list is refreshed, so the rows are awaited separately.
    ASSERT_TRUE(waitUntil([&] { return versionKeys(s) == QStringList{"version-2"}; }));
    // The selected version no longer exists, so the selection is dropped and the delete button
    // goes back to disabled.
    EXPECT_FALSE(s->selected().has_value());
    EXPECT_FALSE(enabled(s, "version-delete"));
    EXPECT_EQ(platform.docs.file("f1")->versions.size(), 1u);

    // The current one: the file goes back to the one before it.
    DocsFileScreen* slides = open("f-pptx");
    ASSERT_NE(slides, nullptr);
    select(slides, "version-2");
    press(slides, "version-delete");
    // The question is read before it is answered, because its text differs for the current version
    // and warns that the file falls back.
    AskDialog* ask = waitAskDialog("docs-ask");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->text(), "E versiunea curentă: fișierul se întoarce la cea dinaintea ei.");
    answerAskDialog("docs-ask", "docs-yes");
    ASSERT_TRUE(waitUntil([&] { return versionKeys(slides) == QStringList{"version-1"}; }));
    // With version 2 gone, version 1 becomes current: the summary line names it and its row gains
    // "(curentă)".
    EXPECT_TRUE(label(slides, "file-meta").startsWith("versiunea 1 · "));
    EXPECT_EQ(slides->list()->items().item("version-1")->title, "Versiunea 1 (curentă)");
}

TEST_F(DocsFileTest, ASelectionWhoseVersionWentAwayStopsCounting) {
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    select(s, "version-1");
    ASSERT_TRUE(enabled(s, "version-export"));
    auto& versions = platform.docs.file("f1")->versions;
    // Removes version 1 behind the screen's back, as if someone else had deleted it. The screen
    // learns of it only through the reload.
    versions.erase(versions.begin());
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return versionKeys(s) == QStringList{"version-2"}; }));
    // If the number 1 were kept, the bar would go on offering to export a version that is gone.
    EXPECT_FALSE(s->selected().has_value());
    EXPECT_FALSE(enabled(s, "version-export"));
}

TEST_F(DocsFileTest, RenameTakesOneFileName) {
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-rename");
    QDialog* d = textDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>("docs-name")->text(), "plan.docx");
    // Both kinds of separator, a blank name and the parent folder are refused. The dialog stays
    // open with a message after each, so the same one is used for the whole loop.
    for (const char* bad : {"alt/plan.docx", "alt\\plan.docx", "   ", ".."}) {
        SCOPED_TRACE(bad);
        answerText(d, QString::fromUtf8(bad));
        EXPECT_TRUE(d->isVisible());
        auto* problem = d->findChild<QLabel*>("docs-name-problem");
        ASSERT_NE(problem, nullptr);
        EXPECT_TRUE(problem->isVisibleTo(d));
        EXPECT_FALSE(problem->text().isEmpty());
    }
    // The refusals happen in the dialog; nothing has been sent to the node yet.
    EXPECT_EQ(nodeRequests("POST", "/api/docs/files/f1/rename"), 0);
    // The outer spaces are trimmed and the inner one is kept: "  plan nou.docx " is sent as "plan
    // nou.docx".
    answerText(d, "  plan nou.docx ");
    ASSERT_TRUE(waitUntil([&] { return s->view()->file.name == "plan nou.docx"; }));
    EXPECT_EQ(platform.docs.file("f1")->name, "plan nou.docx");
    EXPECT_EQ(platform.storage.node.last("POST", "/api/docs/files/f1/rename")->json()["name"],
              "plan nou.docx");

    // The same name again sends nothing.
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    press(s, "file-rename");
    answerText(textDialog(), "plan nou.docx");
    // Gives a request that should not happen time to arrive. The count below stays at 1, from the
    // first rename.
    settle(50);
    EXPECT_EQ(nodeRequests("POST", "/api/docs/files/f1/rename"), 1);
}

TEST_F(DocsFileTest, ImportOffersTheFilesOwnKind) {
    QFile picked(out.filePath("nou.docx"));
    ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
    picked.write("a treia");
    // Closing writes out the buffered bytes, so the screen reads the full content when it opens
    // the path.
    picked.close();
    files.pick = picked.fileName();
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-upload");
    ASSERT_TRUE(waitToast("Importat ca versiune nouă"));
    ASSERT_TRUE(waitUntil([&] { return versionKeys(s).size() == 3; }));
    // The file is a docx, so the dialog offers docx alone.
    EXPECT_EQ(files.offered.last(), QStringList{"docx"});
    EXPECT_EQ(platform.docs.file("f1")->versions.back().bytes, "a treia");

    // A kind the application does not know takes any document.
    platform.docs.addFile("t1", "f-dwg", "harta.dwg", "dwg");
    // With nothing picked the import has no file to send; this part looks only at the extensions
    // offered.
    files.pick.clear();
    DocsFileScreen* other = open("f-dwg");
    ASSERT_NE(other, nullptr);
    press(other, "file-upload");
    settle();
    EXPECT_EQ(files.offered.last(), (QStringList{"docx", "xlsx", "pptx", "txt", "pdf"}));
}

TEST_F(DocsFileTest, DeleteClosesTheScreenAndAFailureKeepsIt) {
    DocsFileScreen* s = open("f-one");
    ASSERT_NE(s, nullptr);
    // The canned reply answers in place of the fake, so the file is still there after the refusal.
    platform.storage.node.setReply("DELETE", "/api/docs/files/f-one",
                                   fake::Reply::error(403, "Nu ai voie."));
    press(s, "file-delete");
    answerAskDialog("docs-ask", "docs-yes");
    ASSERT_TRUE(waitToast("Nu ai voie."));
    // The screen closes on success only; after the refusal it is still on top with its view
    // loaded.
    EXPECT_EQ(router->topScreen(), s);
    EXPECT_TRUE(s->view().has_value());

    platform.storage.node.clearReply("DELETE", "/api/docs/files/f-one");
    // The buttons are disabled while an action runs, and press asserts that its button is enabled.
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    press(s, "file-delete");
    answerAskDialog("docs-ask", "docs-yes");
    // The file screen has closed itself and uncovered the home page that open put beneath it.
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/home"; }));
    EXPECT_EQ(platform.docs.file("f-one"), nullptr);
}

TEST_F(DocsFileTest, AnActionFailureIsAToastAndKeepsTheView) {
    platform.docs.file("f1")->vote = Json{{"open", true}, {"yes", 1}};
    platform.docs.file("f1")->folder = "finals";
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    // Kept for comparison: the failed vote must not change the counts shown.
    const QString before = label(s, "file-vote-state");
    platform.storage.node.setReply("POST", "/api/docs/files/f1/vote",
                                   fake::Reply::error(409, "Votul s-a închis."));
    press(s, "file-vote-yes");
    ASSERT_TRUE(waitToast("Votul s-a închis."));
    EXPECT_EQ(label(s, "file-vote-state"), before);
    EXPECT_TRUE(visible(s, "file-vote-yes"));
    // A failed action is reported by toast; error() stays empty, since it would mean that the load
    // failed.
    EXPECT_FALSE(s->error().has_value());
}

TEST_F(DocsFileTest, ADoubleClickSendsOnce) {
    // The folder is left as it was, so the vote and publish buttons are both on the screen and one
    // loop can try both.
    platform.docs.file("f1")->vote = Json{{"open", true}};
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    for (const char* key : {"file-vote-yes", "file-publish-group"}) {
        SCOPED_TRACE(key);
        auto* b = at<QPushButton>(s, key);
        ASSERT_TRUE(b && b->isVisibleTo(s));
        b->click();
        b->click();
        // The first click disables the button at once, before any reply, and a click on a disabled
        // button does nothing. That is what keeps the counts below at 1.
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(enabled(s, "file-rename")); // the bar waits too
        ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
        // The same pointer is read after the action, so the button must survive the refresh and be
        // enabled again in place.
        EXPECT_TRUE(b->isEnabled());
    }
    EXPECT_EQ(nodeRequests("POST", "/api/docs/files/f1/vote"), 1);
    EXPECT_EQ(nodeRequests("POST", "/api/docs/files/f1/publish"), 1);

    // A bar button's dialog opens once.
    auto* rename = at<QAbstractButton>(s, "file-rename");
    rename->click();
    rename->click();
    // Lets both clicks take effect before the visible dialogs are counted.
    settle();
    int open = 0;
    for (QDialog* d : router->window()->findChildren<QDialog*>("docs-ask-text"))
        open += d->isVisible();
    EXPECT_EQ(open, 1);
}

TEST_F(DocsFileTest, PublishingAndClosingTheValidation) {
    auto& d = platform.docs;
    // The first member is ana. Validators are shown and matched by name, so hers is set here, and
    // she starts without that role so that only Bob is named.
    d.group("g1")->members[0].name = "Ana";
    d.group("g1")->members[0].validator = false;
    d.addMember("g1", "bob-uid", "Bob").validator = true;

    // To the validators: the validation period opens with Bob, whom ana cannot close for.
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(visible(s, "file-publish-validators"));
    press(s, "file-publish-validators");
    ASSERT_TRUE(waitToast("Publicat către validatori"));
    // The toast can appear while the action is still finishing, so the labels are read only once
    // the screen is idle.
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    EXPECT_EQ(label(s, "file-where"), "Draft validat");
    EXPECT_FALSE(visible(s, "file-publish"));
    EXPECT_EQ(label(s, "file-validation"), "Perioada de validare e deschisă. Validatori: Bob.");
    EXPECT_FALSE(visible(s, "file-close-validation"));

    // Ana closes her part; Bob's is still open.
    d.file("f1")->validation->validators = QStringList{"Ana", "Bob"};
    s->reload();
    // Ana is now among the validators and has not closed her part, so the button to close it
    // appears.
    ASSERT_TRUE(waitUntil([&] { return visible(s, "file-close-validation"); }));
    press(s, "file-close-validation");
    ASSERT_TRUE(waitToast("Ai închis perioada de validare"));
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    EXPECT_EQ(label(s, "file-validation"),
              "Perioada de validare e deschisă. Validatori: Ana, Bob. Au închis: Ana.");
    // She is listed under "Au închis", so the button goes away, but the period stays open while
    // Bob has not closed his.
    EXPECT_FALSE(visible(s, "file-close-validation"));

    // Straight to the group.
    d.addFile("t1", "f2", "alt.docx", "alt");
    DocsFileScreen* direct = open("f2");
    ASSERT_NE(direct, nullptr);
    press(direct, "file-publish-group");
    ASSERT_TRUE(waitToast("Publicat: e draft al grupului"));
    // Publishing to the group skips the validation period: the folder goes straight to the group's
    // draft and the publish section disappears.
    ASSERT_TRUE(waitUntil([&] { return label(direct, "file-where") == "Draft al grupului"; }));
    EXPECT_FALSE(visible(direct, "file-publish"));
}

TEST_F(DocsFileTest, SendReportsTheCodeInCapitals) {
    platform.docs.addGroup("g2", "Tiram", "bob-uid").code = "TIRAM";
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    press(s, "file-send");
    QDialog* d = textDialog();
    ASSERT_NE(d, nullptr);
    // The dialog is the one used for renaming, but here it starts empty, as there is no earlier
    // code to suggest.
    EXPECT_TRUE(d->findChild<QLineEdit*>("docs-name")->text().isEmpty());
    answerText(d, "tiram");
    ASSERT_TRUE(waitToast("Trimis grupului TIRAM"));
    ASSERT_EQ(platform.docs.sent.size(), 1u);
    EXPECT_EQ(platform.docs.sent[0].fileId, "f1");
    // The code is sent as it was typed, in small letters; only the toast shows it in capitals.
    EXPECT_EQ(platform.docs.sent[0].groupCode, "tiram");

    // An empty code sends nothing.
    ASSERT_TRUE(waitUntil([&] { return !s->busy(); }));
    press(s, "file-send");
    answerText(textDialog(), "  ");
    // A code of spaces alone counts as empty. The pause would let a stray request arrive, and the
    // count stays at 1 from the first send.
    settle(50);
    EXPECT_EQ(nodeRequests("POST", "/api/docs/files/f1/send"), 1);
}

TEST_F(DocsFileTest, TheNewestLoadWinsAndAnActionBeatsAnOlderLoad) {
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    // A slow reload is overtaken by a quick one.
    platform.docs.delayMs.insert("GET /files/:f", 300);
    s->reload();
    // Long enough for the slow request to leave with its 300 ms delay, and short enough that its
    // reply is still pending when the delay is cleared.
    settle(30);
    platform.docs.delayMs.clear();
    platform.docs.file("f1")->name = "plan 2.docx";
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return s->view()->file.name == "plan 2.docx"; }));
    // Outlasts the 300 ms, so the overtaken reply has arrived by now and must have been ignored.
    settle(400);
    EXPECT_EQ(s->view()->file.name, "plan 2.docx");

    // A slow reload started before a vote does not undo the vote's reply.
    platform.docs.file("f1")->vote = Json{{"open", true}, {"yes", 0}};
    platform.docs.file("f1")->folder = "finals";
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return visible(s, "file-vote-yes"); }));
    platform.docs.delayMs.insert("GET /files/:f", 300);
    s->reload();
    // Once more leaves a slow reload pending, this time with the vote still at "Da: 0" when it was
    // asked for.
    settle(30);
    platform.docs.delayMs.clear();
    // The reload after the vote fails, so only the vote's reply speaks for it.
    platform.storage.node.setReply("GET", "/api/docs/files/f1", fake::Reply::error(503, "Ocupat."));
    // The button works although a reload is pending: a load does not count as an action that
    // blocks the bar.
    press(s, "file-vote-yes");
    ASSERT_TRUE(waitUntil([&] { return label(s, "file-vote-state").contains("Da: 1"); }));
    // The late reply comes in during this wait. If it were applied, the label could fall back to
    // the count from before the vote.
    settle(400);
    EXPECT_TRUE(label(s, "file-vote-state").contains("Da: 1"));
}

TEST_F(DocsFileTest, ARefreshKeepsScrollFocusAndSelection) {
    auto& versions = platform.docs.file("f1")->versions;
    // With the two seeded versions this makes 60 rows, enough for the list to scroll; the assert
    // on the bar's maximum confirms it.
    for (qint64 n = 3; n <= 60; ++n)
        versions.push_back({n, QByteArray::number(n), ana->uid});
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    select(s, "version-40");
    QScrollBar* bar = s->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // A persistent index follows its row through inserts but becomes invalid when a model is
    // reset. It is used here to show that a refresh updates the rows in place.
    const QPersistentModelIndex held(s->list()->items().indexOf("version-40"));
    s->list()->setCurrentIndex(held);
    auto* exportButton = at<QAbstractButton>(s, "version-export");
    // A widget has keyboard focus only inside the active window, so the window is activated before
    // focus is set and checked.
    QApplication::setActiveWindow(router->window());
    exportButton->setFocus();
    ASSERT_TRUE(exportButton->hasFocus());

    // The refresh has a real change to bring in; the new row also shows when it is done.
    versions.push_back({61, "61", ana->uid});
    QTest::keyClick(exportButton, Qt::Key_F5); // unhandled there, it reaches the screen
    ASSERT_TRUE(waitUntil([&] { return versionKeys(s).contains("version-61"); }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(s->selected(), 40);
    EXPECT_TRUE(isSelected(s, "version-40"));
    // Still valid after the refresh, so the row for version 40 was kept and not built again.
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(s->list()->currentIndex(), QModelIndex(held));
    EXPECT_TRUE(exportButton->hasFocus());
    // The button is the same object as before. Building the bar again would have lost the focus
    // checked above.
    EXPECT_EQ(at<QAbstractButton>(s, "version-export"), exportButton);
}

TEST_F(DocsFileTest, AFirstLoadFailureIsShownInRed) {
    // No file has this id, so the load fails and open returns on the error.
    DocsFileScreen* s = open("nu-exista");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->error().has_value());
    EXPECT_TRUE(visible(s, "file-error"));
    // Without a view there is nothing to act on, so the tools stay hidden and only the error
    // shows.
    EXPECT_FALSE(visible(s, "docs-tools"));
}

TEST_F(DocsFileTest, Screenshot) {
    // The state is chosen to fill the picture: a running vote with a tick on the yes answer, and a
    // selected version, which enables the version buttons.
    auto* f = platform.docs.file("f1");
    f->folder = "finals";
    f->vote = Json{{"open", true},  {"yes", 3},     {"no", 1},
                   {"majority", 4}, {"members", 7}, {"mine", "yes"}};
    DocsFileScreen* s = open("f1");
    ASSERT_NE(s, nullptr);
    select(s, "version-1");
    settle();
    const QString file = QDir(outDir()).filePath("docs-file.png");
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
