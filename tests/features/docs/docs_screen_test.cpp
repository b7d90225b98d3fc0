/*
 * Tests the screen that shows one level of a group's document tree, from the route that opens it
 * to the requests that reach the fake storage node. The fixture seeds codes, projects and topics;
 * a test opens a level through the router, acts on rows and bar buttons by key, and compares rows,
 * location or writes. Row keys contain the item's name in lower case, so a rename yields a new
 * key, which several tests await as proof of a finished reload. Loading and saving are
 * asynchronous, so results are waited for, while taps are timed by a clock the tests move. The
 * clipboard belongs to the service and outlives each screen.
 */
#include "../groups/screens/groups_screens_fixture.h"
#include "features/docs/docs_prefs.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_list.h"
#include "features/docs/screens/docs_pick.h"
#include "features/docs/screens/docs_roles_sheet.h"
#include "features/docs/screens/docs_routes.h"
#include "features/docs/screens/docs_screen.h"

#include "ui/kit/info_divider.h"
#include "ui/kit/info_para.h"
#include "ui/kit/sheet.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The nested optional separates two questions: the outer one says whether the pick has ended, the
// inner one whether a document was chosen. The route is taken by value so that the coroutine keeps
// its own copy while suspended, and what out points to must outlive the pick.
QCoro::Task<> pick(QWidget* from, QString route, std::optional<std::optional<DocFile>>* out) {
    // Started before the first suspension, so the picking screen is already on top when the caller
    // gets control back.
    QCoro::Task<std::optional<DocFile>> running = DocsPick::start(from, route);
    *out = co_await running;
}

