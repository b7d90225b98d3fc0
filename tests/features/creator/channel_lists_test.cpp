#include "creator_fixture.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ChannelListsTest : public CreatorFixture {
protected:
    bool settledOnContent() {
        return waitUntil([&] { return rows() && rows()->count() > 0; });
    }
};

// Ids as servers send them: the control is offered only for an id that makes
// one path segment, and that segment is what the removal sends.
TEST_F(ChannelListsTest, IdsDecideTheRemovalControlAndItsPath) {
    struct Row {
        const char* name;
        bool ban; // the bans page, else the moderators page
        Json item;
        QString deletePath{}; // empty: no control on the card
    };
    const Json u7 = "u/7";
    const Row cases[] = {
        {"moderator 12", false, {{"userId", 12}, {"username", "a"}}, kModerators + "/12"},
        {"moderator 12.0", false, {{"userId", 12.0}, {"username", "a"}}, kModerators + "/12"},
        {"moderator text id", false, {{"userId", u7}, {"username", "a"}}, kModerators + "/u%2F7"},
        {"moderator without a name", false, {{"userId", 12}}, kModerators + "/12"},
        {"moderator 12.5", false, {{"userId", 12.5}, {"username", "a"}}},
        {"moderator empty text", false, {{"userId", ""}, {"username", "a"}}},
        {"moderator null", false, {{"userId", nullptr}, {"username", "a"}}},
        {"moderator 1e30", false, {{"userId", 1e30}, {"username", "a"}}},
        {"moderator without an id", false, {{"username", "a"}}},
        {"ban 12", true, {{"id", 12}, {"username", "a"}}, kBans + "/12"},
        {"ban 12.0", true, {{"id", 12.0}, {"username", "a"}}, kBans + "/12"},
        {"ban text id", true, {{"id", u7}, {"username", "a"}}},
        {"ban 12.5", true, {{"id", 12.5}, {"username", "a"}}},
        {"ban empty text", true, {{"id", ""}, {"username", "a"}}},
        {"ban null", true, {{"id", nullptr}, {"username", "a"}}},
        {"ban 1e30", true, {{"id", 1e30}, {"username", "a"}}},
    };
    for (const Row& c : cases) {
        const QString list = c.ban ? kBans : kModerators;
        platform.server.clearReplies();
        platform.server.clearRequests();
        platform.server.setReply("GET", list, fake::Reply::json(Json::array({c.item})));
        if (!c.deletePath.isEmpty())
            platform.server.setReply("DELETE", c.deletePath, fake::Reply::json({{"ok", true}}));
        router->go("/home");
        router->go(c.ban ? "/channel/bans" : "/channel/moderators");
        ASSERT_TRUE(settledOnContent()) << c.name;
        ASSERT_EQ(rows()->count(), 1) << c.name;
        InfoCard* shown = card(rows()->keys().first());
        ASSERT_TRUE(shown) << c.name;
        // The card is there with its name, with or without the control.
        EXPECT_EQ(shown->titleLabel()->text(), qs(c.item.value("username", ""))) << c.name;
        QAbstractButton* action = actionOf(shown);
        if (c.deletePath.isEmpty()) {
            EXPECT_EQ(action, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(action) << c.name;
        EXPECT_EQ(action->text(), c.ban ? "Unban" : "Remove") << c.name;
        action->click();
        ASSERT_TRUE(waitRequests("GET", list, 2)) << c.name;
        int deletes = 0;
        for (const fake::Request& r : platform.server.requests())
            if (r.method == "DELETE") {
                ++deletes;
                EXPECT_EQ(QString::fromUtf8(r.path), c.deletePath) << c.name;
            }
        EXPECT_EQ(deletes, 1) << c.name;
    }
}

// On both pages: a first load that fails puts the failure and a retry in the
// list's place, and a reload that fails keeps the list shown; both toast.
TEST_F(ChannelListsTest, AFailedLoadToastsAndShowsTheFailureOnlyWhileNothingWasShown) {
    struct Row {
        const char* location;
        QString list;
        Json items;
        QString key; // of the one card the list shows
    };
    const Row cases[] = {
        {"/channel/moderators", kModerators, Json::array({{{"userId", 3}, {"username", "b"}}}),
         "moderator-3"},
        {"/channel/bans", kBans, Json::array({{{"id", 4}, {"username", "b"}}}), "ban-4"},
    };
    for (const Row& c : cases) {
        platform.server.clearReplies();
        platform.server.setReply("GET", c.list, fake::Reply::error(503, "Serverul e ocupat."));
        router->go("/home");
        router->go(c.location);
        ASSERT_TRUE(waitToast("Serverul e ocupat.")) << c.location;
        ASSERT_TRUE(showsRows({"failure|Serverul e ocupat."})) << c.location;
        auto* failure = rows()->findChild<InfoCard*>("list-failure");
        ASSERT_TRUE(failure) << c.location;
        EXPECT_EQ(subtitleOf(failure), "Serverul e ocupat.") << c.location;
        auto* retry = failure->findChild<QAbstractButton*>("retry");
        ASSERT_TRUE(retry) << c.location;

        platform.server.setReply("GET", c.list, fake::Reply::json(c.items));
        retry->click();
        ASSERT_TRUE(showsRows({c.key})) << c.location;

        // A failed reload, on the return from a page above, keeps the list.
        platform.server.setReply("GET", c.list, fake::Reply::error(500, "Eroare la încărcare."));
        const int loads = requests("GET", c.list);
        router->push("/devices");
        ASSERT_TRUE(router->pop());
        ASSERT_TRUE(waitToast("Eroare la încărcare.")) << c.location;
        EXPECT_EQ(requests("GET", c.list), loads + 1) << c.location;
        EXPECT_EQ(rows()->keys(), QStringList{c.key}) << c.location;
    }
}

} // namespace
