/*
 * Drives a member's own settings page and the leave page of a group against a fake server,
 * checking both the requests sent and what the page shows. The fixture signs Ana in, makes her a
 * member of a group led by dan and refreshes the client's groups. A test then opens a page over
 * the group screen, works its widgets by key and waits for a new location or an error text.
 * Recorded requests are read only after that wait, because saving and leaving finish
 * asynchronously.
 */
#include "features/groups/screens/leave_group_page.h"
#include "features/groups/screens/my_group_settings_page.h"
#include "groups_screens_fixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Ana is a member of "Vecinii" (g1, led by dan) with calls off and no
// notification choice of her own.
class SettingsLeaveTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Vecinii", dan->uid, "secondary");
        platform.groups.addMember("g1", ana->uid);
        // The refresh comes last so that the client's groups include g1 and Ana's membership.
        run(groups->refresh());
    }
    // The page over the group screen, so that closing it has somewhere to go.
    void openOverGroup(const QString& page) {
        router->go("/groups/g1");
        flush();
        router->push("/groups/g1/" + page);
        flush();
    }
    // The assertion ends only this helper, so a missing box fails the test but the caller carries
    // on with its next line.
    void flip(const QString& key) {
        auto* box = find<QCheckBox>(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        box->click();
    }
    // A missing button reads as disabled, so a false result does not prove that the button is on
    // the page.
    bool enabled(const QString& key) const {
        auto* b = find<QAbstractButton>(key);
        return b && b->isEnabled();
    }
    // Gives the bodies of the recorded PUTs, one entry per request, so a test can compare both
    // their number and their order.
    std::vector<Json> puts() const {
        std::vector<Json> out;
        for (const auto& r : platform.server.requestsTo("PUT", "/api/groups/g1/me"))
            out.push_back(r.json());
        return out;
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

} // namespace

TEST_F(SettingsLeaveTest, MySettingsSendOnlyTheChangedKeysInOrder) {
    struct Row {
        const char* name;
        QStringList flips;
        std::vector<Json> bodies;
    };
    // Each changed key goes out in a PUT of its own, in the fixed order acceptsCalls, notifyChat,
    // notifyPosts. The second row flips notify-mine first, yet expects notifyPosts as the last
    // body.
    const Row rows[] = {
        {"onlyPosts", {"notify-mine"}, {{{"notifyPosts", false}}}},
        {"allThreeInTheirOrder",
         {"notify-mine", "group-accept-calls", "notify-chat-mine"},
         {{{"acceptsCalls", true}}, {{"notifyChat", false}}, {{"notifyPosts", false}}}},
        {"callsAndChat",
         {"notify-chat-mine", "group-accept-calls"},
         {{{"acceptsCalls", true}}, {{"notifyChat", false}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Requests of the earlier row are dropped, so puts() covers this row alone.
        platform.server.clearRequests();
        openOverGroup("setarile-mele");
        // Absent notification choices read as on.
        EXPECT_TRUE(find<QCheckBox>("notify-chat-mine")->isChecked());
        EXPECT_TRUE(find<QCheckBox>("notify-mine")->isChecked());
        EXPECT_FALSE(find<QCheckBox>("group-accept-calls")->isChecked());
        EXPECT_FALSE(enabled("my-settings-save"));
        for (const QString& key : r.flips)
            flip(key);
        ASSERT_TRUE(enabled("my-settings-save"));
        click("my-settings-save");
        // Being back on the group screen marks the end of the run of PUTs, so the bodies are
        // compared only after it.
        ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups/g1"; }));
        EXPECT_EQ(puts(), r.bodies);
        flush(); // the previous row's toast, replaced, goes away
        EXPECT_EQ(toast(), QStringLiteral("Setările tale au fost salvate"));
        // Back to the state the next row starts from.
        for (auto& m : platform.groups.group("g1")->members)
            if (m.uid == ana->uid) {
                // reset() restores "no choice made", which is different from a stored false: the
                // page shows an absent choice as on. The refresh below brings this direct edit of
                // the platform's data to the client.
                m.acceptsCalls = false;
                m.notifyChat.reset();
                m.notifyPosts.reset();
            }
        run(groups->refresh());
    }

    // Flipping a switch there and back leaves nothing to save.
    openOverGroup("setarile-mele");
    // Save depends on the difference from the starting value, not on whether a switch was touched:
    // on, off, on again is no change.
    flip("notify-mine");
    flip("notify-mine");
    EXPECT_FALSE(enabled("my-settings-save"));
    EXPECT_EQ(text("my-admission"), QStringLiteral("se aleg prin vot"));
    EXPECT_FALSE(shows("my-admission-leader"));
}

TEST_F(SettingsLeaveTest, ARefusedSettingKeepsTheEarlierOnesAndThePageOpen) {
    openOverGroup("setarile-mele");
    flip("group-accept-calls");
    flip("notify-mine");
    platform.server.clearRequests();
    // The refusal meets acceptsCalls, the first key in the sending order, so the notifyPosts
    // change is not sent and one PUT is recorded.
    platform.server.setReply("PUT", "/api/groups/g1/me",
                             fake::Reply::error(403, QStringLiteral("Nu poți schimba asta acum.")));
    click("my-settings-save");
    ASSERT_TRUE(waitUntil([&] { return shows("my-settings-error"); }));
    EXPECT_EQ(text("my-settings-error"), QStringLiteral("Nu poți schimba asta acum."));
    // The first refusal stops the run; the page offers to save again.
    EXPECT_EQ(puts().size(), 1u);
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/setarile-mele"));
    EXPECT_TRUE(enabled("my-settings-save"));

    // A group outside my memberships.
    router->go("/groups/g9/setarile-mele");
    flush();
    // No g9 is set up in this fixture, so the page shows its own message and offers nothing to
    // save.
    EXPECT_EQ(text("my-settings-none"), QStringLiteral("Grupul nu e în lista ta."));
    EXPECT_FALSE(enabled("my-settings-save"));
}

TEST_F(SettingsLeaveTest, LeavingNeedsAReasonAndLandsOnTheGroups) {
    openOverGroup("leave");
    EXPECT_EQ(text("leave-group-name"), QStringLiteral("Grupul „Vecinii”"));
    auto* reason = find<QPlainTextEdit>("leave-reason");
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(enabled("leave-confirm"));
    EXPECT_EQ(text("leave-hint"), QStringLiteral("Scrie motivul plecării"));
    // Spaces and a line break alone count as empty, so the button and the hint stay as they were.
    reason->setPlainText("   \n  ");
    EXPECT_FALSE(enabled("leave-confirm")) << "blanks are no reason";
    EXPECT_EQ(text("leave-hint"), QStringLiteral("Scrie motivul plecării"));

    // The outer spaces are there to show where trimming happens: the field still has them after
    // the refusal, while the body sent has none.
    reason->setPlainText("  Mă mut în alt oraș.  ");
    ASSERT_TRUE(enabled("leave-confirm"));
    platform.server.setReply("POST", "/api/groups/g1/leave",
                             fake::Reply::error(409, QStringLiteral("Liderul nu poate pleca.")));
    click("leave-confirm");
    ASSERT_TRUE(waitUntil([&] { return shows("leave-error"); }));
    EXPECT_EQ(text("leave-error"), QStringLiteral("Liderul nu poate pleca."));
    EXPECT_EQ(reason->toPlainText(), QStringLiteral("  Mă mut în alt oraș.  "));
    // A refused request must leave the membership in the client's list.
    EXPECT_TRUE(groups->byId("g1").has_value());

    // With the forced reply gone, the second click succeeds with the text still in the field;
    // nothing is typed again.
    platform.server.clearReply("POST", "/api/groups/g1/leave");
    click("leave-confirm");
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups"; }));
    // A depth of one means that neither the leave page nor the screen of the group just left
    // remains underneath to go back to.
    EXPECT_EQ(router->depth(), 1);
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/leave"), (Json{{"motiv", "Mă mut în alt oraș."}}));
    EXPECT_FALSE(groups->byId("g1").has_value());
}

TEST_F(SettingsLeaveTest, AtItsLimitTheReasonRefusesTheKeystroke) {
    openOverGroup("leave");
    auto* reason = find<QPlainTextEdit>("leave-reason");
    ASSERT_NE(reason, nullptr);
    // 1990 letters and 10 digits make exactly 2000 characters. The distinct tail shows a loss at
    // the end: if X were inserted and the text cut again, the final 9 would vanish.
    const QString full = QString(1990, 'a') + QStringLiteral("0123456789");
    // Five more characters make 2005, and the field must cut them from the end.
    reason->setPlainText(full + QStringLiteral("peste"));
    EXPECT_TRUE(reason->toPlainText() == full) << "the first 2000 characters stay";
    QTextCursor at = reason->textCursor();
    at.setPosition(10);
    reason->setTextCursor(at);
    // keyClicks sends real key events, so this covers typing in the middle of a full text, a
    // different path from setPlainText. An accepted key would move the cursor to 11.
    QTest::keyClicks(reason, "X");
    EXPECT_TRUE(reason->toPlainText() == full) << "the keystroke is refused, the last one stays";
    EXPECT_EQ(reason->textCursor().position(), 10);
}
