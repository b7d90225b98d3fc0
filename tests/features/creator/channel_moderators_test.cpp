/*
 * Drives the channel's moderators page through the router against the fake platform: adding
 * someone by a typed name, removing them by the button on their card, and reloading. A test opens
 * the page with the row keys it expects first, acts, then waits for rows, a toast or the end of a
 * busy state before it reads the request counts. Those counts run from the start of the test, so
 * the load made by open() is part of the GET totals. People who belong in the first list must be
 * added to the platform before open().
 */
#include "ask_dialogs.h"
#include "creator_fixture.h"
#include "ui/kit/big_button.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

const QString kAsk = QStringLiteral("add-moderator-ask");

class ModeratorsTest : public CreatorFixture {
protected:
    // A failed ASSERT can end a test with the question still open, so it is dismissed here, ahead
    // of the base teardown.
    void TearDown() override {
        dismissAskDialogs();
        CreatorFixture::TearDown();
    }
    // Null while another page is on top.
    ChannelModeratorsScreen* screen() const {
        return qobject_cast<ChannelModeratorsScreen*>(router->topScreen());
    }
    // Opens the page and waits for its first list.
    void open(const QStringList& keys) {
        router->go("/channel/moderators");
        ASSERT_TRUE(showsRows(keys)) << rows()->keys().join(", ").toStdString();
    }
    // Returns only once the dialog is up, so the caller can answer it straight away. A failed
    // ASSERT in here ends this helper, not the test that called it.
    void pressAdd() {
        ASSERT_TRUE(screen());
        screen()->addButton()->click();
        ASSERT_NE(waitAskDialog(kAsk), nullptr);
    }
    QString key(const fake::FakeUser& u) const { return "moderator-" + QString::number(u.id); }
};

TEST_F(ModeratorsTest, AnEmptyListShowsOnlyItsCardAndTheAddButton) {
    open({"none"});
    InfoCard* none = card("none");
    EXPECT_EQ(none->titleLabel()->text(), "Niciun moderator");
    EXPECT_EQ(subtitleOf(none), "Moderatorii pot gestiona cereri, kick, ban.");
    EXPECT_EQ(actionOf(none), nullptr);
    EXPECT_EQ(screen()->findChildren<InfoCard*>().size(), 1);
    EXPECT_EQ(screen()->findChild<TopBar*>()->title(), "Moderators");
    ASSERT_TRUE(screen()->addButton()->isVisible());
    EXPECT_EQ(screen()->addButton()->label(), "Add moderator");
}

TEST_F(ModeratorsTest, ANameTypedWithSpacesIsAddedTrimmedAndTheListReloads) {
    fake::FakeUser& bogdan = user("bogdan");
    open({"none"});
    pressAdd();
    AskDialog* dialog = waitAskDialog(kAsk);
    EXPECT_EQ(dialog->windowTitle(), "Add moderator");
    EXPECT_EQ(dialog->field()->placeholderText(), "username");
    EXPECT_EQ(dialog->findChild<QAbstractButton*>("cancel")->text(), "Cancel");
    EXPECT_EQ(dialog->findChild<QAbstractButton*>("ok")->text(), "Add");
    answerAskText(kAsk, "  bogdan \t", "ok");

    // The new row shows up only after the addition and the reload that follows, so the checks
    // below read a finished exchange.
    ASSERT_TRUE(showsRows({key(bogdan)}));
    const auto posted = platform.server.last("POST", kModerators);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->json(), (Json{{"username", "bogdan"}}));
    EXPECT_TRUE(platform.channels.isModerator(ana->id, bogdan.id));
    InfoCard* added = card(key(bogdan));
    EXPECT_EQ(added->titleLabel()->text(), "bogdan");
    EXPECT_EQ(subtitleOf(added), "Can manage requests · kick · ban");
    ASSERT_TRUE(actionOf(added));
    EXPECT_EQ(actionOf(added)->text(), "Remove");
}

TEST_F(ModeratorsTest, SpacesCancelOrAClosedDialogSendNothing) {
    user("bogdan");
    open({"none"});
    struct Row {
        const char* name;
        QString typed;
        QString choice; // empty: the dialog is closed
    };
    // Three ways to end the question without a name: spaces trim to nothing even though "ok" is
    // pressed, while the other two drop a name that could have been added.
    const Row cases[] = {
        {"only spaces", "   ", "ok"},
        {"cancel", "bogdan", "cancel"},
        {"closed", "bogdan", ""},
    };
    for (const Row& c : cases) {
        pressAdd();
        if (c.choice.isEmpty()) {
            waitAskDialog(kAsk)->field()->setText(c.typed);
            dismissAskDialogs();
        } else {
            answerAskText(kAsk, c.typed, c.choice);
        }
        // The button is free again once the question ended.
        ASSERT_TRUE(waitUntil([&] { return !screen()->addButton()->busy(); })) << c.name;
        EXPECT_EQ(requests("POST", kModerators), 0) << c.name;
    }
    EXPECT_EQ(rows()->keys(), QStringList{"none"});
}

