/*
 * Drives the votes page through the router against a fake server and reads back what its widgets
 * show. A test writes decisions as JSON into the fake platform, opens the page, which loads them,
 * then clicks through tabs and sub-sections and compares row ids, button texts and state lines.
 * Wall time is a fixed base plus the reading of the virtual clock, so countdowns change when a
 * test moves that clock. Data changed after the page has opened needs another load to show up, and
 * several tests count those loads by the GET requests the server recorded.
 */
#include "features/decisions/screens/process_page.h"
#include "features/decisions/screens/vote_stage.h"
#include "features/decisions/screens/votes_routes.h"
#include "features/decisions/screens/votes_screen.h"
#include "features/groups/screens/groups_screens_fixture.h"
#include "ui/router/route_page.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Qt::ISODate writes whole seconds only, so a time with milliseconds would come back from the wire
// slightly earlier.
std::string iso(const QDateTime& t) {
    return t.toString(Qt::ISODate).toStdString();
}

// Ana leads "Vecinii" (g1). The votes page measures its countdowns from a
// wall clock that the virtual timers move.
class VotesScreenTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        // Cut to whole seconds so that deadlines survive iso() unchanged; a leftover fraction
        // would make an exact expectation such as "01:00:00" miss by a second.
        base = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        // The lambda reads base and the virtual clock at each call, so moving the clock moves the
        // page's wall time too.
        registerVotesRoutes(*router, clock, [this] { return base.addMSecs(clock.nowMs()); });
        ana = &signInAna();
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
    }
    // A decision made hoursAgo before the clock's start.
    Json& decision(const QString& id, const char* kind, const char* status, int hoursAgo = 1,
                   const QString& groupId = "g1") {
        // Callers set further keys through the returned reference, and finish with it before
        // adding the next decision.
        Json& d = platform.groups.addDecision(groupId, id, "Decizia " + id);
        // An empty kind leaves the key unset here, which is how the admission "m1" is made.
        if (*kind) d["kind"] = kind;
        d["status"] = status;
        d["createdAt"] = iso(base.addSecs(-3600 * hoursAgo));
        return d;
    }
    int loads(const QString& groupId = "g1") const {
        // Counts the requests recorded so far, so tests compare it with an earlier reading. The id
        // goes into the path as given: pass it encoded, "g%2F1" for "g/1".
        return requests("GET", "/api/groups/" + groupId + "/decisions");
    }
    // Opens the page and returns once its first load has had time to arrive. Add the decisions
    // before calling this. The result is null when another screen is on top; that is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    VotesScreen* openVotes(const QString& location = "/groups/g1/votes") {
        // Taken before go(), since navigating may already send the request being waited for.
        const int before = int(platform.server.requests().size());
        router->go(location);
        auto* screen = qobject_cast<VotesScreen*>(router->topScreen());
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(waitUntil([&] { return int(platform.server.requests().size()) > before; }));
        settle(60);
        flush();
        return screen;
    }
    // Ids of the rows a sub-section shows, in order.
    QStringList rowsOf(const QString& stage, const QString& sub) {
        // These clicks leave the page on that tab and sub-section, so tests also call rowsOf()
        // just to navigate and ignore the result.
        click("vote-tab-" + stage);
        click("vote-sub-" + stage + "-" + sub);
        QStringList out;
        QWidget* view = find("vote-stage-" + stage);
        if (!view) return out;
        // Visibility is judged relative to the stage's own widget, so rows count even if the
        // window itself is not on screen.
        for (auto* item : view->findChildren<VoteListItem*>())
            if (item->isVisibleTo(view))
                out << item->objectName().mid(QStringLiteral("vote-item-").size());
        return out;
    }
    QString subButton(const QString& stage, const QString& sub) const {
        // The text is the label and the count on two lines, such as "În curs\n3".
        auto* b = find<QPushButton>("vote-sub-" + stage + "-" + sub);
        return b ? b->text() : QString();
    }
    QString stateOf(const QString& id) const {
        // The same decision has a different line in each stage, so select the list with rowsOf()
        // first. A missing row gives an empty string.
        auto* item = find<VoteListItem>("vote-item-" + id);
        return item ? item->stateLine() : QString();
    }

    QDateTime base;
    // Points at the user held by the fixture; not owned here.
    fake::FakeUser* ana = nullptr;
};

} // namespace

