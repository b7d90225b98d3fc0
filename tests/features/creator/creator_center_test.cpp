/*
 * Walks the creator centre as a user does, by clicking its cards and checking where the router
 * ends up. Four cards push a page directly, while the moderation card opens a sheet whose rows
 * lead to the two channel pages. The looped tests pop back to the centre after a visit, because
 * the next card can be found only while the centre is on top. The last test opens the placeholder
 * page by its route and checks that the title survives the encoding.
 */
#include "core/route_path.h"
#include "creator_fixture.h"
#include "features/creator/screens/coming_soon_screen.h"
#include "features/creator/screens/creator_center_screen.h"
#include "ui/kit/pill.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class CreatorCenterTest : public CreatorFixture {
protected:
    // Null on other pages, which lets the tests use it as the condition to wait on after go() and
    // pop().
    CreatorCenterScreen* centre() const {
        return qobject_cast<CreatorCenterScreen*>(router->topScreen());
    }
    InfoCard* centreCard(const QString& key) const {
        return centre() ? centre()->findChild<InfoCard*>(key) : nullptr;
    }
    QList<Sheet*> sheets() const { return Sheet::openOver(router.get()); }
    QString topBarTitle() const {
        auto* bar = router->topScreen() ? router->topScreen()->findChild<TopBar*>() : nullptr;
        return bar ? bar->title() : QStringLiteral("<no bar>");
    }
};

TEST_F(CreatorCenterTest, FiveCardsInOrderEachLeadingToItsPage) {
    router->go("/creator");
    ASSERT_TRUE(waitUntil([&] { return centre() != nullptr; }));
    EXPECT_EQ(topBarTitle(), "Creator Center");

    QStringList titles;
    for (InfoCard* c : centre()->frame()->body()->findChildren<InfoCard*>())
        titles << c->titleLabel()->text();
    // Comparing the whole list pins the order as well as the number of cards, so a sixth card
    // fails here too.
    EXPECT_EQ(titles, (QStringList{"Create Live", "Live templates", "Moderation rules", "Analytics",
                                   "Saved devices"}));
    InfoCard* create = centreCard("cc-create");
    ASSERT_TRUE(create);
    EXPECT_EQ(subtitleOf(create), "Pornește un live nou");
    auto* go = create->findChild<Pill*>();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->text(), "GO");
    EXPECT_GT(create->height(), centreCard("cc-analytics")->height());
    EXPECT_EQ(subtitleOf(centreCard("cc-moderation")), "Moderatori si ban-uri pe canal");

    struct Row {
        const char* key;
        QString location; // pushed above the centre
    };
    // The moderation card is left out: it opens a menu instead of a page and has its own test
    // below.
    const Row cases[] = {
        {"cc-create", "/create"},
        // The title travels as one encoded segment.
        {"cc-templates", "/soon/Live%20templates"},
        {"cc-analytics", "/mylives"},
        {"cc-devices", "/devices"},
    };
    for (const Row& c : cases) {
        tap(centreCard(c.key));
        ASSERT_TRUE(waitUntil([&] { return router->location() == c.location; }))
            << c.key << " → " << router->location().toStdString();
        // Two entries show that the page was pushed above the centre and did not replace it; the
        // pop() below relies on that.
        EXPECT_EQ(router->history(), (QStringList{"/creator", c.location})) << c.key;
        if (c.location.startsWith("/soon/")) {
            EXPECT_TRUE(qobject_cast<ComingSoonScreen*>(router->topScreen()));
            EXPECT_EQ(topBarTitle(), "Live templates");
        }
        ASSERT_TRUE(router->pop());
        ASSERT_TRUE(waitUntil([&] { return centre() != nullptr; }));
    }
}

TEST_F(CreatorCenterTest, ModerationRulesOpenAMenuWhoseRowsCloseItAndOpenTheirPage) {
    router->go("/creator");
    ASSERT_TRUE(waitUntil([&] { return centre() != nullptr; }));

    struct Row {
        const char* key;
        const char* label;
        const char* location;
    };
    const Row cases[] = {
        {"cc-moderators", "Moderators", "/channel/moderators"},
        {"cc-bans", "Ban List", "/channel/bans"},
    };
    for (const Row& c : cases) {
        tap(centreCard("cc-moderation"));
        ASSERT_TRUE(waitUntil([&] { return sheets().size() == 1; })) << c.key;
        QStringList labels;
        for (auto* b : sheets().first()->content()->findChildren<QAbstractButton*>())
            labels << b->text();
        EXPECT_EQ(labels, (QStringList{"Moderators", "Ban List"}));
        auto* row = sheets().first()->content()->findChild<QAbstractButton*>(c.key);
        ASSERT_TRUE(row) << c.key;
        EXPECT_EQ(row->text(), c.label);
        row->click();
        ASSERT_TRUE(waitUntil([&] { return router->location() == c.location; })) << c.key;
        // Checked without waiting: by the time the location has changed, the menu must already be
        // gone.
        EXPECT_TRUE(sheets().isEmpty()) << c.key;
        // The centre and the page; the menu must not leave an entry of its own to go back through.
        EXPECT_EQ(router->depth(), 2) << c.key;
        ASSERT_TRUE(router->pop());
        ASSERT_TRUE(waitUntil([&] { return centre() != nullptr; }));
    }

    // Dismissed, the menu opens nothing.
    tap(centreCard("cc-moderation"));
    ASSERT_TRUE(waitUntil([&] { return sheets().size() == 1; }));
    ASSERT_TRUE(sheets().first()->dismiss());
    ASSERT_TRUE(waitUntil([&] { return sheets().isEmpty(); }));
    // Gives a late navigation time to happen before the history is read.
    settle();
    EXPECT_EQ(router->history(), QStringList{"/creator"});
}

TEST_F(CreatorCenterTest, ComingSoonShowsTheTitleItWasOpenedWith) {
    // The slash is the hard part: left unencoded, it would split the title into two path segments,
    // and the page could not show it whole.
    router->go(RoutePath("/soon").id("Wallet & co/2"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ComingSoonScreen*>(router->topScreen()); }));
    EXPECT_EQ(topBarTitle(), "Wallet & co/2");
    auto cards = router->topScreen()->findChildren<InfoCard*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->titleLabel()->text(), "In curand");
    EXPECT_EQ(subtitleOf(cards[0]), "Aceasta sectiune nu face parte din prima versiune.");
}

} // namespace
