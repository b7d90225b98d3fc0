/*
 * Drives the kit's controls as a user would and checks what they show and where they lead.
 * Navigation goes through the shared NavigationHooks object, so the tests put recording functions
 * there and clear them afterwards. Controls are found by object name, which makes those names part
 * of what is tested. Fades run on a ManualTimers clock set on the router, while the keyboard test
 * needs a shown, active window. The last test covers how a widget finds its clock.
 */
#include "core/timers.h"
#include "manual_timers.h"
#include "ui/app_context.h"
#include "ui/kit/big_button.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/chrome_fade.h"
#include "ui/kit/env_badge.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/info_line.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/navigation_hooks.h"
#include "ui/kit/sheet.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/reel_chrome.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Records where the controls ask to go, in place of the router.
class KitNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        NavigationHooks& h = NavigationHooks::instance();
        h.go = [this](const QString& location) { went << location; };
        h.back = [this](QWidget* from) { backFrom = from; };
        h.signedInReady = [this] { return ready; };
    }
    // The hooks outlive the fixture and their lambdas hold `this`, so leaving them set would let a
    // later test call into a destroyed object.
    void TearDown() override {
        NavigationHooks& h = NavigationHooks::instance();
        h.go = nullptr;
        h.back = nullptr;
        h.signedInReady = nullptr;
    }
    void setReady(bool r) {
        // Stored before the signal goes out, because a listener that asks signedInReady() in
        // response must get the new value.
        ready = r;
        emit NavigationHooks::instance().readyChanged();
    }
    template <typename W> static W* key(QWidget& root, const char* name) {
        // Looks through all descendants and gives null when none has both the type and the name,
        // so callers check the result before using it or expect the null itself.
        return root.findChild<W*>(QString::fromUtf8(name));
    }

    QStringList went;
    QWidget* backFrom = nullptr;
    bool ready = true;
};

TEST_F(KitNavigation, BottomNavTabsGoToTheirLocationsAndOnlyInboxCarriesTheBadge) {
    BottomNav nav(2, 250);
    const QStringList keys{"nav-home", "nav-grupuri", "nav-postări", "nav-inbox", "nav-profile"};
    for (const QString& k : keys) {
        auto* tab = nav.findChild<QAbstractButton*>(k);
        ASSERT_NE(tab, nullptr) << k.toStdString();
        tab->click();
    }
    // The clicks ran in the order of the keys, so each location also has to match its own tab. The
    // object names and the locations differ: nav-grupuri leads to /groups.
    EXPECT_EQ(went, (QStringList{"/home", "/groups", "/feed", "/inbox", "/profile"}));

    const QList<QLabel*> badges = nav.findChildren<QLabel*>(QStringLiteral("nav-badge"));
    ASSERT_EQ(badges.size(), 1);
    // The count is shown in full, not shortened to something like 99+.
    EXPECT_EQ(badges.first()->text(), QStringLiteral("250"));
    EXPECT_EQ(badges.first()->parentWidget()->objectName(), QStringLiteral("nav-inbox"));

    nav.setUnread(0);
    // findChildren() returns hidden children too, so the badge has to be gone at once; hiding it
    // or leaving it to a later deletion would fail here.
    EXPECT_TRUE(nav.findChildren<QLabel*>(QStringLiteral("nav-badge")).isEmpty());
    BottomNav none(0, 0);
    EXPECT_TRUE(none.findChildren<QLabel*>(QStringLiteral("nav-badge")).isEmpty());
}

TEST_F(KitNavigation, TopBarHomeAndGroupButtonsFollowTheUsersReadiness) {
    setReady(false); // e.g. the e-mail address is still to be confirmed
    TopBar bar(
        {.title = QStringLiteral("Grup"), .showHome = true, .groupId = QStringLiteral("g/1")});
    auto* home = key<QToolButton>(bar, "top-home");
    auto* group = key<QToolButton>(bar, "top-group");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(group, nullptr);
    // The bar itself is never shown, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the button would appear once the bar does.
    EXPECT_FALSE(home->isVisibleTo(&bar));
    EXPECT_FALSE(group->isVisibleTo(&bar));

    setReady(true); // the bar follows without being rebuilt
    EXPECT_TRUE(home->isVisibleTo(&bar));
    EXPECT_TRUE(group->isVisibleTo(&bar));
    EXPECT_EQ(home->toolTip(), QStringLiteral("Acasă"));
    EXPECT_EQ(group->toolTip(), QStringLiteral("Grup"));

    home->click();
    group->click();
    // The group id travels as one path segment.
    EXPECT_EQ(went, (QStringList{"/home", "/groups/g%2F1"}));
}

