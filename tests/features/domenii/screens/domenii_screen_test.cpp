/*
 * Drives the domain screens through the router, with a fake server behind them and a clock the
 * test moves by hand. It covers browsing from the root and back from a group, the pause before a
 * search is sent, and picking a code several levels down for a waiting caller. Answers arrive
 * asynchronously, so each step waits for a level or a widget before it looks at the screen.
 */
#include "features/domenii/screens/domenii_screen.h"
#include "features/groups/screens/groups_screens_fixture.h"

#include <QPointer>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class DomeniiTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        platform.domenii.seedSample();
    }
    // Null while a screen of another type is on top.
    DomeniiScreen* top() const { return qobject_cast<DomeniiScreen*>(router->topScreen()); }
    // The assertion leaves only this helper; the calling test goes on after a timeout.
    void waitLevel() {
        ASSERT_TRUE(waitUntil([&] { return top() && top()->level(); }));
        flush();
    }
    QStringList queriesAsked() const {
        QStringList out;
        for (const auto& r : platform.server.requestsTo("GET", "/api/domenii"))
            out << QString::fromUtf8(r.query);
        return out;
    }
    fake::FakeUser* ana = nullptr;
};

TEST_F(DomeniiTest, BrowsesTheRootAndCountsGroups) {
    platform.groups.addGroup("g1", "Fermierii", ana->uid);
    // This group has no leader and Ana is never added to it, which is what the refused tap below
    // relies on.
    platform.groups.addGroup("g2", "Morarii", "");
    platform.domenii.setCodes("g1", {"A", "01"});
    platform.domenii.setCodes("g2", {"A"});
    router->go("/domenii");
    waitLevel();
    EXPECT_EQ(queriesAsked(), QStringList{"cod=&q="});
    EXPECT_EQ(top()->title(), "Organizare pe domenii de activitate");
    EXPECT_TRUE(text("dom-legend").startsWith("Codurile CAEN (Rev.3)"));
    EXPECT_FALSE(shows("geo-pick"));
    EXPECT_FALSE(shows("dom-pick-here"));

    tap("dom-cod-A");
    waitLevel();
    EXPECT_EQ(top()->title(), "A · A");
    EXPECT_TRUE(shows("dom-grup-g1"));
    // Only members go into a group; others get told.
    tap("dom-grup-g2");
    EXPECT_EQ(toast(), "Nu ești în grupul „Morarii”.");
    // Back from the group the level reloads into the rows it showed.
    const QPointer<QWidget> row = find("dom-grup-g1");
    // A QPointer turns null when its widget is destroyed, so comparing it with a fresh find after
    // the reload shows that the same row widget was kept.
    const QPointer<QWidget> code = find("dom-cod-01");
    ASSERT_TRUE(row && code);
    tap("dom-grup-g1");
    EXPECT_EQ(router->path(), "/groups/g1");
    // Counted before the pop, so that the wait below can only be ended by a request made on
    // return.
    const qsizetype asked = queriesAsked().size();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return queriesAsked().size() > asked; }));
    // The server having seen the request does not mean the answer is on screen yet; this gives it
    // time to arrive.
    settle(50);
    flush();
    EXPECT_EQ(find("dom-grup-g1"), row.data());
    EXPECT_EQ(find("dom-cod-01"), code.data());
    EXPECT_EQ(text("dom-legend").section(QLatin1Char('\n'), 0, 0), "A");

    struct Row {
        qint64 n;
        QString text;
    };
    for (const Row& r : {Row{0, "niciun grup"}, Row{1, "1 grup"}, Row{12, "12 grupuri"}})
        EXPECT_EQ(domGroupsCount(r.n), r.text);
}

TEST_F(DomeniiTest, TypingWaitsForAPauseAndKeepsOnlyTheNewestAnswer) {
    router->go("/domenii");
    waitLevel();
    // Drops the query of the opening level, leaving only those caused by typing.
    platform.server.clearRequests();
    // Three keystrokes within 350 ms of each other: one request.
    type("dom-search", "I");
    clock.advance(100);
    type("dom-search", "In");
    clock.advance(100);
    type("dom-search", "Ind ");
    // Each keystroke restarts the wait. With keys at 0, 100 and 200 ms the request is due at 550,
    // so nothing may have been sent at 549; the single millisecond further down releases it.
    clock.advance(349);
    settle();
    EXPECT_TRUE(queriesAsked().isEmpty());
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return queriesAsked().size() == 1; }));
    // The blank typed at the end is trimmed from the query.
    EXPECT_EQ(queriesAsked(), QStringList{"cod=&q=Ind"});
    ASSERT_TRUE(waitUntil([&] { return !shows("dom-cod-A") && shows("dom-cod-C"); }));

    // A slow answer for "Ind" crosses the answer for "Indx": the newer one stays.
    platform.server.setDelay("GET", "/api/domenii", 300);
    type("dom-search", "Ind");
    clock.advance(350);
    // Lets the request for "Ind" leave while the delay still applies. The delay is cleared only
    // afterwards, so the answer for "Indx" can overtake it.
    settle(30);
    platform.server.clearReplies();
    type("dom-search", "Indx");
    clock.advance(350);
    ASSERT_TRUE(waitUntil([&] { return shows("dom-none"); }));
    // Longer than the 300 ms delay, so the late answer has had its chance to overwrite the list
    // before the checks run.
    settle(400);
    EXPECT_TRUE(shows("dom-none"));
    EXPECT_FALSE(shows("dom-cod-C"));
    EXPECT_EQ(text("dom-none"), "Niciun cod nu se potrivește.");
}

TEST_F(DomeniiTest, APickThreeLevelsDownTravelsBackToTheCaller) {
    router->go("/groups");
    flush();
    const int depth = router->depth();
    // The outer optional tells whether the picker has finished, the inner one whether a code was
    // chosen.
    std::optional<std::optional<DomCaen>> result;
    // A lambda coroutine reaches its captures through the closure object, so this must stay a
    // named variable that outlives both tasks.
    auto picking = [&]() -> QCoro::Task<> {
        result = co_await pickDomeniu(router->topScreen(), session->api(), clock);
    };
    auto task = picking();
    waitLevel();
    EXPECT_EQ(top()->title(), "Alege un domeniu al grupului");
    EXPECT_FALSE(shows("dom-pick-here"));
    EXPECT_TRUE(find("dom-cod-A")->findChild<QWidget*>("geo-pick"));
    tap("dom-cod-A");
    waitLevel();
    EXPECT_TRUE(shows("dom-pick-here"));
    tap("dom-cod-01");
    waitLevel();
    tap("dom-cod-011");
    waitLevel();
    // The button is looked up inside its row, because its name does not say which code it belongs
    // to.
    find("dom-cod-0111")->findChild<QAbstractButton*>("geo-pick")->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->cod, "0111");
    flush();
    // One pick closes the whole chain of levels opened on the way down, not just the last.
    EXPECT_EQ(router->depth(), depth);

    // Leaving without a choice hands back nothing.
    result.reset();
    // The result has to be cleared before this second run; with the earlier pick still in it, the
    // wait below would end at once.
    auto again = picking();
    waitLevel();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
}

} // namespace
