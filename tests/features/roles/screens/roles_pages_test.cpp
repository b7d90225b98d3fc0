/*
 * Checks how roles and actions are grouped into branches of checkboxes, and the pages that search
 * for a user and edit that user's rights. The branch functions are tested on hand-built values.
 * The page tests go through a router and a fake server: the roles page loads the catalogue, a
 * search result opens the rights page with the user and that catalogue as its extra, and saving
 * sends both lists and returns. Refused requests must show the server's message.
 */
#include "features/roles/screens/roles_page.h"
#include "features/roles/screens/roles_routes.h"
#include "features/roles/screens/user_rights_page.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/kit_timers.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Builds a view with a catalogue and no roles. The label is the code in capitals, so {"a1",
// "Acasă"} gets the label "A1".
RolesView catalogue(std::initializer_list<std::pair<const char*, const char*>> actions) {
    RolesView v;
    for (const auto& [code, category] : actions)
        v.catalog.push_back({code, category, QString::fromLatin1(code).toUpper()});
    return v;
}

TEST(RightsTree, CategoriesInFirstNamedOrderAndNoPlainUserRole) {
    // The categories are interleaved on purpose: a2 must join the Acasă branch opened by a1
    // instead of starting another. That gives sizes 2, 2 and 1, in the order in which the
    // categories first appear.
    RolesView v = catalogue(
        {{"a1", "Acasă"}, {"g1", "Grupuri"}, {"a2", "Acasă"}, {"l1", "Live"}, {"g2", "Grupuri"}});
    RoleDef plain, admin;
    plain.code = "utilizator";
    admin.code = "admin";
    v.roles = {plain, admin};
    QStringList keys;
    QList<int> sizes;
    for (const RightsBranch& b : actionBranches(v)) {
        keys << b.key;
        sizes << int(b.items.size());
    }
    EXPECT_EQ(keys, (QStringList{"Acasă", "Grupuri", "Live"}));
    EXPECT_EQ(sizes, (QList<int>{2, 2, 1}));
    const RightsBranch roles = rolesBranch(v);
    ASSERT_EQ(roles.items.size(), 1);
    // The role "utilizator" gets no entry in the tree, which leaves admin as the single item.
    EXPECT_EQ(roles.items[0].first, "admin");
}

