/*
 * Drives the topics page and the events page of a group through the real router against a fake
 * server, and checks which rows land in which sub-section, what the menu offers by role, and when
 * the lists load again. The fixture seeds decisions and events straight into the fake platform,
 * and the helpers then find widgets by object name, where "top" prefixes the topics page and "evp"
 * the events page. Data must be seeded before a page opens, because the page shows what its last
 * load brought. Reload tests count the requests the fake server received, so they let earlier
 * traffic settle before taking a count.
 */
#include "features/calls/calls_service.h"
#include "features/decisions/screens/group_events_screen.h"
#include "features/decisions/screens/group_process_routes.h"
#include "features/decisions/screens/group_topics_screen.h"
#include "features/decisions/screens/process_page.h"
#include "features/gog/screens/gog_routes.h"
#include "features/gog/screens/supergroup_screen.h"
#include "features/groups/screens/groups_screens_fixture.h"
#include "ui/router/page_history.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Qt::ISODate drops milliseconds and writes a UTC time with a trailing Z, so an instant at ten
// reads "...T10:00:00Z".
std::string iso(const QDateTime& t) {
    return t.toString(Qt::ISODate).toStdString();
}

// Ana leads "Vecinii" (g1), a group of no supergroup.
class GroupProcessTest : public GroupsScreensFixture {
protected:
    // The base set-up comes first because the session, realtime and router used here are its work.
    // The calls service goes into the context before the process routes are registered and before
    // a test can open a screen.
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        calls = std::make_unique<CallsService>(*session, *realtime);
        context.calls = calls.get();
        registerGroupProcessRoutes(*router);
        ana = &signInAna();
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addGroup("g2", "Alții", ana->uid, "secondary");
    }
    // The context holds a bare pointer to the calls service, so the service is destroyed after the
    // base tear-down has run, not before it.
    void TearDown() override {
        GroupsScreensFixture::TearDown();
        calls.reset();
    }
    // Adds a decision to g1 and returns a reference to the stored object, so a test can set
    // further keys afterwards. An empty kind or subkind leaves that key untouched instead of
    // storing an empty text.
    Json& decision(const char* id, const char* title, const char* kind, const char* subkind,
                   const char* status) {
        Json& d = platform.groups.addDecision("g1", id, title);
        if (*kind) d["kind"] = kind;
        if (*subkind) d["subkind"] = subkind;
        d["status"] = status;
        return d;
    }
    // The start is passed on as raw text, not as a date, so a test can also seed one that does not
    // parse. The event belongs to g1 and Ana is its author.
    void event(const char* title, const char* stare, const std::string& inceput) {
        platform.evenimente.addEvent(
            "g1", {{"titlu", title}, {"stare", stare}, {"inceput", inceput}}, ana->uid);
    }
    // Opens the group screen and then one of its rows' pages, and waits until
    // that page shows what `loaded` looks for. The group screen's own boxes
    // ask for the same lists, so requests alone say nothing about the page.
    QWidget* openFromGroup(const QString& row, const std::function<bool()>& loaded) {
        // The refresh picks up groups seeded since the last one. Passing through /home takes a
        // repeated call off the g1 page an earlier call may have left open.
        run(groups->refresh());
        router->go("/home");
        flush();
        router->go("/groups/g1");
        EXPECT_TRUE(waitUntil([&] {
            flush();
            return shows(row);
        }));
        // The row exists only once the group screen has drawn it, which is why the tap waits for
        // the loop above. The EXPECT calls do not stop a failed run, so callers check the type of
        // the returned screen themselves.
        tap(row);
        EXPECT_TRUE(waitUntil([&] {
            flush();
            return loaded();
        }));
        flush(); // the rows built by the last load show
        return router->topScreen();
    }
    // Ids of the rows a sub-section shows, in order.
    QStringList rowsOf(const QString& prefix, const QString& stage, const QString& sub,
                       const QString& rowPrefix) {
        // Reading rows has a side effect: the clicks leave the page on this stage and sub-section,
        // and later taps start from there. A stage that is not found gives an empty list, the same
        // as one with no rows.
        click(prefix + "-tab-" + stage);
        click(prefix + "-sub-" + stage + "-" + sub);
        QStringList out;
        QWidget* view = find(prefix + "-stage-" + stage);
        if (!view) return out;
        // The search goes through all descendants and includes hidden ones. Names lose their
        // prefix, so "vote-item-t1" with the prefix "vote-item-" gives "t1".
        for (QWidget* w : view->findChildren<QWidget*>())
            if (w->objectName().startsWith(rowPrefix) && w->parent())
                out << w->objectName().mid(rowPrefix.size());
        return out;
    }
    // The topics the top page holds, or -1 when it is not the topics screen.
    int topicsShown() const {
        // The -1 keeps "another page is on top" apart from 0, a topics page whose list is still
        // empty, so a wait for a count cannot pass on the wrong screen.
        auto* screen = qobject_cast<GroupTopicsScreen*>(router->topScreen());
        return screen ? int(screen->topics().size()) : -1;
    }
    // The texts of a page's menu; empty when it has none.
    QStringList menuOf(const QString& key) const {
        QStringList labels;
        if (auto* button = find<QToolButton>(key))
            for (QAction* a : button->menu()->actions())
                labels << a->text();
        return labels;
    }
    // The text carries the label, a line break and the count, such as "În curs\n4". A missing
    // button gives an empty text, so a wait that compares it simply goes on.
    QString subButton(const QString& key) const {
        auto* b = find<QPushButton>(key);
        return b ? b->text() : QString();
    }

    // Owned here while the context only points to it; see TearDown for the order.
    std::unique_ptr<CallsService> calls;
    fake::FakeUser* ana = nullptr;
};

} // namespace