// ana leads g1 on the domains sample: 0111 is a lowest code, 0113 got an
// extension and keeps a stranded topic, p1 holds the sub-project p2.
class DocsScreenTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        // The working copy goes to a folder of this test, not the user's Documents.
        ASSERT_TRUE(home.isValid());
        // On Linux, Qt finds the Documents folder through user-dirs.dirs in this directory. Both
        // the variable and the file must be in place before anything asks for that folder.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QFile dirs(home.filePath("user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + home.filePath("Documents").toUtf8() + "\"\n");
        dirs.close();

        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        platform.domenii.seedSample();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addMember("g1", "bob-uid", "Bob").code = "BOB";
        // The first member is the leader, ana. Tests flip members[0].leader to see the same screen
        // as an ordinary member.
        d.group("g1")->members[0].code = "ANA";
        d.addExtension("g1", "x1", "0113", "Legume bio");
        d.addTopic("g1", "t-stranded", "Rămas", "0113");
        d.addTopic("g1", "t-leaf", "Frunză", "0111");
        // One private topic belongs to Bob and the next to ana, so an ordinary member's rights can
        // be compared on another's topic and on their own.
        fake::FakeDocs::Topic& bobs = d.addTopic("g1", "t-bob", "Al lui Bob", "0111");
        bobs.scope = "private";
        bobs.ownerUid = "bob-uid";
        fake::FakeDocs::Topic& anas = d.addTopic("g1", "t-ana", "Al Anei", "0111");
        anas.scope = "private";
        anas.ownerUid = ana->uid;
        d.addProject("g1", "p1", "Parc", "0111");
        // The last argument is the parent, so the chain to this project is code 0111, then p1,
        // then p2. p3 stays empty as a target for pasting.
        d.addProject("g1", "p2", "Alee", "0111", "p1");
        d.addProject("g1", "p3", "Livada", "0111");
        docs = std::make_unique<DocsService>(*store);
        docs->startUser(ana->uid); // copies are kept per user
        context.docs = docs.get();
        registerDocsRoutes(*router, clock);
        // Bare entries for places the tree can lead to. They are given no screen builder, since
        // for them a test looks at the router's location and not at content.
        router->addRoute(routeRow("/docs/topics/:id", "Topic", Route::Key::Location), nullptr);
        router->addRoute(routeRow("/groups/:id/docs/archive", "Arhiva documentelor"), nullptr);
    }
    void TearDown() override {
        GroupsScreensFixture::TearDown();
        // Released only after the base has torn down its part, because context.docs and the
        // screens hold plain references to this service.
        docs.reset();
    }

    // Opens a level and waits for it to load.
    DocsScreen* open(const QString& route, bool fresh = true) {
        if (fresh) router->go("/home"); // a level already shown would be kept as it is
        router->go(route);
        auto* screen = qobject_cast<DocsScreen*>(router->topScreen());
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, hence the EXPECT followed by an explicit null. Callers have to check the
        // result.
        EXPECT_NE(screen, nullptr) << route.toStdString();
        if (!screen) return nullptr;
        // A failed load ends the wait just as a good one does, so a returned screen does not by
        // itself mean that a level is present.
        EXPECT_TRUE(waitUntil([&] { return screen->level() || screen->error(); }));
        return screen;
    }
    // Waits until the screen's current load is over and it shows `key`.
    static bool waitFor(DocsScreen* s, const QString& key, bool present = true) {
        return waitUntil([&] { return s->list()->items().keys().contains(key) == present; });
    }
    // Keeps codes, projects and topics and leaves out section headers such as "docs-stranded", so
    // tests can compare content alone.
    static QStringList rows(DocsScreen* s) {
        QStringList out;
        for (const QString& k : s->list()->items().keys())
            if (k.startsWith("caen-") || k.startsWith("project-") || k.startsWith("topic-"))
                out << k;
        return out;
    }
    // False also when there is no row with this key, so a negative check here does not prove that
    // the row is shown.
    static bool selected(DocsScreen* s, const QString& key) {
        const DocsListItem* it = s->list()->items().item(key);
        return it && it->selected.value_or(false);
    }
    // Sorted, so expected lists need not follow the layout of the bar. The button that empties the
    // clipboard is left out, as it belongs to the clipboard line.
    static QStringList enabledKeys(DocsScreen* s) {
        QStringList out;
        for (DocsBarButton* b : s->findChildren<DocsBarButton*>())
            if (b->objectName() != "docs-clip-clear" && b->isEnabled()) out << b->objectName();
        out.sort();
        return out;
    }
    // Unlike enabledKeys, this keeps the order in which the buttons are found and includes the
    // disabled ones, so it also catches a button that moved or should not exist.
    static QStringList buttonKeys(DocsScreen* s) {
        QStringList out;
        for (DocsBarButton* b : s->findChildren<DocsBarButton*>())
            if (b->objectName() != "docs-clip-clear") out << b->objectName();
        return out;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // may then fail later at a wait.
    void press(DocsScreen* s, const QString& key) {
        auto* b = s->findChild<DocsBarButton*>(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }
    // Taps twice, far apart, so the row is selected and not opened.
    void select(DocsScreen* s, const QString& key) {
        // A second is well past the 450 ms in which another tap on the same row would open it, so
        // the tap cannot pair up with an earlier one.
        clock.moveClock(1000);
        ASSERT_TRUE(tapDocsItem(s->list(), key)) << key.toStdString();
    }
    // Closed dialogs can remain as hidden children until they are deleted, so only a visible one
    // counts. Returns null when none appears in time.
    QDialog* dialog(const QString& name) {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QDialog* d : router->window()->findChildren<QDialog*>(name))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    void answerText(const QString& text) {
        QDialog* d = dialog("docs-ask-text");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>("docs-name")->setText(text);
        d->findChild<QWidget*>("docs-name-ok")->setProperty("x", 1);
        QTest::mouseClick(d->findChild<QWidget*>("docs-name-ok"), Qt::LeftButton);
    }
    // Whatever is not a GET counts as a write. Reloads may happen at any moment, and without this
    // filter they would spoil the counts.
    QList<fake::Request> writes() {
        QList<fake::Request> out;
        for (const auto& r : platform.storage.node.requests())
            if (r.method != "GET") out << r;
        return out;
    }

    // The directory and its contents are deleted when this object is destroyed, so it has to live
    // as long as the fixture.
    QTemporaryDir home;
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<DocsService> docs;
};

TEST_F(DocsScreenTest, TheRootSyncsAndOtherLevelsDoNot) {
    DocsScreen* root = open("/groups/g1/docs");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->title(), "Documente");
    // isVisibleTo asks whether the widget would show if the screen did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(root->findChild<QWidget*>("docs-crumbs")->isVisibleTo(root));
    EXPECT_EQ(rows(root), QStringList{"caen-A"}); // C holds nothing
    // The root's own sync must be over before the requests are cleared, or a late one could be
    // blamed on the level opened next.
    ASSERT_TRUE(waitUntil([&] { return root->syncSummary().has_value(); }));

    platform.storage.node.clearRequests();
    DocsScreen* level = open("/groups/g1/docs?caen=011");
    ASSERT_NE(level, nullptr);
    settle(50);
    EXPECT_TRUE(platform.storage.node.requestsTo("GET", "/api/docs/groups/g1/sync").isEmpty());
    EXPECT_FALSE(level->syncSummary().has_value());
}

