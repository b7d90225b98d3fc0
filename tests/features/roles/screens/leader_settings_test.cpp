/*
 * Checks the group leader's settings page, from the plain functions behind its choices to the
 * requests it sends on saving. The fixture puts a group into the fake platform, registers the
 * routes on a real router and replaces the domain picker with a function that returns a preset
 * answer. Tests change the stored group first, then open the page, act on widgets found by object
 * name and read the fake server's log. Saving is offered while the form differs from what was
 * loaded, and notification settings and domains go out as separate requests.
 */
#include "features/groups/groups_service.h"
#include "features/groups/screens/settings_section.h"
#include "features/help/screens/doc_info_button.h"
#include "features/roles/screens/leader_settings_page.h"
#include "features/roles/screens/roles_routes.h"
#include "features/signaling/realtime.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/kit_timers.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

TEST(LeaderChoices, StoredKeepHoursOutsideTheChoicesIsAddedAsItIs) {
    EXPECT_EQ(keepHoursChoices(std::nullopt), (QList<qint64>{0, 1, 2, 6, 12, 24}));
    EXPECT_EQ(keepHoursChoices(12), (QList<qint64>{0, 1, 2, 6, 12, 24}));
    // A stored value that is not among the choices goes at the end, not in numeric order, so 3
    // follows 24.
    EXPECT_EQ(keepHoursChoices(3), (QList<qint64>{0, 1, 2, 6, 12, 24, 3}));
    EXPECT_EQ(keepHoursLabel(0), "Nu se păstrează");
    EXPECT_EQ(keepHoursLabel(1), "1 oră");
    EXPECT_EQ(keepHoursLabel(3), "3 ore");
}

TEST(LeaderChoices, DomainsCompareAsSetsOfCodes) {
    const DomCod a{"01", "01", "A"}, b{"10", "10", "B"};
    struct Case {
        const char* name;
        std::vector<DomCod> page, group;
        bool same;
    };
    // Comparing sizes and looking up the codes in one direction is not enough: {a, a} and {a, b}
    // both have two entries and both a's are found in the group, yet b is missing.
    const Case cases[] = {
        {"same order", {a, b}, {a, b}, true},
        {"other order", {b, a}, {a, b}, true},
        {"a repeat is not a new code", {a, a}, {a}, true},
        {"one missing", {a}, {a, b}, false},
        {"repeats do not hide a missing code", {a, a}, {a, b}, false},
        {"both empty", {}, {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameDomains(c.page, c.group), c.same) << c.name;
}

class LeaderSettingsTest : public PlatformFixture {
protected:
    // The fixture, the realtime service and the router share this manual clock.
    Timers& timers() override { return clock; }

    void SetUp() override {
        PlatformFixture::SetUp();
        fake::FakeUser& me = signIn("lider");
        run(session->refreshMe());
        platform.groups.addGroup("g1", "Cartierul", me.uid, "startup");
        platform.domenii.seedSample();
        realtime = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        context.config = config.get();
        context.session = session.get();
        context.groups = groups.get();
        router = std::make_unique<Router>(context);
        setTimersOf(router.get(), &clock);
        // The picker reads the member at each call, so a test sets picked just before it clicks
        // the add button. While picked is empty, the picker returns no domain.
        registerRolesRoutes(*router, *session, groups.get(),
                            [this](QWidget*) -> QCoro::Task<std::optional<DomCod>> {
                                std::optional<DomCod> choice =
                                    picked; // co_return of a member would move from it
                                co_return choice;
                            });
        router->resize(700, 800);
        router->show();
        // Gives the router a page beneath the settings; returning to this path is how the tests
        // see that a save has closed the page.
        router->go("/home");
    }
    void TearDown() override {
        // The router goes first because its context holds raw pointers to the services. Settling
        // then lets pending work end while those services still exist, and groups goes before the
        // realtime object it was built on.
        router.reset();
        settle();
        groups.reset();
        realtime.reset();
    }

    // Refers to the fake's own stored JSON, so edits must come before openPage for the page to
    // load them.
    Json& group() { return platform.groups.group("g1")->group; }
    LeaderSettingsPage* openPage() {
        router->push("/groups/g1/setari-lider");
        auto* page = qobject_cast<LeaderSettingsPage*>(router->topScreen());
        // The form's widgets appear some time after the push, so tests may look them up only after
        // this wait. A top screen of another type makes the returned page null.
        waitUntil([&] { return page && child("leader-send-chat") != nullptr; });
        return page;
    }
    // Searches the current top screen alone, so the same key gives null once another page without
    // that widget is on top.
    template <typename T = QWidget> T* child(const QString& key) const {
        return router->topScreen() ? router->topScreen()->findChild<T*>(key) : nullptr;
    }
    bool saveOffered() const { return child<QAbstractButton>("leader-save")->isEnabled(); }
    void pickKeep(qint64 hours) {
        auto* box = child<QComboBox>("leader-notice-keep");
        const int index = box->findData(hours);
        box->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand to imitate a real pick.
        emit box->activated(index);
    }
    QString toast() const { return test::shownToast(router->window()); }
    int requests(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }

    ManualTimers clock;
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    AppContext context;
    std::unique_ptr<Router> router;
    std::optional<DomCod> picked;
};

TEST_F(LeaderSettingsTest, DefaultsThenOnlyTheKeepHoursAreSent) {
    auto* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(child<QCheckBox>("leader-send-chat")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("leader-send-posts")->isChecked());
    EXPECT_EQ(child<QComboBox>("leader-notice-keep")->currentText(), "2 ore");
    EXPECT_FALSE(saveOffered());
    child<QCheckBox>("leader-send-chat")->click();
    EXPECT_TRUE(saveOffered());
    // The second click restores the loaded value. Saving is withdrawn again, which shows that the
    // form is compared with what was loaded and not merely marked as touched.
    child<QCheckBox>("leader-send-chat")->click();
    EXPECT_FALSE(saveOffered());

    pickKeep(6);
    ASSERT_TRUE(saveOffered());
    child<QAbstractButton>("leader-save")->click();
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/home"; }));
    // Changing one notification setting sends all three, the untouched ones with their current
    // values.
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/notify")->json(),
              Json::parse(R"({"notifyPosts":true,"notifyChat":true,"noticeKeepHours":6})"));
    EXPECT_EQ(requests("PUT", "/api/groups/g1/domenii"), 0);
    EXPECT_EQ(toast(), "Setările grupului au fost salvate");
}

// The help of the leader's tab and the three titled settings cards.
TEST_F(LeaderSettingsTest, TheTopBarHelpsAndTheSettingsSitInTitledCards) {
    auto* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* help = page->findChild<DocInfoButton*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), "Setări lider de grup");
    QStringList shown;
    for (QWidget* view : help->views()) {
        for (QLabel* l : view->findChildren<QLabel*>("help-section-title"))
            shown << l->text();
        // findChildren looks at descendants and leaves out the widget itself, so a view that is
        // the title label needs its own check.
        if (view->objectName() == "help-section-title") shown << static_cast<QLabel*>(view)->text();
        // The views handed out by the help button are released here by the caller.
        delete view;
    }
    EXPECT_EQ(shown, QStringList{"Setări lider de grup"});
    QStringList titles;
    for (SettingsSection* s : page->findChildren<SettingsSection*>())
        titles << s->findChild<QLabel*>("settings-section-title")->text();
    EXPECT_EQ(titles,
              (QStringList{"Notificările grupului", "Membrii noi", "Domeniile de activitate"}));
}