// Seven events are seeded in an order that differs from the expected one, so a list shown as it
// arrived would fail. Three decisions are added to show which of them join the events.
TEST_F(GroupProcessTest, EventsStandInTheirSubSectionsByStartInstant) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime soon = QDateTime(now.date().addDays(5), QTime(10, 0), Qt::UTC);
    // Started an hour ago and still running, so it has the earliest start in the running
    // sub-section and must come first.
    event("Începe azi", "inCurs", iso(now.addSecs(-3600)));
    event("Peste cinci zile", "viitor", iso(soon));
    // An hour before the one above, written three hours east: its text sorts later.
    event("Tot atunci, altfel scris", "viitor",
          soon.addSecs(-3600).toOffsetFromUtc(3 * 3600).toString(Qt::ISODate).toStdString());
    // The start is a word, not a date. The event must still be listed, after those that have a
    // start.
    event("Fără dată", "viitor", "curând");
    event("Acum o lună", "trecut", iso(now.addDays(-30)));
    event("Acum zece zile", "trecut", iso(now.addDays(-10)));
    event("Propus", "propus", iso(now.addDays(3)));
    decision("d1", "Miting", "event", "rally", "proposal");
    decision("d2", "Vizită", "event", "visit", "open");
    decision("d3", "Regulament", "document", "draft", "open"); // not an event
    // The ids are read back in the order the events were added, so ids[0] is "Începe azi" and
    // ids[6] is "Propus".
    QStringList ids;
    for (const auto& e : platform.evenimente.events)
        ids << QString::fromStdString(e.data.value("id", std::string()));

    openFromGroup("group-events", [&] {
        // Decisions and events arrive together.
        return qobject_cast<GroupEventsScreen*>(router->topScreen()) &&
               subButton("evp-sub-decise-running").startsWith(QStringLiteral("În curs\n4"));
    });
    ASSERT_NE(qobject_cast<GroupEventsScreen*>(router->topScreen()), nullptr);
    // The events are asked for this group alone, by the query and not by filtering a longer list.
    EXPECT_EQ(platform.server.last("GET", "/api/evenimente")->query.toStdString(), "grup=g1");

    // With the pair at 09:00 and 10:00 UTC, the earlier one is written 12:00+03:00. Sorting by
    // text would put ids[1] before ids[2]; sorting by instant gives started, 09:00, 10:00,
    // undated.
    EXPECT_EQ(rowsOf("evp", "decise", "running", "ev-row-"),
              (QStringList{ids[0], ids[2], ids[1], ids[3]}));
    // Finished events run the other way, latest first: ten days ago comes before thirty days ago.
    EXPECT_EQ(rowsOf("evp", "decise", "done", "ev-row-"), (QStringList{ids[5], ids[4]}));
    EXPECT_TRUE(subButton("evp-sub-decise-running").startsWith(QStringLiteral("În curs\n4")));
    EXPECT_TRUE(subButton("evp-sub-decise-done").startsWith(QStringLiteral("Efectuate\n2")));
    // The proposed event follows the event proposals; counts include it.
    QStringList proposed = rowsOf("evp", "proposals", "running", "vote-item-");
    EXPECT_EQ(proposed, QStringList{"d1"});
    EXPECT_EQ(rowsOf("evp", "proposals", "running", "ev-row-"), QStringList{ids[6]});
    EXPECT_EQ(subButton("evp-sub-proposals-running"), QStringLiteral("În curs\n2"));
    // The open visit d2 stands among the initiatives, while d1, still a proposal, does not.
    EXPECT_EQ(rowsOf("evp", "initiatives", "running", "vote-item-"), QStringList{"d2"});

    // The undated event is found by its title only.
    click("evp-search-toggle");
    // The search text is in lower case and the title starts with a capital, so this also shows
    // that case does not matter.
    find<QLineEdit>("evp-search")->setText(QStringLiteral("fără"));
    flush();
    EXPECT_EQ(rowsOf("evp", "decise", "running", "ev-row-"), QStringList{ids[3]});

    // The leader may create and propose.
    auto* menu = find<QToolButton>("evp-menu");
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* a : menu->menu()->actions())
        labels << a->text();
    EXPECT_EQ(labels, (QStringList{"Eveniment nou", "Propune un eveniment"}));
    // Index 1 is the proposing entry, as the label check just above has fixed. Its route carries
    // the category, so the proposals page opens on events.
    menu->menu()->actions().at(1)->trigger();
    flush();
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/propuneri?cat=evenimente"));

    // Without either right there is no menu.
    GroupEventsScreen bare(*groups, session->api(), "g1", false, false);
    EXPECT_EQ(bare.findChild<QToolButton*>("evp-menu"), nullptr);
}