// Four codes cover the rule: e0 has 0 items and is hidden, e1 has 1 and stays, ea has no count and
// stays because unknown is not empty, and ex has 0 items but stays because it is an extension.
TEST_F(DocsScreenTest, HideEmptyKeepsExtensionsAndUnknownCountsAndIsStoredPerLevel) {
    const Json children = Json::array({
        {{"code", "e0"}, {"name", "Zero"}, {"label", "Zero"}, {"leaf", true}, {"items", 0}},
        {{"code", "e1"}, {"name", "Unu"}, {"label", "Unu"}, {"leaf", true}, {"items", 1}},
        {{"code", "ea"}, {"name", "Fără"}, {"label", "Fără"}, {"leaf", true}},
        {{"code", "ex"},
         {"name", "Ext"},
         {"label", "Ext"},
         {"leaf", true},
         {"items", 0},
         {"ext", true}},
    });
    // This canned answer replaces the seeded tree, so the rows depend only on the four children
    // above.
    platform.storage.node.setReply(
        "GET", "/api/docs/groups/g1/tree",
        fake::Reply::json(
            {{"path",
              Json::array(
                  {{{"code", "01"}, {"name", "Agricultură"}, {"label", "01"}, {"leaf", false}}})},
             {"children", children},
             {"projects", Json::array()},
             {"topics", Json::array()}}));
    DocsScreen* s = open("/groups/g1/docs?caen=01");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->hideEmpty());
    EXPECT_EQ(rows(s), (QStringList{"caen-e1", "caen-ea", "caen-ex"}));
    EXPECT_FALSE(s->findChild<QWidget*>("docs-all-empty")->isVisibleTo(s));

    // The rows are compared right after the click, with no wait: the choice filters what is
    // already loaded and needs no new request.
    s->findChild<QCheckBox*>()->click();
    EXPECT_EQ(rows(s), (QStringList{"caen-e0", "caen-e1", "caen-ea", "caen-ex"}));
    // Stored for the pair of group and code. The root, whose code is "", keeps its own setting.
    EXPECT_TRUE(DocsPrefs::showEmpty(*config, "g1", "01"));
    EXPECT_FALSE(DocsPrefs::showEmpty(*config, "g1", ""));

    // All empty and no extension: the box and the note, no rows.
    platform.storage.node.setReply("GET", "/api/docs/groups/g1/tree",
                                   fake::Reply::json({{"path", Json::array()},
                                                      {"children", Json::array({children[0]})},
                                                      {"projects", Json::array()},
                                                      {"topics", Json::array()}}));
    // Another code is needed here: 01 now has a stored choice to show empty codes and would list
    // e0.
    DocsScreen* empty = open("/groups/g1/docs?caen=02");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(rows(empty).isEmpty());
    // The box must stay even with no rows left, as it is the way to bring the hidden ones back.
    EXPECT_TRUE(empty->findChild<QWidget*>("docs-hide-empty")->isVisibleTo(empty));
    EXPECT_TRUE(empty->findChild<QWidget*>("docs-all-empty")->isVisibleTo(empty));
}

// Levels above the one shown are buttons and the level itself is a label, so looking a crumb up by
// widget type also tells whether it can be tapped.
TEST_F(DocsScreenTest, CrumbsAtACodeAndInAProject) {
    DocsScreen* code = open("/groups/g1/docs?caen=011");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->title(), "01.1");
    EXPECT_NE(code->findChild<QToolButton*>("crumb-root"), nullptr);
    EXPECT_NE(code->findChild<QToolButton*>("crumb-01"), nullptr);
    EXPECT_NE(code->findChild<QLabel*>("crumb-011"), nullptr); // the level shown: not tappable

    // A rich-text project name stays text.
    platform.docs.projects[1].name = "<h1>Alee</h1>";
    DocsScreen* inner = open("/groups/g1/docs?project=p2");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->title(), "<h1>Alee</h1>");
    // p2 lies under p1 on code 0111, so both appear as crumbs although the route names only p2.
    // The crumb of a project is keyed by its name in lower case and not by its id.
    EXPECT_NE(inner->findChild<QToolButton*>("crumb-0111"), nullptr);
    EXPECT_NE(inner->findChild<QToolButton*>("crumb-project-parc"), nullptr);
    auto* own = inner->findChild<QLabel*>("crumb-project-<h1>alee</h1>");
    ASSERT_NE(own, nullptr);
    // A QLabel guesses its format by default and would render these tags as a heading. Plain text
    // has to be set for a name that users type.
    EXPECT_EQ(own->textFormat(), Qt::PlainText);
    // A project level lists no codes, so there is nothing the box could hide.
    EXPECT_FALSE(inner->findChild<QWidget*>("docs-hide-empty")->isVisibleTo(inner));
    EXPECT_FALSE(rows(inner).contains("caen-0111"));

    // A tappable crumb replaces the level.
    inner->findChild<QToolButton*>("crumb-project-parc")->click();
    EXPECT_EQ(router->location(), "/groups/g1/docs?project=p1");
}