TEST_F(VotesScreenTest, ThreeStagesWithTheirSubSectionCounts) {
    Json& p1 = decision("p1", "groupDecision", "proposal", 1);
    p1["supports"] = 1;
    p1["supportsNeeded"] = 5;
    p1["supportDeadline"] = iso(base.addDays(1));
    decision("p2", "document", "drafting", 2);
    Json& p3 = decision("p3", "groupDecision", "lapsed", 3);
    p3["supports"] = 3;
    p3["supportsNeeded"] = 10;
    p3["closedAt"] = iso(base.addSecs(-600));
    decision("i1", "document", "presenting", 4);
    decision("i2", "groupDecision", "open", 5);
    decision("i3", "groupDecision", "rejected", 6);
    decision("m1", "", "open", 7); // an admission, named by its actions
    // A passed decision appears in all three stages: d1 is running under decisions while it is
    // applied, and accepted under both initiatives and proposals.
    Json& d1 = decision("d1", "groupDecision", "passed", 8);
    d1["applied"] = "running";
    d1["supports"] = 4;
    d1["supportsNeeded"] = 4;
    decision("d2", "groupDecision", "passed", 9)["applied"] = "failed";

    openVotes();
    for (const auto& [tab, label] :
         {std::pair{"decisions", "Decizii"}, std::pair{"initiatives", "Inițiative"},
          std::pair{"proposals", "Propuneri"}}) {
        auto* b = find<QPushButton>(QStringLiteral("vote-tab-") + tab);
        ASSERT_NE(b, nullptr) << tab;
        EXPECT_EQ(b->text(), QString::fromUtf8(label));
    }

    struct Row {
        const char* stage;
        const char* sub;
        QString button;
        QStringList ids;
    };
    // Each stage sorts by its own question. The rejected i3 is refused as an initiative but
    // accepted as a proposal, because it got past that stage; d2 passed its vote but failed to
    // apply, so it is refused only under decisions. Proposals accepted therefore holds five: i1,
    // i2, i3, d1 and d2.
    const Row rows[] = {
        {"decisions", "running", "În curs\n1", {"d1"}},
        {"decisions", "accepted", "Acceptate\n0", {}},
        {"decisions", "refused", "Respinse\n1", {"d2"}},
        {"initiatives", "running", "În curs\n3", {"i1", "i2", "m1"}},
        {"initiatives", "accepted", "Acceptate\n2", {"d1", "d2"}},
        {"initiatives", "refused", "Respinse\n1", {"i3"}},
        {"proposals", "running", "În curs\n1", {"p1"}},
        {"proposals", "drafting", "În redactare\n1", {"p2"}},
        {"proposals", "validating", "În validare\n0", {}},
        {"proposals", "accepted", "Acceptate\n5", {"i1", "i2", "i3", "d1", "d2"}},
        {"proposals", "refused", "Respinse\n1", {"p3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.stage) + "/" + r.sub);
        EXPECT_EQ(rowsOf(r.stage, r.sub), r.ids);
        EXPECT_EQ(subButton(r.stage, r.sub), r.button);
    }
    // Drafting and validating are sub-sections of proposals only.
    click("vote-tab-decisions");
    EXPECT_FALSE(shows("vote-sub-decisions-drafting"));
    EXPECT_FALSE(shows("vote-sub-decisions-validating"));
    click("vote-tab-initiatives");
    EXPECT_FALSE(shows("vote-sub-initiatives-drafting"));

    // One decision, three lines: by where it stands in each list.
    rowsOf("decisions", "running");
    // Only the start is compared where the line ends in a date, since that date follows the real
    // day of the run.
    EXPECT_TRUE(stateOf("d1").startsWith(QStringLiteral("se aplică · pentru 0")));
    rowsOf("initiatives", "accepted");
    EXPECT_TRUE(stateOf("d1").startsWith(QStringLiteral("Decizie · a trecut")));
    rowsOf("proposals", "accepted");
    EXPECT_EQ(stateOf("d1"), QStringLiteral("susținere 4 din 4 ➜ a devenit inițiativă"));
    rowsOf("proposals", "refused");
    EXPECT_TRUE(
        stateOf("p3").startsWith(QStringLiteral("susținere 3 din 10 · n-a strâns susținerea · ")));
}

TEST_F(VotesScreenTest, AVoteChangesTheTalliesTheListShows) {
    Json& open = decision("i2", "groupDecision", "open");
    open["yes"] = 0;
    open["voters"] = 3;
    open["deadline"] = iso(base.addDays(2));
    openVotes();
    rowsOf("initiatives", "running");
    EXPECT_EQ(
        stateOf("i2"),
        QStringLiteral("la vot · pentru 0 · împotrivă 0 · au votat 0 din 3 · ⏱ 2 zile 00:00:00"));

    // The vote goes straight to the service, for option 1, and not through the page; the refresh
    // then brings the new tally into the list.
    run(groups->vote("i2", 1));
    click("vote-refresh");
    // The row is looked up again on every pass, because a reload may replace its widget.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return stateOf("i2").startsWith(
            QStringLiteral("la vot · pentru 1 · împotrivă 0 · au votat 1"));
    }));
}

