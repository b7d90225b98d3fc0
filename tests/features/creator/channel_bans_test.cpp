/*
 * Drives the channel's ban list page through the router against the fake platform. A test either
 * serves a fixed list or bans a user in the platform's own channels, opens the page and waits for
 * the expected row keys. A key is "ban-" and the id, with "|p" added for a permanent ban, and
 * "none" is the row of an empty list. Counted requests tell a reloaded list from one left as it
 * was.
 */
#include "creator_fixture.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class BansTest : public CreatorFixture {
protected:
    // Null when another page is on top.
    ChannelBansScreen* screen() const {
        return qobject_cast<ChannelBansScreen*>(router->topScreen());
    }
    void open(const QStringList& keys) {
        router->go("/channel/bans");
        // Waits for the rows, and on failure prints the keys that are there instead.
        ASSERT_TRUE(showsRows(keys)) << (rows() ? rows()->keys().join(", ").toStdString() : "");
    }
    void serve(const Json& list) {
        platform.server.setReply("GET", kBans, fake::Reply::json(list));
    }
};

TEST_F(BansTest, OnlyATrueBooleanReadsAsAPermanentBan) {
    // Missing, false, "yes" and 1 all read as a 24h ban. The key and the subtitle are both
    // checked, as each shows the flag.
    serve(Json::array({
        {{"id", 1}, {"username", "fara"}},
        {{"id", 2}, {"username", "fals"}, {"permanent", false}},
        {{"id", 3}, {"username", "text"}, {"permanent", "yes"}},
        {{"id", 4}, {"username", "unu"}, {"permanent", 1}},
        {{"id", 5}, {"username", "da"}, {"permanent", true}},
    }));
    open({"ban-1", "ban-2", "ban-3", "ban-4", "ban-5|p"});
    EXPECT_EQ(screen()->findChild<TopBar*>()->title(), "Ban List");
    QStringList shown;
    for (const QString& k : rows()->keys())
        shown << card(k)->titleLabel()->text() + ": " + subtitleOf(card(k));
    EXPECT_EQ(shown, (QStringList{"fara: 24h ban", "fals: 24h ban", "text: 24h ban", "unu: 24h ban",
                                  "da: Permanent ban"}));
}

TEST_F(BansTest, AnIdSentAsTwelvePointZeroIsLiftedAsTwelveAndTheListReloads) {
    serve(Json::array({{{"id", 12.0}, {"username", "bogdan"}, {"permanent", true}}}));
    platform.server.setReply("DELETE", kBans + "/12", fake::Reply::json({{"ok", true}}));
    open({"ban-12|p"});
    QAbstractButton* unban = actionOf(card("ban-12|p"));
    ASSERT_TRUE(unban);
    EXPECT_EQ(unban->text(), "Unban");

    // Set before the click, because lifting the ban makes the page fetch the list again.
    serve(Json::array()); // the ban is gone on the server
    unban->click();
    ASSERT_TRUE(showsRows({"none"}));
    EXPECT_EQ(card("none")->titleLabel()->text(), "Niciun ban activ");
    EXPECT_EQ(requests("DELETE", kBans + "/12"), 1);
    // One request from opening the page and one after the ban was lifted.
    EXPECT_EQ(requests("GET", kBans), 2);
}

TEST_F(BansTest, AFailedUnbanIsAToastAndTheListStays) {
    fake::FakeUser& bogdan = user("bogdan");
    const qint64 id = platform.channels.ban(ana->id, bogdan.id, false).id;
    const QString key = "ban-" + QString::number(id);
    open({key});
    const QString path = kBans + "/" + QString::number(id);
    platform.server.setReply("DELETE", path, fake::Reply::error(500, "Ban-ul nu s-a ridicat."));

    QAbstractButton* unban = actionOf(card(key));
    unban->click();
    ASSERT_TRUE(waitToast("Ban-ul nu s-a ridicat."));
    // The button works again after the failure, and since the list was not fetched anew the same
    // pointer is clicked once more below.
    ASSERT_TRUE(waitUntil([&] { return unban->isEnabled(); }));
    EXPECT_EQ(rows()->keys(), QStringList{key});
    EXPECT_EQ(requests("GET", kBans), 1);
    EXPECT_TRUE(platform.channels.isBanned(ana->id, bogdan.id));

    // Lifted for real, it goes from the list.
    platform.server.clearReply("DELETE", path);
    // With the fixed error cleared the platform handles the request itself, so isBanned() changes
    // this time.
    unban->click();
    ASSERT_TRUE(showsRows({"none"}));
    EXPECT_FALSE(platform.channels.isBanned(ana->id, bogdan.id));
}

TEST_F(BansTest, ReturningFromAPushedPageReloadsTheList) {
    fake::FakeUser& bogdan = user("bogdan");
    open({"none"});
    router->push("/devices");
    // The ban is made only once the other page is in place, so its row can come only from the
    // reload after pop().
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/devices"; }));
    const qint64 id = platform.channels.ban(ana->id, bogdan.id, true).id; // banned in a live
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(showsRows({"ban-" + QString::number(id) + "|p"}));
    EXPECT_EQ(requests("GET", kBans), 2);
}

} // namespace