// A code that received an extension takes no more topics of its own, but those already there must
// remain reachable. They get a section of their own in the list and an explanation in the info
// sheet.
TEST_F(DocsScreenTest, StrandedTopicsHaveTheirSectionAndParagraph) {
    DocsScreen* s = open("/groups/g1/docs?caen=0113");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isStranded());
    const QStringList keys = s->list()->items().keys();
    ASSERT_TRUE(keys.contains("docs-stranded"));
    EXPECT_LT(keys.indexOf("docs-stranded"), keys.indexOf("topic-rămas"));
    EXPECT_FALSE(keys.contains("docs-projects"));
    // The group's sheet first, then the level's own paragraph.
    const QList<QWidget*> views = makeViews(s->infoViews());
    // The checks below take the first view and the last two, so there must be at least three for
    // them to be different widgets.
    ASSERT_GT(views.size(), 2);
    auto* first = qobject_cast<InfoPara*>(views[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "Arborele");
    auto* divider = qobject_cast<InfoDivider*>(views[views.size() - 2]);
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->label(), "La acest nivel");
    auto* para = qobject_cast<InfoPara*>(views.last());
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->titleLabel()->text(), "Topicuri rămase pe un cod cu extensii");
    EXPECT_TRUE(para->textLabel()->text().startsWith("Acest cod are extensii."));
    // The last two views, the divider and its paragraph, are specific to this level; the others
    // belong to the group. The leaf, with nothing to explain, must offer exactly that remainder.
    const qsizetype groupViews = views.size() - 2;
    // The views were made without a parent, so the test has to delete them. The number is taken
    // before that.
    qDeleteAll(views);

    DocsScreen* leaf = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->infoViews().size(), groupViews);
    // A private topic names its owner; a group topic has its chip.
    EXPECT_EQ(leaf->list()->items().item("topic-al lui bob")->subtitle, "al lui BOB");
    EXPECT_EQ(leaf->list()->items().item("topic-frunză")->chip, "al grupului");
}

// The taps follow one line of time. At 100 ms a tap lands on a different row, so it selects and
// does not open, although it is quick enough; 449 ms later the same row is tapped again, just
// inside the limit of 450, and opens.
TEST_F(DocsScreenTest, OneTapSelectsASecondWithin450MsOpens) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(tapDocsItem(s->list(), "topic-frunză"));
    EXPECT_TRUE(selected(s, "topic-frunză"));
    clock.moveClock(100);
    ASSERT_TRUE(tapDocsItem(s->list(), "project-parc")); // another row: only moves
    EXPECT_FALSE(selected(s, "topic-frunză"));
    EXPECT_TRUE(selected(s, "project-parc"));
    EXPECT_EQ(router->location(), "/groups/g1/docs?caen=0111");
    clock.moveClock(449);
    ASSERT_TRUE(tapDocsItem(s->list(), "project-parc"));
    EXPECT_EQ(router->location(), "/groups/g1/docs?project=p1");
    // go() leaves a single entry in the history, so two entries mean that the project was pushed
    // and that going back leads to the level.
    EXPECT_EQ(router->history().size(), 2); // pushed above the level
}

// During a pick the shortcuts to home and to the group are not built at all, since leaving through
// them would bypass the waiting caller. The second half shows that this ends with the pick.
TEST_F(DocsScreenTest, APickStacksLevelsAndHidesHomeAndGroup) {
    router->go("/home");
    std::optional<std::optional<DocFile>> out;
    auto picking = pick(router->topScreen(), "/groups/g1/docs", &out);
    auto* s = qobject_cast<DocsScreen*>(router->topScreen());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->findChild<QWidget*>("top-home"), nullptr);
    EXPECT_EQ(s->findChild<QWidget*>("top-group"), nullptr);
    EXPECT_TRUE(s->findChild<QWidget*>("docs-pick-banner")->isVisibleTo(s));
    ASSERT_TRUE(waitUntil([&] { return s->level().has_value(); }));
    // Popping the first level of the pick leaves it without a choice. The coroutine must then
    // finish and fill out, instead of leaving its caller waiting forever.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));

    DocsScreen* plain = open("/groups/g1/docs?caen=011");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->findChild<QWidget*>("top-home"), nullptr);
}

// Outside a pick a crumb replaces the level; within one it adds to the stack, so the levels
// visited stay under the current one. That is why two pops are needed here to end the pick.
TEST_F(DocsScreenTest, CrumbsPushDuringAPick) {
    router->go("/home");
    std::optional<std::optional<DocFile>> out;
    auto picking = pick(router->topScreen(), "/groups/g1/docs?caen=011", &out);
    auto* s = qobject_cast<DocsScreen*>(router->topScreen());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return s->level().has_value(); }));
    s->findChild<QToolButton*>("crumb-01")->click();
    EXPECT_EQ(router->history(),
              (QStringList{"/home", "/groups/g1/docs?caen=011", "/groups/g1/docs?caen=01"}));
    router->pop();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
}