TEST_F(VotesScreenTest, CountdownsMoveWithTheClockWithoutLoading) {
    Json& open = decision("i2", "groupDecision", "open");
    open["deadline"] = iso(base.addSecs(3600));
    Json& proposal = decision("p1", "groupDecision", "proposal");
    proposal["supportDeadline"] = iso(base.addDays(1));
    openVotes();
    rowsOf("initiatives", "running");
    // A QPointer turns null if the widget is deleted, so the comparison further down notices a
    // rebuilt list.
    QPointer<VoteListItem> row = find<VoteListItem>("vote-item-i2");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->stateLine().endsWith(QStringLiteral("⏱ 01:00:00")));
    const int before = loads();

    clock.advance(1000);
    EXPECT_TRUE(row->stateLine().endsWith(QStringLiteral("⏱ 00:59:59")));
    // One second has already passed, so this brings the total to 3600 s, exactly the deadline; the
    // next advance makes it 3601 s and the line reads as overdue.
    clock.moveClock(3599 * 1000);
    clock.advance(1000);
    EXPECT_TRUE(row->stateLine().endsWith(QStringLiteral("⏱ termenul a trecut")));
    // The same row moved: the list was not rebuilt, so its scroll stays.
    EXPECT_EQ(find<VoteListItem>("vote-item-i2"), row.data());
    rowsOf("proposals", "running");
    // One day less the 3601 s that have passed is 82799 s, or 22:59:59.
    EXPECT_TRUE(stateOf("p1").endsWith(QStringLiteral("⏱ 22:59:59")));
    EXPECT_EQ(loads(), before);
}

TEST_F(VotesScreenTest, ARowOpensItsDecisionWithEncodedSegments) {
    platform.groups.addGroup("g/1", "Cu bară", ana->uid, "secondary");
    // The id holds a slash, a space and a question mark: unencoded, the slash would split the path
    // segment and the question mark would start a query. Widget names keep the raw id, while
    // locations and requests use the encoded one.
    decision("d/1 ?", "groupDecision", "open", 1, "g/1");
    openVotes("/groups/g%2F1/votes");
    ASSERT_EQ(loads("g%2F1"), 1);
    ASSERT_EQ(rowsOf("initiatives", "running"), QStringList{"d/1 ?"});

    tap("vote-item-d/1 ?");
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g%2F1/votes/d%2F1%20%3F"));
    ASSERT_NE(router->topPage(), nullptr);
    // The decision's page closes: the list loads again.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return loads("g%2F1") > 1; }));
}

TEST_F(VotesScreenTest, AnOlderLoadArrivingLateDoesNotUndoANewerOne) {
    decision("d1", "groupDecision", "open");
    VotesScreen* screen = openVotes();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->decisions().size(), 1u);
    // The reply is made on arrival: this one carries the old list, late.
    platform.server.setDelay("GET", "/api/groups/g1/decisions", 300);
    auto slow = screen->load();
    // Lets the slow request reach the server before d2 exists, so its reply holds d1 alone.
    // Clearing the replies then removes the delay for the second load, which overtakes it.
    settle(30);
    platform.server.clearReplies();
    decision("d2", "groupDecision", "open");
    run(screen->load());
    EXPECT_EQ(screen->decisions().size(), 2u);
    // Finishes the older load last; its one-item reply must not replace the two items already
    // shown.
    run(std::move(slow));
    EXPECT_EQ(screen->decisions().size(), 2u);
    EXPECT_EQ(rowsOf("initiatives", "running").size(), 2);
}