TEST(RightsTree, BranchStateAndToggle) {
    const RightsBranch three{"c", "C", {{"x", "X"}, {"y", "Y"}, {"z", "Z"}}};
    const RightsBranch empty{"e", "E", {}};
    struct Case {
        const char* name;
        RightsBranch branch;
        QStringList set;
        Qt::CheckState state;
        QStringList afterToggle;
    };
    // Toggling a branch that is not fully held appends the missing codes in branch order after
    // those already there, so {y} becomes {y, x, z}. A fully held branch loses its own codes and
    // nothing else. A branch with no codes counts as unchecked, although all of its zero codes are
    // held, and toggling it changes nothing.
    const Case cases[] = {
        {"none held", three, {"other"}, Qt::Unchecked, {"other", "x", "y", "z"}},
        {"one of three is mixed and fills up", three, {"y"}, Qt::PartiallyChecked, {"y", "x", "z"}},
        {"all held clears them, others stay",
         three,
         {"z", "other", "x", "y"},
         Qt::Checked,
         {"other"}},
        {"a branch with no codes", empty, {"x"}, Qt::Unchecked, {"x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(branchState(c.branch, c.set), c.state) << c.name;
        QStringList set = c.set;
        toggleBranch(c.branch, set);
        EXPECT_EQ(set, c.afterToggle) << c.name;
    }
}

class RolesPagesTest : public PlatformFixture {
protected:
    Timers& timers() override { return clock; }

    void SetUp() override {
        PlatformFixture::SetUp();
        // Adds to the fake's roles one that the rights page must hide and one that grants
        // everything through its "all" flag while its action list is empty.
        platform.roles.roles.push_back({{"code", "utilizator"},
                                        {"name", "Utilizator"},
                                        {"builtin", true},
                                        {"all", false},
                                        {"actions", Json::array()}});
        platform.roles.roles.push_back({{"code", "superadmin"},
                                        {"name", "Super administrator"},
                                        {"builtin", true},
                                        {"all", true},
                                        {"actions", Json::array()}});
        context.config = config.get();
        context.session = session.get();
        router = std::make_unique<Router>(context);
        setTimersOf(router.get(), &clock);
        // These tests open just the roles pages, so the routes are registered without a groups
        // service or a domain picker.
        registerRolesRoutes(*router, *session, nullptr, {});
        router->resize(700, 800);
        router->show();
    }
    void TearDown() override {
        // Destroys the pages first, then lets pending work finish while the clock and the session
        // still exist.
        router.reset();
        settle();
    }

    fake::FakeUser& signInAs(const QString& name, const QStringList& roles) {
        fake::FakeUser& u = signIn(name);
        u.roles = roles;
        // The roles are set on the fake account after sign-in, so the session has to fetch the
        // user again to learn them.
        run(session->refreshMe());
        return u;
    }
    template <typename T = QWidget> T* child(const QString& key) const {
        return router->topScreen() ? router->topScreen()->findChild<T*>(key) : nullptr;
    }
    QString toast() const { return test::shownToast(router->window()); }
    void searchFor(const QString& text) {
        child<QLineEdit>("roles-email")->setText(text);
        child<QAbstractButton>("roles-search")->click();
        // Lets the request go out, but a test still has to wait for the widgets that show its
        // result.
        settle();
    }

    ManualTimers clock;
    AppContext context;
    std::unique_ptr<Router> router;
};

TEST_F(RolesPagesTest, AnAdministratorFindsAUserAndSavesRights) {
    signInAs("ana", {"admin"});
    fake::FakeUser& bogdan =
        platform.accounts.addUser("bogdan", "bogdan@quorvane.test", "parola123");
    bogdan.displayName = "Bogdan";
    // Holds the hidden role next to a visible one, to show later that saving does not drop what
    // the page cannot display.
    bogdan.roles = {"utilizator", "moderator"};
    platform.roles.directActions.insert(bogdan.uid, {"home.org"});

    router->go("/roles");
    auto* page = qobject_cast<RolesPage*>(router->topScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->view().has_value(); }));
    // The spaces around the text must be trimmed before it is sent, as the query check below
    // shows.
    searchFor("  bogdan@ ");
    ASSERT_TRUE(
        waitUntil([&] { return child(QStringLiteral("roles-found-") + bogdan.uid) != nullptr; }));
    EXPECT_EQ(platform.server.last("GET", "/api/roles/search")->queryValue("email"), "bogdan@");

    // The found row is looked up as a plain widget, which has no click method, so a real mouse
    // event is sent to a point near its corner.
    QTest::mouseClick(child(QStringLiteral("roles-found-") + bogdan.uid), Qt::LeftButton, {},
                      QPoint(10, 10));
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<UserRightsPage*>(router->topScreen()) != nullptr; }));
    auto* rights = qobject_cast<UserRightsPage*>(router->topScreen());
    // The boxes exist before the user's rights are filled in, so the test waits for a checked box
    // and not just for its presence.
    ASSERT_TRUE(waitUntil([&] { return child<QCheckBox>("rights-roles-moderator")->isChecked(); }));
    // The user holds home.org directly but not home.roles, so the Acasă branch is mixed.
    EXPECT_EQ(child<QCheckBox>("rights-Acasă-box")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(child("rights-roles-utilizator"), nullptr);

    child<QCheckBox>("rights-roles-moderator")->click();
    child<QCheckBox>("rights-Grupuri-groups.create")->click();
    child<QCheckBox>("rights-Acasă-box")->click(); // mixed: fills the branch
    // The order is that of selection: home.org was already held, groups.create was ticked next,
    // and filling the mixed branch appended the missing home.roles.
    EXPECT_EQ(rights->selectedActions(), (QStringList{"home.org", "groups.create", "home.roles"}));
    child<QAbstractButton>("rights-save")->click();
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<RolesPage*>(router->topScreen()) != nullptr; }));
    const Json body =
        platform.server.last("PUT", "/api/roles/users/" + bogdan.uid + "/rights")->json();
    // Moderator was unticked and is gone, while "utilizator" is still sent although it has no
    // checkbox.
    EXPECT_EQ(
        body,
        Json::parse(
            R"({"roles":["utilizator"],"actions":["home.org","groups.create","home.roles"]})"));
    EXPECT_EQ(toast(), "Drepturile lui Bogdan sunt salvate");
}