TEST_F(LeaderSettingsTest, AStoredValueOutsideTheChoicesIsShownAsItIs) {
    // Three hours is not one of the regular choices. The page must show it without treating the
    // form as changed, and may replace it with a regular value later.
    group()["noticeKeepHours"] = 3;
    openPage();
    EXPECT_EQ(child<QComboBox>("leader-notice-keep")->currentText(), "3 ore");
    EXPECT_FALSE(saveOffered());
    pickKeep(2);
    ASSERT_TRUE(saveOffered());
    child<QAbstractButton>("leader-save")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/groups/g1/notify") == 1; }));
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/notify")->json()["noticeKeepHours"], 2);
}

TEST_F(LeaderSettingsTest, AdmissionIsFixedInAPrimaryOrLockedGroup) {
    struct Case {
        const char* name;
        const char* tier;
        bool locked;
        bool enabled;
        const char* shown;
    };
    // The stored admission is "leader" in all the cases. A primary group shows the vote
    // regardless, while a locked group keeps showing the stored choice and just disables the box.
    const Case cases[] = {
        {"startup", "startup", false, true, "îi acceptă liderul"},
        {"primary", "primary", false, false, "se aleg prin vot"},
        {"locked", "startup", true, false, "îi acceptă liderul"},
    };
    for (const Case& c : cases) {
        group()["tier"] = c.tier;
        group()["admission"] = "leader";
        group()["admissionLocked"] = c.locked;
        openPage();
        EXPECT_EQ(child<QComboBox>("leader-admission")->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(child<QComboBox>("leader-admission")->currentText(), c.shown) << c.name;
        // Removes the page so that the next case opens a new one, which loads the changed group.
        router->pop();
        settle();
    }
}

TEST_F(LeaderSettingsTest, DomainsOnlyAreSavedAndRepeatsRefused) {
    openPage();
    EXPECT_NE(child("leader-dom-none"), nullptr);
    picked = DomCod{"10", "10", "Industria alimentară"};
    child<QAbstractButton>("leader-dom-add")->click();
    ASSERT_TRUE(waitUntil([&] { return child("leader-dom-10") != nullptr; }));
    // The picker still returns domain 10, so this click tries to add a code the list already has.
    // The toast names the code and the list stays at one entry.
    child<QAbstractButton>("leader-dom-add")->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == "Grupul are deja domeniul 10"; }));
    EXPECT_EQ(qobject_cast<LeaderSettingsPage*>(router->topScreen())->domains().size(), 1u);
    child<QAbstractButton>("leader-save")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/groups/g1/domenii") == 1; }));
    // The request carries bare codes, without the labels and names the page shows.
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/domenii")->json(),
              Json::parse(R"({"coduri":["10"]})"));
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/home"; }));
    EXPECT_EQ(requests("PUT", "/api/groups/g1/notify"), 0);
}

TEST_F(LeaderSettingsTest, RemovingAndAddingBackIsNoChange) {
    group()["domenii"] =
        Json::array({{{"cod", "01"}, {"eticheta", "01"}, {"nume", "Agricultură"}},
                     {{"cod", "10"}, {"eticheta", "10"}, {"nume", "Industria alimentară"}}});
    openPage();
    child<QAbstractButton>("leader-dom-remove-01")->click();
    settle();
    EXPECT_TRUE(saveOffered());
    // Removing 01 leaves {10}; adding it back gives the stored set {01, 10} again, wherever 01
    // lands in the list. Since order does not count, there is nothing to save.
    picked = DomCod{"01", "01", "Agricultură"};
    child<QAbstractButton>("leader-dom-add")->click();
    ASSERT_TRUE(waitUntil([&] { return child("leader-dom-01") != nullptr; }));
    EXPECT_FALSE(saveOffered());
}

} // namespace