// The group's screen reaches both pages by their routes; what the member may
// do there follows their role in the group.
TEST_F(GroupProcessTest, TopicsAndEventsOpenByTheirRoutesWithTheMembersRights) {
    // Ana leads g1 here, so both menus show their full set of entries.
    openFromGroup("group-topics",
                  [&] { return qobject_cast<GroupTopicsScreen*>(router->topScreen()) != nullptr; });
    EXPECT_EQ(router->location().toStdString(), "/groups/g1/topicuri");
    EXPECT_EQ(menuOf("top-menu"), (QStringList{"Propune un topic", "Documentele grupului"}));
    // The pop lands on the group screen again, which lets the next row be tapped without opening
    // the group a second time.
    router->pop();
    flush();
    tap("group-events");
    flush();
    EXPECT_EQ(router->location().toStdString(), "/groups/g1/evenimente");
    ASSERT_NE(qobject_cast<GroupEventsScreen*>(router->topScreen()), nullptr);
    EXPECT_EQ(menuOf("evp-menu"), (QStringList{"Eveniment nou", "Propune un eveniment"}));

    // A member who does not lead proposes only.
    auto& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    // Dan creates g3 and Ana only joins it, so she is a member without leading. The refresh below
    // is needed for her client to learn of the group before the route looks up her role.
    platform.groups.addGroup("g3", "Strada", dan.uid, "secondary");
    platform.groups.addMember("g3", ana->uid);
    run(groups->refresh());
    router->go("/groups/g3/evenimente");
    flush();
    ASSERT_NE(qobject_cast<GroupEventsScreen*>(router->topScreen()), nullptr);
    EXPECT_EQ(menuOf("evp-menu"), QStringList{"Propune un eveniment"});
    router->go("/groups/g3/topicuri");
    flush();
    // Leading makes no difference on the topics page: the entries equal those she had in g1.
    EXPECT_EQ(menuOf("top-menu"), (QStringList{"Propune un topic", "Documentele grupului"}));
    // A group the user is not in offers neither.
    router->go("/groups/g9/evenimente");
    // No group g9 was ever added. The page must still open, only without the entries that need a
    // right.
    flush();
    ASSERT_NE(qobject_cast<GroupEventsScreen*>(router->topScreen()), nullptr);
    EXPECT_TRUE(menuOf("evp-menu").isEmpty());
    router->go("/groups/g9/topicuri");
    flush();
    EXPECT_EQ(menuOf("top-menu"), QStringList{"Documentele grupului"});
}