TEST_F(RolesPagesTest, SuperadminDisablesTheCategoriesAndKeepsTheirActions) {
    signInAs("ana", {"admin"});
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.roles.directActions.insert(dan.uid, {"lives.start"});
    router->go("/roles");
    auto* page = qobject_cast<RolesPage*>(router->topScreen());
    ASSERT_TRUE(waitUntil([&] { return page->view().has_value(); }));
    RoleUser user;
    user.uid = dan.uid;
    user.displayName = "Dan";
    // Opens the rights page without a search by passing the extra that the route expects: the user
    // and a copy of the loaded view.
    router->push("/roles/user", UserRightsEdit{user, *page->view()});
    ASSERT_TRUE(waitUntil([&] {
        return child<QCheckBox>("rights-Live-lives.start") &&
               child<QCheckBox>("rights-Live-lives.start")->isChecked();
    }));
    // Asks whether the notice would show if the top screen were shown, so the answer does not
    // depend on the state of the window itself.
    EXPECT_FALSE(child("rights-superadmin")->isVisibleTo(router->topScreen()));
    child<QCheckBox>("rights-roles-superadmin")->click();
    EXPECT_TRUE(child("rights-superadmin")->isVisibleTo(router->topScreen()));
    EXPECT_FALSE(child<QCheckBox>("rights-Live-box")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("rights-Live-lives.start")->isEnabled());
    // The roles branch must stay usable, or the superadmin choice could not be undone.
    EXPECT_TRUE(child<QCheckBox>("rights-roles-box")->isEnabled());
    child<QAbstractButton>("rights-save")->click();
    ASSERT_TRUE(waitUntil([&] {
        return platform.server.last("PUT", "/api/roles/users/" + dan.uid + "/rights").has_value();
    }));
    // The disabled boxes still count: lives.start is sent along with the new role, so the direct
    // action is not lost while superadmin covers it.
    EXPECT_EQ(platform.server.last("PUT", "/api/roles/users/" + dan.uid + "/rights")->json(),
              Json::parse(R"({"roles":["superadmin"],"actions":["lives.start"]})"));
}

TEST_F(RolesPagesTest, ShortSearchAndNobodyFound) {
    signInAs("ana", {"admin"});
    router->go("/roles");
    // Five characters as typed but two once trimmed, which is below the minimum of three. The page
    // answers with a toast and sends no request.
    searchFor("  ab ");
    EXPECT_EQ(toast(), "Scrie cel puțin 3 litere din email");
    EXPECT_TRUE(platform.server.requestsTo("GET", "/api/roles/search").isEmpty());
    // The label for an empty result belongs to a finished search, so it must not appear when no
    // search was made.
    EXPECT_EQ(child("roles-none"), nullptr);
    searchFor("nimeni@");
    ASSERT_TRUE(waitUntil([&] { return child("roles-none") != nullptr; }));
    EXPECT_EQ(child<QLabel>("roles-none")->text(), "Niciun cont cu acest email.");
}

TEST_F(RolesPagesTest, ARefusalShowsTheServersMessage) {
    // Signed in without roles, so the server refuses the list, the search and the rights alike.
    fake::FakeUser& me = signInAs("mihai", {});
    const QString refusal = "Doar administratorii pot schimba rolurile și drepturile.";
    router->go("/roles");
    ASSERT_TRUE(waitUntil([&] { return toast() == refusal; }));
    searchFor("quorvane");
    // The search's own refusal: read while it shows, since a toast goes after a while.
    EXPECT_TRUE(waitUntil([&] {
        // Loading the list has already shown a toast with the same text, so the wait also requires
        // that the page is no longer busy with the search.
        return !qobject_cast<RolesPage*>(router->topScreen())->busy() && toast() == refusal;
    }));

    // The rights page shows the refusal in place and cannot save.
    RoleUser user;
    user.uid = me.uid;
    // No catalogue could be loaded for this user, so the page is opened with an empty view.
    router->push("/roles/user", UserRightsEdit{user, RolesView{}});
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>("rights-status")->text() == refusal; }));
    child<QAbstractButton>("rights-save")->click();
    // Gives a request that should not exist time to reach the server before its absence is
    // checked.
    settle();
    EXPECT_TRUE(
        platform.server.requestsTo("PUT", "/api/roles/users/" + me.uid + "/rights").isEmpty());
}

TEST_F(RolesPagesTest, TheRightsRouteWithoutItsExtraShowsTheRolesPage) {
    signInAs("ana", {"admin"});
    // The rights page cannot be built without a user and a catalogue, for instance when the path
    // is opened directly, so the route falls back to the search page.
    router->go("/roles/user");
    EXPECT_NE(qobject_cast<RolesPage*>(router->topScreen()), nullptr);
}

} // namespace