TEST_F(DocsScreenTest, TheMenuOffersRolesOnlyToTheLeader) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    // The first half of an entry is the id that runMenu takes, the second the text shown. The
    // leader gets the roles entry and then the archive, and others just the archive.
    EXPECT_EQ(s->menuEntries().size(), 2);
    EXPECT_EQ(s->menuEntries()[0].second, "Roluri și spațiu");
    // The leader's entry opens the group's roles sheet.
    s->runMenu("roles");
    Sheet* roles = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<Sheet*> shown = Sheet::openOver(router->window());
        roles = shown.size() == 1 ? shown[0] : nullptr;
        return roles && roles->findChild<DocsRolesSheet*>("docs-roles");
    }));
    ASSERT_TRUE(roles->dismiss());
    // Waits until the sheet is gone, so that the role change and the reload below act on the plain
    // screen.
    ASSERT_TRUE(waitUntil([&] { return Sheet::openOver(router->window()).isEmpty(); }));
    platform.docs.group("g1")->members[0].leader = false;
    // The role is read along with the documents data, so the screen learns of the change only
    // through a new load. Until then it still offers the leader's menu.
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return !s->isLeader(); }));
    ASSERT_EQ(s->menuEntries().size(), 1);
    EXPECT_EQ(s->menuEntries()[0].first, "archive");
    s->runMenu("archive");
    EXPECT_EQ(router->location(), "/groups/g1/docs/archive");
}

TEST_F(DocsScreenTest, AReloadThatFinishesLastWinsAndAFailedReloadKeepsTheRows) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    // A slow reload is overtaken by a quick one made after a rename.
    platform.docs.delayMs.insert("GET /groups/:g/tree", 300);
    s->reload();
    // The first reload has to reach the fake node and pick up its delay of 300 ms before the delay
    // is cleared. Otherwise both would be quick and nothing would be overtaken.
    settle(30);
    platform.docs.delayMs.clear();
    platform.docs.topic("t-leaf")->name = "Frunză nouă";
    s->reload();
    ASSERT_TRUE(waitFor(s, "topic-frunză nouă"));
    settle(400); // the slow one arrives and is dropped
    EXPECT_TRUE(s->list()->items().keys().contains("topic-frunză nouă"));

    // A failed reload sets the error but must not empty the list: the user keeps the last rows
    // that were loaded.
    platform.storage.node.setReply("GET", "/api/docs/groups/g1/tree",
                                   fake::Reply::error(500, "Nu merge."));
    s->reload();
    ASSERT_TRUE(waitUntil([&] { return s->error().has_value(); }));
    EXPECT_TRUE(s->list()->items().keys().contains("topic-frunză nouă"));
}

TEST_F(DocsScreenTest, AReloadKeepsScrollSelectionAndTheModel) {
    // Sixty rows make the list taller than its view, so there is something to scroll. The number
    // is padded to two digits, so that sorting by name equals sorting by number and row 40 stays
    // below row 10.
    for (int i = 0; i < 60; ++i)
        platform.docs.addTopic("g1", QString("t%1").arg(i),
                               QString("Topic %1").arg(i, 2, 10, QChar('0')), "0111");
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    select(s, "topic-topic 40");
    QScrollBar* bar = s->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The middle is chosen because at either end a jump could go unnoticed, the value being
    // clamped there anyway.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // The view's own current row and any index held on a row stay through a reload.
    const QPersistentModelIndex held(s->list()->items().indexOf("topic-topic 40"));
    s->list()->setCurrentIndex(held);
    // A row that sorts last is added, and another changes its key in place. The rows above the
    // visible part keep their number, so an unchanged scroll value means the same content in view.
    platform.docs.addTopic("g1", "t-new", "Zz nou", "0111");
    platform.docs.topic("t10")->name = "Topic 10 nou";
    s->reload();
    ASSERT_TRUE(waitFor(s, "topic-zz nou"));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_TRUE(selected(s, "topic-topic 40"));
    // A persistent index survives only if the model inserts and removes single rows. Resetting the
    // model, the simpler way to reload, would invalidate it and lose the current row and the
    // scrolling.
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.data(DocsListModel::KeyRole).toString(), "topic-topic 40");
    EXPECT_EQ(s->list()->currentIndex(), QModelIndex(held));

    // The selected item gone: nothing is selected.
    platform.docs.topic("t40")->archived = true;
    s->reload();
    ASSERT_TRUE(waitFor(s, "topic-topic 40", false));
    // Met either when the selection itself is gone or when the Open button is off; both mean that
    // no command can act on the archived topic.
    EXPECT_FALSE(s->selection() && s->findChild<DocsBarButton*>("docs-open")->isEnabled());
}

// The commands.