TEST_F(ModeratorsTest, RemoveDeletesThenReloads) {
    fake::FakeUser& bogdan = user("bogdan");
    fake::FakeUser& cezar = user("cezar");
    platform.channels.addModerator(ana->id, bogdan.id);
    platform.channels.addModerator(ana->id, cezar.id);
    open({key(bogdan), key(cezar)});
    ASSERT_EQ(requests("GET", kModerators), 1);

    // No question comes in between: this click alone must lead to the DELETE and then to the
    // second GET.
    actionOf(card(key(bogdan)))->click();
    ASSERT_TRUE(showsRows({key(cezar)}));
    EXPECT_EQ(requests("DELETE", kModerators + "/" + QString::number(bogdan.id)), 1);
    EXPECT_EQ(requests("GET", kModerators), 2);
}

TEST_F(ModeratorsTest, RemoveStaysBusyUntilItsRequestEnds) {
    fake::FakeUser& bogdan = user("bogdan");
    platform.channels.addModerator(ana->id, bogdan.id);
    open({key(bogdan)});
    const QString path = kModerators + "/" + QString::number(bogdan.id);
    // Leaves the DELETE unanswered, which holds the button in its busy state for the rest of the
    // test.
    platform.server.setReply("DELETE", path, fake::Reply::silent());

    QAbstractButton* remove = actionOf(card(key(bogdan)));
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return !remove->isEnabled(); }));
    // Qt ignores click() on a disabled button; settle() then leaves time for a wrongly sent second
    // DELETE to be counted.
    remove->click();
    settle();
    EXPECT_EQ(requests("DELETE", path), 1);
}

TEST_F(ModeratorsTest, AFailedRemovalIsAToastAndTheListStays) {
    fake::FakeUser& bogdan = user("bogdan");
    platform.channels.addModerator(ana->id, bogdan.id);
    open({key(bogdan)});
    const QString path = kModerators + "/" + QString::number(bogdan.id);
    platform.server.setReply("DELETE", path, fake::Reply::error(500, "Nu s-a putut scoate."));

    QAbstractButton* remove = actionOf(card(key(bogdan)));
    remove->click();
    ASSERT_TRUE(waitToast("Nu s-a putut scoate."));
    // The pointer taken before the click is read again here, so the card must outlive the failure,
    // with its button ready for another try.
    ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); }));
    EXPECT_EQ(rows()->keys(), QStringList{key(bogdan)});
    EXPECT_EQ(requests("GET", kModerators), 1);
}

TEST_F(ModeratorsTest, ReturningFromAPushedPageReloadsTheList) {
    fake::FakeUser& bogdan = user("bogdan");
    open({"none"});
    router->push("/devices");
    // The list was loaded empty before bogdan is added, so his row can come only from a new load
    // on return.
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/devices"; }));
    platform.channels.addModerator(ana->id, bogdan.id); // added from a live meanwhile
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(showsRows({key(bogdan)}));
    EXPECT_EQ(requests("GET", kModerators), 2);
}

TEST_F(ModeratorsTest, AFailedAdditionIsAToastAndDoesNotReload) {
    open({"none"});
    pressAdd();
    answerAskText(kAsk, "nimeni", "ok");
    ASSERT_TRUE(waitToast("Utilizatorul nu există."));
    ASSERT_TRUE(waitUntil([&] { return !screen()->addButton()->busy(); }));
    settle();
    // Opening, and the return from the dialog; no load after the failure.
    EXPECT_EQ(requests("GET", kModerators), 2);
    EXPECT_EQ(rows()->keys(), QStringList{"none"});

    // Beside it, an addition that succeeds loads once more.
    user("bogdan");
    pressAdd();
    answerAskText(kAsk, "bogdan", "ok");
    // The "none" card is a row too, so a count of 1 alone would already hold before the addition.
    ASSERT_TRUE(
        waitUntil([&] { return rows()->count() == 1 && rows()->keys() != QStringList{"none"}; }));
    ASSERT_TRUE(waitUntil([&] { return !screen()->addButton()->busy(); }));
    settle();
    // 2 from before, 1 for the return from the second dialog, 1 for the addition that succeeded.
    EXPECT_EQ(requests("GET", kModerators), 4);
}

} // namespace