// The supergroup's "Evenimente" opens its group's events, with no entry to
// create or propose one, as a page of its own rather than a route.
TEST_F(GroupProcessTest, TheSupergroupsEventsAreItsGroupsWithoutEntries) {
    // The supergroup screen has routes of its own, which the fixture does not register.
    registerGogRoutes(*router, clock);
    platform.groups.addGroup("g-sg", "Cluj", ana->uid, "secondary");
    // The link is set on both sides: the group names its supergroup, and the supergroup names g-sg
    // as its group. The event is seeded in g-sg and not in g1, so showing the wrong group's events
    // would leave the list empty.
    platform.groups.group("g-sg")->group["supergroupId"] = "sg-a";
    platform.gog.addGog("sg-a", "Cluj", 1, {"g1"})["groupId"] = "g-sg";
    platform.evenimente.addEvent("g-sg",
                                 {{"titlu", "Întâlnirea"},
                                  {"stare", "viitor"},
                                  {"inceput", iso(QDateTime::currentDateTimeUtc().addDays(3))}},
                                 ana->uid);
    run(groups->refresh());
    router->go("/gog/sg-a");
    // The row is tapped only after the supergroup's data has arrived and the row is showing.
    ASSERT_TRUE(waitUntil([&] {
        auto* s = qobject_cast<SupergroupScreen*>(router->topScreen());
        flush();
        return s && s->gog() && shows("gog-events");
    }));
    tap("gog-events");
    // The type check stands first so that rowsOf, which clicks tabs, runs only once the events
    // page is on top. Its clicks may repeat on each pass of the wait, which does no harm since
    // they select the same tab.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return qobject_cast<GroupEventsScreen*>(router->topScreen()) != nullptr &&
               !rowsOf("evp", "decise", "running", "ev-row-").isEmpty();
    }));
    EXPECT_FALSE(router->location().startsWith("/groups/")) << "a page, not the group's route";
    EXPECT_EQ(find<QToolButton>("evp-menu"), nullptr);
}