TEST_F(DocsScreenTest, ButtonsByRoleLevelAndSelection) {
    // One table for three things that decide together which commands are available: the role, the
    // kind of level and the selected row.
    struct Row {
        const char* name;
        bool leader;
        const char* route;
        const char* select; // a row key, or ""
        // Must be written in alphabetical order, because enabledKeys returns its list sorted.
        QStringList enabled;
    };
    const QStringList none;
    // A leaf code takes extensions, projects and topics; a code with extensions takes only more
    // extensions; an upper code takes nothing new; and a project takes everything but extensions.
    // Members may create private topics and change their own, and can only open the rest.
    // docs-paste is in no row because nothing has been copied.
    const Row rows[] = {
        {"leader, upper code", true, "/groups/g1/docs?caen=011", "", {}},
        {"leader, upper code, code selected",
         true,
         "/groups/g1/docs?caen=011",
         "caen-0111",
         {"docs-open"}},
        {"leader, leaf",
         true,
         "/groups/g1/docs?caen=0111",
         "",
         {"docs-new-extension", "docs-new-private", "docs-new-project", "docs-new-topic"}},
        {"leader, leaf, project",
         true,
         "/groups/g1/docs?caen=0111",
         "project-parc",
         {"docs-copy", "docs-cut", "docs-delete-project", "docs-new-extension", "docs-new-private",
          "docs-new-project", "docs-new-topic", "docs-open", "docs-rename-project"}},
        {"leader, leaf, group topic",
         true,
         "/groups/g1/docs?caen=0111",
         "topic-frunză",
         {"docs-copy", "docs-cut", "docs-delete-topic", "docs-new-extension", "docs-new-private",
          "docs-new-project", "docs-new-topic", "docs-open", "docs-rename-topic"}},
        {"leader, all-extension code",
         true,
         "/groups/g1/docs?caen=0113",
         "caen-x1",
         {"docs-delete-extension", "docs-new-extension", "docs-open", "docs-rename-extension"}},
        {"leader, in a project",
         true,
         "/groups/g1/docs?project=p1",
         "",
         {"docs-new-private", "docs-new-project", "docs-new-topic"}},
        {"member, leaf", false, "/groups/g1/docs?caen=0111", "", {"docs-new-private"}},
        {"member, own private topic",
         false,
         "/groups/g1/docs?caen=0111",
         "topic-al anei",
         {"docs-copy", "docs-cut", "docs-delete-topic", "docs-new-private", "docs-open",
          "docs-rename-topic"}},
        {"member, another's private topic",
         false,
         "/groups/g1/docs?caen=0111",
         "topic-al lui bob",
         {"docs-new-private", "docs-open"}},
        {"member, group topic",
         false,
         "/groups/g1/docs?caen=0111",
         "topic-frunză",
         {"docs-new-private", "docs-open"}},
        {"member, project",
         false,
         "/groups/g1/docs?caen=0111",
         "project-parc",
         {"docs-new-private", "docs-open"}},
    };
    for (const Row& row : rows) {
        // Set before the level opens, since the screen takes the role from what it loads.
        platform.docs.group("g1")->members[0].leader = row.leader;
        DocsScreen* s = open(row.route);
        ASSERT_NE(s, nullptr) << row.name;
        if (*row.select) select(s, row.select);
        EXPECT_EQ(enabledKeys(s), row.enabled) << row.name;
        // For a member, the commands on extensions and projects are not merely disabled but absent
        // from the bar, which the list of enabled buttons alone could not show.
        if (!row.leader) {
            EXPECT_EQ(buttonKeys(s),
                      (QStringList{"docs-new-private", "docs-rename-topic", "docs-delete-topic",
                                   "docs-open", "docs-cut", "docs-copy", "docs-paste"}))
                << row.name;
        }
    }
}

