/*
 * Drives the create-group and invite sheets through their widgets against the fake platform, then
 * compares what the form shows with what the server received. The create tests reach their sheet
 * through the list page's button; the invite tests start with the sheet already open over a group
 * led by Ana. Work runs through the event loop, so a test presses, waits for a widget, route or
 * reply, and then reads the recorded request.
 */
#include "features/groups/screens/create_group_sheet.h"
#include "features/groups/screens/invite_code_box.h"
#include "features/groups/screens/invite_sheet.h"
#include "groups_screens_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class CreateSheet : public GroupsScreensFixture {
protected:
    // The list must finish loading before the click, and flush() then settles what the load
    // changed on the page. The ASSERT returns from this helper alone, so a test that calls it runs
    // on after a failure here.
    void openSheet() {
        router->go("/groups");
        waitUntil([&] { return !groups->loading(); });
        flush();
        click("group-create");
        ASSERT_TRUE(waitUntil([&] { return find<CreateGroupSheet>("create-group-sheet"); }));
    }
    // A missing box gives an empty list, because the loop condition tests the pointer, and the
    // comparison in the test then fails instead of crashing.
    QStringList tiers() const {
        QStringList out;
        auto* box = find<QComboBox>("group-tier");
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void pickTier(const QString& label) {
        auto* box = find<QComboBox>("group-tier");
        const int i = box->findText(label);
        ASSERT_GE(i, 0) << label.toStdString();
        box->setCurrentIndex(i);
        // Qt sends activated only for a choice made by the user, so setCurrentIndex alone would
        // not reach a slot connected to it.
        emit box->activated(i);
    }
    bool checked(const QString& key) const { return find<QRadioButton>(key)->isChecked(); }
};

TEST_F(CreateSheet, OffersStartupOnlyToAdministrators) {
    fake::FakeUser& u = signInAna();
    openSheet();
    EXPECT_EQ(tiers(), (QStringList{"privat", "primar", "secundar", "terțiar", "cuaternar"}));
    // The first sheet has to go: openSheet waits for a sheet with this key, and one left over
    // would satisfy it with the old tiers.
    sheets().first()->dismiss();
    flush();
    // u refers to the fake server's own record; the session learns of the new role through the
    // refreshMe that follows.
    u.roles = {"admin"};
    run(session->refreshMe());
    openSheet();
    EXPECT_EQ(tiers(),
              (QStringList{"privat", "startup", "primar", "secundar", "terțiar", "cuaternar"}));
}

TEST_F(CreateSheet, PrimaryForcesTheVoteAndAnotherTierResetsToTheLeader) {
    signInAna();
    openSheet();
    EXPECT_TRUE(checked("admission-vote"));
    pickTier("primar");
    EXPECT_TRUE(checked("admission-vote"));
    EXPECT_FALSE(find<QRadioButton>("admission-leader")->isEnabled());
    // Vote was checked before a tier was picked, yet leaving primar does not restore that first
    // state: the choice goes to the leader.
    pickTier("secundar");
    EXPECT_TRUE(checked("admission-leader"));
    EXPECT_TRUE(find<QRadioButton>("admission-leader")->isEnabled());
}

TEST_F(CreateSheet, CreatesWithAClientIdAndOpensTheNewGroup) {
    struct Row {
        const char* name;
        Json params;
        QString kind;
    };
    // Without parameters the kind falls back to altele. With the two kinds cartier and asociație
    // the sheet starts on the last, so the request carries asociație although the test never picks
    // it.
    const std::vector<Row> rows = {
        {"NoKindsParam", Json::object(), "altele"},
        {"LastKindByDefault", {{"groups.types", {"cartier", "asociație"}}}, "asociație"}};
    signInAna();
    for (const Row& r : rows) {
        loadParams(r.params);
        openSheet();
        // Spaces around the name must be trimmed in the request, and a description of blanks must
        // leave the key out altogether.
        type("group-name", "  Grădina  ");
        find<QPlainTextEdit>("group-description")->setPlainText("   ");
        platform.server.clearRequests();
        click("group-save");
        ASSERT_TRUE(waitUntil([&] { return router->path().startsWith("/groups/grp"); })) << r.name;
        const Json body = lastBody("POST", "/api/groups");
        // The id is made before the request is sent, so the body and the route must agree on it.
        const QString id = QString::fromStdString(body.value("id", std::string()));
        EXPECT_TRUE(id.startsWith("grp")) << r.name;
        EXPECT_EQ(router->path(), "/groups/" + id) << r.name;
        EXPECT_EQ(body.value("name", std::string()), "Grădina") << r.name;
        EXPECT_EQ(body.value("tier", std::string()), "private") << r.name;
        EXPECT_EQ(body.value("admission", std::string()), "vote") << r.name;
        EXPECT_EQ(QString::fromStdString(body.value("kind", std::string())), r.kind) << r.name;
        EXPECT_FALSE(body.contains("description")) << r.name;
        EXPECT_TRUE(sheets().isEmpty()) << r.name;
    }
}