// Four decisions go in and two count as topics: the validation t2 is left out by its subkind and
// the rally t4 by its kind.
TEST_F(GroupProcessTest, TopicsHoldOnlyDocumentTopics) {
    Json& decided = decision("t1", "Statut", "document", "topicNew", "passed");
    decided["closedAt"] = iso(QDateTime::currentDateTimeUtc());
    decision("t2", "Validare", "document", "validate", "passed");
    decision("t3", "Ciornă", "document", "draft", "drafting");
    decision("t4", "Eveniment", "event", "rally", "passed");

    // Waiting for the exact count also proves the filter, since a list that kept t2 or t4 would
    // never stop at 2.
    openFromGroup("group-topics", [&] { return topicsShown() == 2; });
    auto* screen = qobject_cast<GroupTopicsScreen*>(router->topScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(subButton("top-sub-decisions-accepted").startsWith(QStringLiteral("Decise\n1")));
    EXPECT_EQ(rowsOf("top", "decisions", "accepted", "vote-item-"), QStringList{"t1"});
    EXPECT_EQ(rowsOf("top", "proposals", "drafting", "vote-item-"), QStringList{"t3"});
    // t1 shows here as well as under the decisions, so one topic may stand in two stages while
    // topics() holds it once.
    EXPECT_EQ(rowsOf("top", "initiatives", "accepted", "vote-item-"), QStringList{"t1"});
    EXPECT_EQ(screen->topics().size(), 2u);

    // Opening a decision, then returning, loads again.
    const int loads = requests("GET", "/api/groups/g1/decisions");
    // The last rowsOf call left the page on the initiatives, so the decisions tab is brought back
    // before its row is tapped.
    click("top-tab-decisions");
    tap("vote-item-t1");
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/votes/t1"));
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/decisions") > loads; }));

    // A member who may not propose sees only the documents entry.
    GroupTopicsScreen plain(*groups, "g1", false);
    auto* menu = plain.findChild<QToolButton*>("top-menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menu()->actions().size(), 1);
    EXPECT_EQ(menu->menu()->actions().at(0)->text(), QStringLiteral("Documentele grupului"));
}

// Checks every pair of four screens and four triggers, sixteen in all, each on a freshly opened
// screen. The number compared is how many more loads of the screen's path follow the trigger.
TEST_F(GroupProcessTest, ReloadRowsOfTheMemberAndProcessScreens) {
    struct Screen {
        const char* name;
        std::function<void()> open;
        QString path;
    };
    // The location is captured by value because the returned function runs long after this call
    // ends. Requests are cleared after /home, so the count starts with the screen's own opening.
    auto routeTo = [this](QString location) {
        return [this, location] {
            router->go("/home");
            flush();
            platform.server.clearRequests();
            router->go(location);
            flush();
        };
    };
    // The table below waits for the screen's own load.
    auto fromGroup = [this](QString row) {
        return [this, row] {
            openFromGroup(row, [this] { return router->location() != "/groups/g1"; });
        };
    };
    const Screen screens[] = {
        {"Members", routeTo("/groups/g1/members"), "/api/groups/g1"},
        {"NewMembers", routeTo("/groups/g1/membri-noi"), "/api/groups/g1"},
        {"Topics", fromGroup("group-topics"), "/api/groups/g1/decisions"},
        {"Events", fromGroup("group-events"), "/api/groups/g1/decisions"},
    };
    // The position in this list matters: it is the column read from the expected table.
    struct Trigger {
        const char* name;
        std::function<void()> fire;
    };
    // The first two come as pushes from the server, the third is raised in the client, and the
    // last covers the screen with another page and uncovers it.
    const Trigger triggers[] = {
        {"OwnGroup", [this] { platform.groups.pushChanged("g1", "members"); }},
        {"OtherGroup", [this] { platform.groups.pushChanged("g2", "members"); }},
        {"AnyGroup", [this] { run(groups->mySectieChanged()); }},
        {"Return",
         [this] {
             router->push("/groups/g1/votes");
             flush();
             router->pop();
         }},
    };
    // Extra loads by screen, in the order of the triggers.
    const std::map<std::string, std::vector<int>> expected = {
        {"Members", {1, 0, 1, 1}},
        {"NewMembers", {0, 0, 0, 0}},
        {"Topics", {1, 0, 1, 1}},
        {"Events", {1, 0, 1, 1}},
    };
    // The pushed changes travel over this connection, so it has to be up before the first trigger
    // fires.
    run(realtime->start());
    // The presence sent on connecting comes before any screen opens.
    settle(150);
    flush();
    for (const Screen& s : screens) {
        for (std::size_t t = 0; t < std::size(triggers); ++t) {
            SCOPED_TRACE(std::string(s.name) + "/" + triggers[t].name);
            platform.server.clearRequests();
            s.open();
            ASSERT_TRUE(waitUntil([&] { return requests("GET", s.path) >= 1; }));
            // Gives late loads from the opening time to arrive, so that they fall into the
            // baseline and are not blamed on the trigger.
            settle(80);
            flush();
            const int before = requests("GET", s.path);
            // Only these two can be held to exactly one load. For topics and events the group
            // screen opened on the way asks for the same decisions, which raises the count.
            if (std::string(s.name) == "Members" || std::string(s.name) == "NewMembers") {
                EXPECT_EQ(before, 1) << "one load on creation";
            }
            triggers[t].fire();
            // A fixed pause and not a wait for a count, because an expected 0 can only be shown by
            // giving an unwanted load time to appear.
            settle(150);
            flush();
            // For example, Members with OtherGroup is row "Members", column 1, so 0: a change in
            // g2 must not reload g1's members.
            EXPECT_EQ(requests("GET", s.path) - before, expected.at(s.name)[t]);
        }
    }
    run(realtime->stop());
}

// A return from a row's page or a menu page loads the list once, not once
// for the push and again for the return.
TEST_F(GroupProcessTest, EachReturnLoadsTheListOnce) {
    // Both decisions have passed, so each page has a row under the accepted initiatives to open
    // and return from.
    decision("t1", "Statut", "document", "topicNew", "passed");
    decision("e1", "Miting", "event", "rally", "passed");
    struct Row {
        const char* name;
        const char* groupRow;
        const char* prefix;
        const char* item; // a row of the "Inițiate" stage
    };
    const Row rows[] = {
        {"Topics", "group-topics", "top", "vote-item-t1"},
        {"Events", "group-events", "evp", "vote-item-e1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        openFromGroup(r.groupRow, [&] { return shows(QString(r.prefix) + "-tab-initiatives"); });
        // Kept so that loadsAfter can tell that the action really left the page; without that
        // check an action that did nothing could blur the result.
        QWidget* screen = router->topScreen();
        // The count is cleared before leaving and read well after the return, so it covers both
        // moments. A load on the push and another on the return would give 2.
        const auto loadsAfter = [&](const std::function<void()>& away) {
            settle(80);
            flush();
            platform.server.clearRequests();
            away();
            EXPECT_NE(router->topScreen(), screen);
            router->pop();
            settle(200);
            flush();
            return requests("GET", "/api/groups/g1/decisions");
        };
        EXPECT_EQ(loadsAfter([&] {
                      click(QString(r.prefix) + "-tab-initiatives");
                      click(QString(r.prefix) + "-sub-initiatives-accepted");
                      tap(r.item);
                  }),
                  1);
        auto* menu = find<QToolButton>(QString(r.prefix) + "-menu");
        ASSERT_NE(menu, nullptr);
        // The first menu entry opens a page on either screen. The pause inside the action lets
        // that page come up before the top screen is compared.
        EXPECT_EQ(loadsAfter([&] {
                      menu->menu()->actions().at(0)->trigger();
                      settle();
                  }),
                  1);
    }
}

// Two loads overlap and finish in the reverse order of their start. The screen must keep the
// answer to the load that started last.
TEST_F(GroupProcessTest, AnOlderListArrivingLateDoesNotUndoANewerOne) {
    decision("t1", "Statut", "document", "topicNew", "proposal");
    openFromGroup("group-topics", [&] { return topicsShown() == 1; });
    auto* screen = qobject_cast<GroupTopicsScreen*>(router->topScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->topics().size(), 1u);
    // The reply is made on arrival: this one carries the old list, late.
    platform.server.setDelay("GET", "/api/groups/g1/decisions", 300);
    auto slow = screen->load();
    // Long enough for the first request to reach the server and be answered with one topic, far
    // shorter than the 300 ms its reply is held back. Adding t2 sooner would put it into the old
    // reply too.
    settle(30);
    platform.server.clearReplies();
    decision("t2", "Regulament", "document", "draft", "drafting");
    run(screen->load());
    EXPECT_EQ(screen->topics().size(), 2u);
    // Now the late reply with one topic comes in. If it were applied, the size would fall from 2
    // back to 1.
    run(std::move(slow));
    EXPECT_EQ(screen->topics().size(), 2u);
}