// Follows each command from the button through its dialog to the exact method, path and body.
// Inside a project the body still carries "caen":"0111" although the route names only the project,
// so the screen must take the code from the loaded level.
TEST_F(DocsScreenTest, EachCommandSendsItsRequest) {
    struct Row {
        const char* name;
        const char* route;
        const char* select;
        const char* button;
        const char* answer; // the name typed, or "" for a confirmation
        QByteArray method;
        QString path;
        // Null for the deletions, which are compared as requests without a body.
        Json body;
    };
    // In order: a row may act on what the row before renamed.
    const Row rows[] = {
        {"new extension",
         "/groups/g1/docs?caen=0111",
         "",
         "docs-new-extension",
         "Pomi",
         "POST",
         "/api/docs/groups/g1/extensions",
         {{"parent", "0111"}, {"name", "Pomi"}}},
        {"rename extension",
         "/groups/g1/docs?caen=0113",
         "caen-x1",
         "docs-rename-extension",
         "Bio",
         "POST",
         "/api/docs/groups/g1/extensions/x1/rename",
         {{"name", "Bio"}}},
        {"delete extension", "/groups/g1/docs?caen=0113", "caen-x1", "docs-delete-extension", "",
         "DELETE", "/api/docs/groups/g1/extensions/x1", nullptr},
        {"new project",
         "/groups/g1/docs?caen=0111",
         "",
         "docs-new-project",
         "Sere",
         "POST",
         "/api/docs/groups/g1/projects",
         {{"caen", "0111"}, {"name", "Sere"}, {"local", true}}},
        {"new sub-project",
         "/groups/g1/docs?project=p1",
         "",
         "docs-new-project",
         "Bănci",
         "POST",
         "/api/docs/groups/g1/projects",
         {{"caen", "0111"}, {"name", "Bănci"}, {"local", true}, {"parentId", "p1"}}},
        {"rename project",
         "/groups/g1/docs?caen=0111",
         "project-parc",
         "docs-rename-project",
         "Parcul",
         "POST",
         "/api/docs/projects/p1/rename",
         {{"name", "Parcul"}}},
        {"delete project", "/groups/g1/docs?caen=0111", "project-parcul", "docs-delete-project", "",
         "DELETE", "/api/docs/projects/p1", nullptr},
        {"new private topic",
         "/groups/g1/docs?project=p3",
         "",
         "docs-new-private",
         "Note",
         "POST",
         "/api/docs/groups/g1/topics",
         {{"caen", "0111"}, {"projectId", "p3"}, {"name", "Note"}, {"scope", "private"}}},
        {"rename topic",
         "/groups/g1/docs?caen=0111",
         "topic-frunză",
         "docs-rename-topic",
         "Foi",
         "POST",
         "/api/docs/topics/t-leaf/rename",
         {{"name", "Foi"}}},
        {"delete topic", "/groups/g1/docs?caen=0111", "topic-foi", "docs-delete-topic", "",
         "DELETE", "/api/docs/topics/t-leaf", nullptr},
    };
    for (const Row& row : rows) {
        DocsScreen* s = open(row.route);
        ASSERT_NE(s, nullptr) << row.name;
        if (*row.select) select(s, row.select);
        platform.storage.node.clearRequests();
        press(s, row.button);
        // An empty answer means that the command asks for confirmation instead of a name; the two
        // dialogs have different object names.
        if (*row.answer) {
            answerText(row.answer);
        } else {
            QDialog* d = dialog("docs-ask");
            ASSERT_NE(d, nullptr) << row.name;
            QTest::mouseClick(d->findChild<QWidget*>("docs-yes"), Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty(); })) << row.name;
        const fake::Request r = writes().first();
        EXPECT_EQ(r.method, row.method) << row.name;
        EXPECT_EQ(QString::fromUtf8(r.path), row.path) << row.name;
        EXPECT_EQ(r.json(), row.body) << row.name;
        // Gives the command time to finish its answer and reload before the next row opens another
        // level and relies on the changed names.
        settle(30);
    }
}

// A topic of the whole group is not created by the button. It opens the form for a vote, with the
// place of the future topic in the address, and the tree learns of the result only when the user
// comes back.
TEST_F(DocsScreenTest, AGroupTopicIsProposedToTheGroupAndTheLevelReloadsOnReturn) {
    struct Row {
        const char* name;
        const char* level;
        const char* proposal;
        const char* project; // where the topic the group adopted meanwhile lives
        const char* row;
    };
    // Besides the code, a project passes on both its id and its name, as proiect and proiectNume.
    const Row rows[] = {
        {"at a code", "/groups/g1/docs?caen=0111",
         "/groups/g1/votes/new?kind=document&sub=topicNew&cod=0111", "", "topic-adoptat"},
        {"in a project", "/groups/g1/docs?project=p1",
         "/groups/g1/votes/new?kind=document&sub=topicNew&cod=0111&proiect=p1&proiectNume=Parc",
         "p1", "topic-în parc"},
    };
    for (const Row& row : rows) {
        DocsScreen* s = open(row.level);
        ASSERT_NE(s, nullptr) << row.name;
        platform.storage.node.clearRequests();
        press(s, "docs-new-topic");
        ASSERT_TRUE(waitUntil([&] { return router->location() == row.proposal; }))
            << row.name << ": " << router->location().toStdString();
        EXPECT_TRUE(writes().isEmpty()) << row.name; // the group decides, nothing is made here
        // mid(6) drops the prefix "topic-", so the key "topic-în parc" gives the name "în parc".
        // The names are in lower case already, so key and name agree.
        fake::FakeDocs::Topic& adopted = platform.docs.addTopic("g1", QString("t-%1").arg(row.row),
                                                                QString(row.row).mid(6), "0111");
        adopted.projectId = row.project;
        // Returns to the same screen without open(), so the new row can only appear if the screen
        // reloads by itself when it is shown again.
        ASSERT_TRUE(router->pop()) << row.name;
        EXPECT_TRUE(waitFor(s, row.row)) << row.name;
    }
}

TEST_F(DocsScreenTest, RenamingToTheSameNameOrBlanksSendsNothing) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    select(s, "topic-frunză");
    // The answer is trimmed before it is compared: "   " leaves nothing and " Frunză " leaves the
    // current name, so neither is a change worth a request.
    for (const char* answer : {"Frunză", "   ", " Frunză "}) {
        platform.storage.node.clearRequests();
        press(s, "docs-rename-topic");
        answerText(answer);
        settle(50);
        EXPECT_TRUE(writes().isEmpty()) << answer;
    }
}