TEST_F(CreateSheet, ABlankNameAndAServerRefusalStayInTheForm) {
    signInAna();
    openSheet();
    type("group-name", "   ");
    click("group-save");
    EXPECT_EQ(text("group-create-error"), "Scrie numele grupului");
    EXPECT_EQ(requests("POST", "/api/groups"), 0);

    platform.server.setReply("POST", "/api/groups",
                             fake::Reply::error(409, "Ești deja într-un grup de acest tip."));
    type("group-name", "Vecinii");
    click("group-save");
    ASSERT_TRUE(waitUntil(
        [&] { return text("group-create-error") == "Ești deja într-un grup de acest tip."; }));
    EXPECT_EQ(find<QLineEdit>("group-name")->text(), "Vecinii");
    // After the 409 the sheet, the name and the page stay as they were, so the user can change the
    // form and send again.
    EXPECT_EQ(sheets().size(), 1);
    EXPECT_EQ(router->path(), "/groups");
    platform.server.clearReplies();
}

class InviteSheetTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        fake::FakeUser& ana = signInAna();
        platform.accounts.addUser("ion", "ion@quorvane.test", "parola123").displayName = "Ion";
        platform.groups.addGroup("g1", "Vecinii", ana.uid, "secondary");
        router->go("/groups");
        flush();
        showInviteSheet(router->topScreen(), *groups, "g1");
        ASSERT_TRUE(waitUntil([&] { return find<InviteSheet>("invite-sheet"); }));
    }
    InviteSheet* sheet() const { return find<InviteSheet>("invite-sheet"); }
    void enter() {
        QTest::keyClick(find<QLineEdit>("invite-who"), Qt::Key_Return);
        settle();
    }
};

TEST_F(InviteSheetTest, AnEmailGetsTheCodeBoxAndEnterThenStartsAnotherOne) {
    type("invite-who", " someone@x.ro ");
    enter();
    ASSERT_TRUE(waitUntil([&] { return sheet()->reply().has_value(); }));
    flush();
    // The text is trimmed, and an address goes under email where an account name goes under
    // username.
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/invites"), (Json{{"email", "someone@x.ro"}}));
    EXPECT_EQ(text("invite-result"), "Am trimis emailul către someone@x.ro.");
    ASSERT_TRUE(shows("invite-code-box"));
    // The box shows the code split after four characters: ABCD1234 would read ABCD-1234.
    const QString code = *sheet()->reply()->code;
    EXPECT_EQ(text("invite-code"), code.left(4) + "-" + code.mid(4));
    EXPECT_EQ(find<BigButton>("invite-send")->label(), "Încă una");

    click("invite-copy");
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Te invit în grupul „Vecinii”. Instalează aplicația de aici: "
                                  "https://quorvane.test/app , apoi"));
    EXPECT_TRUE(copied.endsWith(code.left(4) + "-" + code.mid(4)));
    EXPECT_EQ(toast(), "Mesajul e copiat: trimite-l pe WhatsApp, SMS, email");

    // Enter after a reply does what the button says: no second invitation.
    enter();
    flush();
    EXPECT_EQ(requests("POST", "/api/groups/g1/invites"), 1);
    EXPECT_FALSE(sheet()->reply().has_value());
    EXPECT_TRUE(find<QLineEdit>("invite-who")->text().isEmpty());
    EXPECT_FALSE(shows("invite-result"));
    EXPECT_EQ(find<BigButton>("invite-send")->label(), "Trimite invitația");
}

TEST_F(InviteSheetTest, AnAccountNameGoesAloneAndAFailureKeepsTheField) {
    type("invite-who", "ion");
    click("invite-send");
    ASSERT_TRUE(waitUntil([&] { return sheet()->reply().has_value(); }));
    flush();
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/invites"), (Json{{"username", "ion"}}));
    EXPECT_EQ(text("invite-result"), "Invitația a ajuns la Ion.");
    EXPECT_FALSE(shows("invite-code-box"));

    // With a reply on screen this press just clears the form for the next invitation; the click
    // after typing is the one that sends.
    click("invite-send"); // "Încă una"
    type("invite-who", "nimeni");
    click("invite-send");
    ASSERT_TRUE(waitUntil([&] { return shows("invite-error"); }));
    EXPECT_EQ(text("invite-error"), "Nu există utilizatorul nimeni.");
    EXPECT_EQ(find<QLineEdit>("invite-who")->text(), "nimeni");

    // Blanks only: nothing goes out.
    platform.server.clearRequests();
    type("invite-who", "   ");
    enter();
    EXPECT_EQ(requests("POST", "/api/groups/g1/invites"), 0);
}

} // namespace