TEST_F(KitNavigation, TopBarBackRunsItsActionElseTheShellsBackHandling) {
    TopBar plain({.title = QStringLiteral("Pagina")});
    auto* back = key<QToolButton>(plain, "back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Înapoi"));
    back->click();
    // The hook receives the bar that was pressed, which tells the shell where the request came
    // from.
    EXPECT_EQ(backFrom, &plain);

    int ran = 0;
    backFrom = nullptr;
    TopBar own({.title = QStringLiteral("Pagina"), .onBack = [&] { ++ran; }});
    key<QToolButton>(own, "back")->click();
    EXPECT_EQ(ran, 1);
    // An action of its own replaces the shell's handling; the two must not both run.
    EXPECT_EQ(backFrom, nullptr);

    TopBar none({.title = QStringLiteral("Pagina"), .showBack = false});
    EXPECT_EQ(key<QToolButton>(none, "back"), nullptr);
    // The home button is absent as well, since showHome was not asked for. Here the buttons do not
    // exist at all, unlike the hidden ones of a user who is not ready.
    EXPECT_EQ(key<QToolButton>(none, "top-home"), nullptr);
}

// Uses no fixture on purpose of the case: the back hook must be empty here, which KitNavigation's
// TearDown leaves it, and the bar then falls back to go with /home.
TEST(TopBarBackWithoutRouter, GoesHome) {
    QStringList went;
    NavigationHooks::instance().go = [&](const QString& l) { went << l; };
    TopBar bar({.title = QStringLiteral("Prima pagină")});
    bar.findChild<QToolButton*>(QStringLiteral("back"))->click();
    EXPECT_EQ(went, QStringList{"/home"});
    // The hook refers to the local list, so it has to be cleared before the function returns. The
    // check above is an EXPECT and not an ASSERT, so a failure still reaches this line.
    NavigationHooks::instance().go = nullptr;
}

TEST(TopBarTitle, IsCutWithAnEllipsisAndTapsRunTheAction) {
    int taps = 0;
    TopBar bar(
        {.title = QStringLiteral("Un titlu foarte lung care nu încape pe rândul barei de sus"),
         .onTitleTap = [&] { ++taps; }});
    bar.resize(260, TopBar::barHeight);
    bar.show();
    // The layout has to give the title its place first, because the click below lands on the
    // centre of that widget.
    QCoreApplication::processEvents();
    QWidget* title = bar.findChild<QWidget*>(QStringLiteral("top-title"));
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // title() returns the whole text, however little of it fits into 260 pixels.
    EXPECT_EQ(bar.title(),
              QStringLiteral("Un titlu foarte lung care nu încape pe rândul barei de sus"));
}

TEST(BigButtonState, BusyOrWithoutActionCannotBePressed) {
    int pressed = 0;
    BigButton busy(
        {.label = QStringLiteral("Salvează"), .onPressed = [&] { ++pressed; }, .busy = true});
    EXPECT_FALSE(busy.isEnabled());
    EXPECT_TRUE(busy.text().isEmpty()); // the ring stands in for the label
    // click() does nothing on a disabled button, so the action must stay at 0 runs until
    // setBusy(false) enables it.
    busy.click();
    EXPECT_EQ(pressed, 0);

    busy.setBusy(false);
    EXPECT_TRUE(busy.isEnabled());
    EXPECT_EQ(busy.text(), QStringLiteral("Salvează"));
    busy.click();
    EXPECT_EQ(pressed, 1);

    BigButton idle({.label = QStringLiteral("Trimite")});
    // Without onPressed there is nothing to run, so the button is disabled though it is not busy.
    EXPECT_FALSE(idle.isEnabled());
    BigButton keyed({.label = QStringLiteral("Ies"), .height = 52, .key = QStringLiteral("leave")});
    EXPECT_EQ(keyed.objectName(), QStringLiteral("leave"));
    EXPECT_EQ(keyed.height(), 52);
}

TEST(InfoCardSubtitle, IsShownOnlyWhenNotEmpty) {
    InfoCard bare({.title = QStringLiteral("Calendar")});
    // No label is made for a missing subtitle, so code using subtitleLabel() has to expect null.
    EXPECT_EQ(bare.subtitleLabel(), nullptr);
    InfoCard full({.title = QStringLiteral("Calendar"), .subtitle = QStringLiteral("Programări")});
    ASSERT_NE(full.subtitleLabel(), nullptr);
    EXPECT_EQ(full.subtitleLabel()->text(), QStringLiteral("Programări"));
}