TEST_F(DocsScreenTest, CutAndPasteMovesAndEmptiesTheClipCopyKeepsIt) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    select(s, "topic-frunză");
    press(s, "docs-copy");
    EXPECT_EQ(s->findChild<QLabel*>("docs-clip")->text(), "În memorie: topicul „Frunză” (copiat)");
    // A new screen is made for this level. The copied topic is still on offer because the
    // clipboard is kept in the service and not in the screen.
    DocsScreen* p = open("/groups/g1/docs?project=p3");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->findChild<DocsBarButton*>("docs-paste")->accessibleName(),
              "Lipește topicul „Frunză” (copiat)");
    press(p, "docs-paste");
    ASSERT_TRUE(waitFor(p, "topic-frunză"));
    // A copy can be pasted again elsewhere, so the clipboard keeps it.
    EXPECT_TRUE(docs->clip().has_value());
    EXPECT_EQ(platform.docs.topic("t-leaf")->projectId, ""); // the original stays

    // Cut: pasting moves it and empties the clipboard.
    DocsScreen* back = open("/groups/g1/docs?caen=0111");
    select(back, "topic-al anei");
    press(back, "docs-cut");
    DocsScreen* into = open("/groups/g1/docs?project=p3");
    press(into, "docs-paste");
    ASSERT_TRUE(waitFor(into, "topic-al anei"));
    EXPECT_EQ(platform.docs.topic("t-ana")->projectId, "p3");
    // After a move there is nothing left to paste a second time, so the clipboard and its line
    // disappear.
    EXPECT_FALSE(docs->clip().has_value());
    EXPECT_FALSE(into->findChild<QWidget*>("docs-clip")->isVisibleTo(into));
}

TEST_F(DocsScreenTest, AFailedMoveKeepsTheClipAndADoublePasteSendsOnce) {
    // Filled directly, without going through the buttons. This clip is pasted by a move request,
    // so it is the kind that empties the clipboard on success.
    docs->setClip(DocsClip{"g1", false, "t-leaf", "Frunză", true});
    DocsScreen* s = open("/groups/g1/docs?project=p3");
    ASSERT_NE(s, nullptr);
    platform.storage.node.setReply("POST", "/api/docs/topics/t-leaf/move",
                                   fake::Reply::error(409, "Nu se poate muta aici."));
    platform.storage.node.clearRequests();
    press(s, "docs-paste");
    // Comes before the event loop has run, so the first request cannot have been answered yet. The
    // second press has to be ignored.
    press(s, "docs-paste");
    ASSERT_TRUE(waitUntil([&] { return !writes().isEmpty(); }));
    settle(80);
    EXPECT_EQ(writes().size(), 1);
    EXPECT_TRUE(docs->clip().has_value());

    // Without the canned refusal the fake node carries out the move. Pasting again shows that the
    // failure lost neither the clip nor the ability to send.
    platform.storage.node.clearReplies();
    platform.storage.node.clearRequests();
    press(s, "docs-paste");
    press(s, "docs-paste");
    ASSERT_TRUE(waitFor(s, "topic-frunză"));
    settle(50);
    // Counts the move alone and over all requests since the clearing; the reload that follows a
    // successful move adds others.
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/docs/topics/t-leaf/move").size(), 1);
    EXPECT_FALSE(docs->clip().has_value());
}

// Items cannot be pasted from one group into another, so a clip from g2 must leave no trace here:
// no line, no name on the button and no command.
TEST_F(DocsScreenTest, AnotherGroupsClipIsHidden) {
    docs->setClip(DocsClip{"g2", false, "t-x", "Străin", true});
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->findChild<QWidget*>("docs-clip")->isVisibleTo(s));
    auto* paste = s->findChild<DocsBarButton*>("docs-paste");
    EXPECT_EQ(paste->accessibleName(), "Lipește");
    EXPECT_FALSE(paste->isEnabled());
}

} // namespace

namespace {

TEST_F(DocsScreenTest, F5ReloadsLikeAPullDown) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    platform.docs.topic("t-leaf")->name = "Frunză verde";
    // The key goes to the list, which usually has the focus, so the shortcut has to work from
    // there and not just from the screen around it.
    QTest::keyClick(s->list(), Qt::Key_F5);
    EXPECT_TRUE(waitFor(s, "topic-frunză verde"));
}

} // namespace

namespace {

// Produces a picture to look at. Nothing compares its content; the test only requires that the
// state is reached and the image gets written.
TEST_F(DocsScreenTest, ScreenshotOfTheLeadersLeafWithTheClipboardLine) {
    DocsScreen* s = open("/groups/g1/docs?caen=0111");
    ASSERT_NE(s, nullptr);
    select(s, "topic-frunză");
    press(s, "docs-cut");
    ASSERT_TRUE(s->findChild<QWidget*>("docs-clip")->isVisibleTo(s));
    // The variable chooses the output folder; when it is unset or empty, a folder under the
    // system's temporary directory is used.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("docs-tree-leaf-leader.png"));
    // Lets pending layout and paint events run, so that the picture includes the clipboard line
    // that has just appeared.
    QCoreApplication::processEvents();
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