TEST_F(VotesScreenTest, RefreshReloadsOnceAtATimeAndAFailureKeepsTheList) {
    decision("d1", "groupDecision", "open");
    VotesScreen* screen = openVotes();
    ASSERT_NE(screen, nullptr);
    const int before = loads();
    auto* refresh = find<QToolButton>("vote-refresh");
    ASSERT_NE(refresh, nullptr);

    platform.server.setDelay("GET", "/api/groups/g1/decisions", 200);
    refresh->click();
    // The button must be disabled by the click itself, before any reply, as that state also marks
    // the end of the load below.
    EXPECT_FALSE(refresh->isEnabled());
    screen->page()->refresh(); // F5 while the first runs: nothing more
    ASSERT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
    EXPECT_EQ(loads(), before + 1);

    platform.server.clearReplies();
    platform.server.setReply("GET", "/api/groups/g1/decisions",
                             fake::Reply::error(503, QStringLiteral("Serverul e ocupat.")));
    refresh->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("Serverul e ocupat."); }));
    // The failed load reports the server's message and leaves the earlier list in place.
    EXPECT_EQ(screen->decisions().size(), 1u);
    EXPECT_EQ(rowsOf("initiatives", "running"), QStringList{"d1"});

    // F5 does what the button does.
    platform.server.clearReplies();
    QApplication::setActiveWindow(router.get());
    const int shown = loads();
    QTest::keyClick(find("vote-item-d1"), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return loads() == shown + 1; }));
}

TEST_F(VotesScreenTest, ReloadsOnChangesOfItsOwnGroupOnly) {
    platform.groups.addGroup("g2", "Alții", ana->uid, "secondary");
    openVotes();
    const int before = loads();
    run(groups->groupChanged("g2"));
    // Nothing is expected to happen, so there is no condition to wait for; this leaves time for an
    // unwanted reload to show.
    settle(80);
    EXPECT_EQ(loads(), before);
    run(groups->groupChanged("g1"));
    ASSERT_TRUE(waitUntil([&] { return loads() == before + 1; }));
    run(groups->mySectieChanged()); // every group
    ASSERT_TRUE(waitUntil([&] { return loads() == before + 2; }));
}

TEST_F(VotesScreenTest, MenuProposesUnlessTheRecordIsASupergroup) {
    platform.groups.addGroup("sg", "Nordul", ana->uid, "secondary").group["supergroupId"] = "gog1";
    // The group was added behind the service's back, so its memberships are read again before the
    // screens are built.
    run(groups->refresh());
    struct Row {
        const char* name;
        QString group;
        bool menu;
    };
    // "g9" was never added: without a record the group is treated as an ordinary one and keeps its
    // menu.
    const Row rows[] = {
        {"Group", "g1", true},
        {"NotAmongMemberships", "g9", true},
        {"Supergroup", "sg", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Built without the router, since the presence of the menu is settled when the screen is
        // constructed.
        VotesScreen screen(*groups, clock, r.group);
        auto* menu = screen.findChild<QToolButton*>("vote-menu");
        ASSERT_EQ(menu != nullptr, r.menu);
        if (!menu) continue;
        ASSERT_EQ(menu->menu()->actions().size(), 1);
        EXPECT_EQ(menu->menu()->actions().at(0)->text(), QStringLiteral("Propuneri"));
    }
    openVotes();
    auto* menu = find<QToolButton>("vote-menu");
    ASSERT_NE(menu, nullptr);
    const int before = loads();
    menu->menu()->actions().at(0)->trigger();
    flush();
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/propuneri"));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return loads() > before; }));
}

TEST_F(VotesScreenTest, Screenshot) {
    Json& open = decision("i2", "groupDecision", "open");
    // 26 hours and 125 seconds reads as 1 day and 02:02:05, which fills every part of the
    // countdown.
    open["deadline"] = iso(base.addSecs(26 * 3600 + 125));
    open["voters"] = 9;
    Json& presenting = decision("i1", "document", "presenting", 3);
    presenting["subkind"] = "topicNew";
    presenting["messages"] = 4;
    presenting["presentUntil"] = iso(base.addDays(2));
    // The braces make an array with a single action object, not an array of pairs.
    decision("m1", "", "open", 5)["actions"] =
        Json::array({{{"type", "acceptMember"}, {"params", nullptr}, {"done", false}}});
    openVotes();
    rowsOf("initiatives", "running");
    const QString file = QDir(outDir()).filePath("votes-screen.png");
    // grab() renders the widget into a pixmap, and save() returns false if the file cannot be
    // written.
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}