TEST(InfoButtonPress, OpensTheExplanationWithFreshViews) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    int made = 0;
    auto* info =
        new InfoButton(QStringLiteral("Cum se numără"), {[&]() -> QWidget* {
                           ++made;
                           return new InfoLine(QStringLiteral("Vot"), QStringLiteral("pe grup"));
                       }},
                       &window);
    EXPECT_EQ(info->toolTip(), QStringLiteral("Explicații: Cum se numără"));
    // The second round shows that the views are built anew for each opening: the first sheet took
    // its line with it, and the factory has to run again.
    for (int round = 1; round <= 2; ++round) {
        info->click();
        const QList<Sheet*> open = Sheet::openOver(&window);
        ASSERT_EQ(open.size(), 1);
        auto* line = open.first()->findChild<InfoLine*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->accessibleName(), QStringLiteral("Vot: pe grup"));
        open.first()->dismiss();
        QCoreApplication::processEvents();
        // Processing events may leave objects marked with deleteLater() alive when no event loop
        // is running. Sending these events by hand removes the dismissed sheet before the next
        // round counts the open ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(made, 2);
}

TEST(EnvBadgeLook, ShowsTheEnvironmentAndNothingInProduction) {
    struct Row {
        AppEnv env;
        const char* text;
        QRgb color;
    };
    // Colours are written as 0xAARRGGBB, so 0xFFE08A00 is opaque with red 224, green 138 and blue
    // 0. TEST and UAT share one colour and differ only in their text.
    const Row rows[] = {{AppEnv::dev, "DEV", 0xFFE08A00},
                        {AppEnv::test, "TEST", 0xFF2F6FED},
                        {AppEnv::uat, "UAT", 0xFF2F6FED}};
    for (const Row& r : rows) {
        EnvBadge badge(r.env);
        EXPECT_EQ(badge.objectName(), QStringLiteral("env-badge"));
        EXPECT_EQ(badge.text(), QString::fromUtf8(r.text));
        EXPECT_EQ(EnvBadge::colorFor(r.env), r.color);
        EXPECT_GT(badge.sizeHint().width(), 0);
    }
    EnvBadge prod(AppEnv::prod);
    EXPECT_TRUE(prod.text().isEmpty());
    EXPECT_TRUE(prod.isHidden());
    // A maximum size of zero keeps the badge from taking room even if something shows it.
    EXPECT_EQ(prod.maximumSize(), QSize(0, 0));
}

TEST(ChromeFadeFollow, FadesOutWithItsRoutersChromeAndLetsTapsThrough) {
    // Declared before the router so that it is destroyed after it; the router's timers refer to
    // this clock.
    test::ManualTimers clock;
    AppContext context;
    Router router(context);
    // Set before attach(), so that the chrome's hiding is timed by the manual clock and not by
    // real time.
    setTimersOf(&router, &clock);
    ReelChrome& chrome = router.reelChrome();
    chrome.attach();
    clock.advance(ReelChrome::hideMs); // the chrome hides itself

    // Built before it is placed: outside every router it follows nothing.
    auto* fade = new ChromeFade(new QLabel(QStringLiteral("controale")));
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
    EXPECT_FALSE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Placed in the router: it takes the hidden state at once.
    fade->setParent(&router);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));

    chrome.show();
    // Taps are accepted as soon as the chrome returns, while the fade-in has yet to move.
    EXPECT_FALSE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(150);
    // The wide range only asks for a fade under way, so it does not depend on the exact curve.
    // After 300 ms in total it has to be complete.
    EXPECT_GT(fade->opacity(), 0.2);
    EXPECT_LT(fade->opacity(), 0.8);
    clock.advance(150);
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);

    // Together with the 300 ms already spent since show(), this reaches hideMs as long as fadeMs
    // is at most 300. A longer fade would need longer steps above. Taps pass through from the
    // start of the fade-out, not from its end.
    clock.advance(ReelChrome::hideMs - ChromeFade::fadeMs);
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(ChromeFade::fadeMs);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);

    // Taken out of the router, it no longer follows its chrome.
    fade->setParent(nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
    chrome.show();
    // Long enough for the chrome to hide and a fade to finish, so a widget still following it
    // would end at 0.
    clock.advance(ReelChrome::hideMs + ChromeFade::fadeMs);
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
    // With its parent removed, no other object deletes it.
    delete fade;
}

} // namespace

