/*
 * Checks the life of a toast on a hand-driven clock: how long it stays, how it fades, what a
 * second one does to the first, and where it sits. The fixture ties the clock to the window, and
 * toasts are requested from a child button, so host and timers must be found from that child.
 */
#include "manual_timers.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any toast is requested, so that its timers run on the manual clock.
        setTimersOf(&window, &clock);
        window.resize(800, 600);
        button = new QWidget(&window);
        window.show();
    }

    // Counts visible labels only, since a toast that has ended may still be a child of the window
    // for a while.
    QList<QLabel*> shownToasts() const {
        QList<QLabel*> out;
        for (QLabel* l : window.findChildren<QLabel*>(QStringLiteral("toast")))
            if (l->isVisible()) out << l;
        return out;
    }

    // Declared before the window so that it is destroyed after it.
    test::ManualTimers clock;
    QWidget window;
    QWidget* button = nullptr;
};

TEST_F(ToastTest, StaysThreeSecondsThenFadesOutAndGoes) {
    showToast(button, QStringLiteral("Setările tale au fost salvate"));
    ASSERT_EQ(shownToasts().size(), 1);
    EXPECT_EQ(shownToasts().first()->text(), QStringLiteral("Setările tale au fost salvate"));

    clock.advance(2999);
    ASSERT_EQ(shownToasts().size(), 1);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shownToasts().first()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);

    // 2999 + 151 = 3150, which is 150 ms into a fade that starts at 3000 and is over by 3300.
    clock.advance(151); // halfway through the fade
    ASSERT_EQ(shownToasts().size(), 1);
    EXPECT_GT(effect->opacity(), 0.2);
    EXPECT_LT(effect->opacity(), 0.8);

    clock.advance(150);
    EXPECT_TRUE(shownToasts().isEmpty());
    EXPECT_EQ(clock.pending(), 0);
}

TEST_F(ToastTest, ANewToastReplacesTheOneShowing) {
    showToast(button, QStringLiteral("întâi"));
    clock.advance(2000);
    showToast(button, QStringLiteral("apoi"));
    ASSERT_EQ(shownToasts().size(), 1);
    EXPECT_EQ(shownToasts().first()->text(), QStringLiteral("apoi"));
    // The second keeps its own full time.
    clock.advance(2500);
    // The clock is at 4500, past the 3300 at which the first toast would have gone. The second
    // began at 2000 and stays until 5000.
    EXPECT_EQ(shownToasts().size(), 1);
    clock.advance(900);
    EXPECT_TRUE(shownToasts().isEmpty());
}

TEST_F(ToastTest, FloatsAboveTheMainTabs) {
    auto* column = new QVBoxLayout(&window);
    column->addStretch(1);
    auto* nav = new BottomNav(0, 0, &window);
    column->addWidget(nav);
    window.resize(800, 600);
    // Lets the layout place the tabs before the toast is positioned against them.
    QCoreApplication::processEvents();
    showToast(button, QStringLiteral("Gata"));
    ASSERT_EQ(shownToasts().size(), 1);
    EXPECT_LE(shownToasts().first()->geometry().bottom(), nav->geometry().top());
}

TEST(ToastWithoutHost, DoesNothingAndDoesNotFail) {
    showToast(nullptr, QStringLiteral("nimic"));
    QWidget hidden; // never shown: no page to float over
    showToast(&hidden, QStringLiteral("nimic"));
    EXPECT_TRUE(hidden.findChildren<QLabel*>(QStringLiteral("toast")).isEmpty());
}

} // namespace