// Every focusable control of the kit shows where the keyboard is and presses on Enter.
TEST_F(KitNavigation, KeyboardFocusIsVisibleAndEnterPresses) {
    applyTheme(*qApp);
    // One kind of control: make() builds it inside host and has it add one to presses when
    // activated. The count is taken by reference and has to live as long as the button can be
    // pressed.
    struct Row {
        const char* name;
        std::function<QAbstractButton*(QWidget& host, int& presses)> make;
    };
    const std::vector<Row> rows{
        {"big button",
         [](QWidget& host, int& presses) {
             return new BigButton({.label = "Intră", .onPressed = [&presses] { ++presses; }},
                                  &host);
         }},
        {"outlined big button",
         [](QWidget& host, int& presses) {
             return new BigButton(
                 {.label = "Înapoi", .onPressed = [&presses] { ++presses; }, .outlined = true},
                 &host);
         }},
        {"small action (Ieșire)",
         [](QWidget& host, int& presses) {
             return new SmallAction({.label = "Ieșire", .onTap = [&presses] { ++presses; }}, &host);
         }},
        {"filled small action",
         [](QWidget& host, int& presses) {
             return new SmallAction(
                 {.label = "Da", .onTap = [&presses] { ++presses; }, .filled = true}, &host);
         }},
        {"bottom tab",
         [](QWidget& host, int& presses) -> QAbstractButton* {
             auto* nav = new BottomNav(0, 0, &host);
             auto* tab = nav->findChild<QAbstractButton*>("nav-grupuri");
             // Added beside the bar's own handling, which still calls the go hook; the fixture's
             // recorder receives that call.
             QObject::connect(tab, &QAbstractButton::clicked, [&presses] { ++presses; });
             return tab;
         }},
        {"icon button",
         [](QWidget& host, int& presses) -> QAbstractButton* {
             auto* b = new IconButton("icon", "Meniu", Icons::menu(Qt::black), &host);
             QObject::connect(b, &QAbstractButton::clicked, [&presses] { ++presses; });
             return b;
         }},
        {"explanation button",
         [](QWidget& host, int& presses) -> QAbstractButton* {
             auto* b = new InfoButton("Titlu", {}, &host);
             // Pressed it opens its sheet; the count is enough here.
             QObject::connect(b, &QAbstractButton::pressed, [&presses] { ++presses; });
             return b;
         }},
    };
    for (const auto& row : rows) {
        QWidget host;
        host.resize(420, 200);
        auto* layout = new QVBoxLayout(&host);
        int presses = 0;
        QAbstractButton* button = row.make(host, presses);
        // Adding a widget to the layout makes it a child of host. For the tab its parent is added
        // instead, since moving the tab alone would tear it out of its bar.
        layout->addWidget(button->parentWidget() == &host ? button : button->parentWidget());
        host.show();
        QApplication::setActiveWindow(&host);
        // A widget has keyboard focus only while its window is active, so the focus checks below
        // would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host)) << row.name;
        const QImage before = button->grab().toImage();
        // Normally the Tab key sets this on the window. Focus given from code does not, and styles
        // may draw the focus mark only when it is set.
        host.setAttribute(Qt::WA_KeyboardFocusChange);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << row.name;
        // Compares whole pictures, so any visible change counts as a focus mark, whatever its
        // shape.
        EXPECT_NE(button->grab().toImage(), before) << row.name << ": no visible focus";

        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(presses, 1) << row.name;
        // Enter may have opened a dialog, as the explanation button does. It is closed here so
        // that it does not stand in the way of the next row's window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &host && w->isVisible() && w->isWindow() && w->inherits("QDialog")) w->close();
    }
}

TEST(WidgetTimers, TheNearestClockSetAboveAWidgetCountsElseTheSystemOne) {
    test::ManualTimers outer;
    test::ManualTimers inner;
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    QWidget loose;
    // No widget on the way up has a clock yet, so the search ends at the system one.
    EXPECT_EQ(&timersOf(leaf), &Timers::system());
    setTimersOf(&root, &outer);
    EXPECT_EQ(&timersOf(leaf), &outer);
    setTimersOf(middle, &inner);
    EXPECT_EQ(&timersOf(leaf), &inner);
    // The search goes upwards only: the clock set on middle serves leaf but leaves root with its
    // own.
    EXPECT_EQ(&timersOf(&root), &outer);
    setTimersOf(middle, nullptr);
    // Null removes the setting instead of standing for a clock, so the search passes middle again
    // and reaches root.
    EXPECT_EQ(&timersOf(leaf), &outer);
    EXPECT_EQ(&timersOf(&loose), &Timers::system());
}
