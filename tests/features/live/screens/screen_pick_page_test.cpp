/*
 * Checks the page on which a user picks the screen or window to share: what it lists, how it keeps
 * the list fresh and what it hands back. open() starts the pick task over the router's top screen,
 * and the fake stack supplies the sources. Moving the manual clock triggers further listings, and
 * flush() lets their results reach the widgets. The task ends when a card is tapped or the user
 * goes back, and result() then takes its value.
 */
#include "fake_rtc_stack.h"
#include "features/live/screens/screen_pick_page.h"
#include "manual_timers.h"
#include "router_fixture.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"
#include "ui/router/route_page.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace quorvane;
using namespace quorvane::test;
using rtc::DesktopKind;
using rtc::DesktopSource;

namespace {

// The format has no transparency, so a pixel read back from a card can be compared exactly with
// the colour given here.
QImage solid(QColor colour, QSize size = {640, 360}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ScreenPick : public RouterFixture {
protected:
    // The page opens over an existing screen, so a signed-in user is taken to one first.
    void SetUp() override {
        RouterFixture::SetUp();
        signInWith();
        router->go("/home");
        flush();
    }
    // Opens the page as the live does and lets its first load land.
    ScreenPickPage* open() {
        task.emplace(ScreenPickPage::pick(router->topScreen(), stack, clock));
        flush();
        return qobject_cast<ScreenPickPage*>(router->topScreen());
    }
    // Moves the task out, so it can be called once for each open(). An empty result means that the
    // user went back.
    std::optional<DesktopSource> result() {
        EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
        return run(std::move(*task));
    }
    // Compares the whole recorded call, so it also fixes what is asked for: both kinds, with 320
    // by 180 pictures. A listing with other arguments would not be counted.
    int loads() const {
        return int(std::count_if(stack.calls.begin(), stack.calls.end(), [](const QString& c) {
            return c == "desktopSources screen,window 320x180";
        }));
    }
    QWidget* card(const QString& id) const {
        return router->findChild<QWidget*>("screen-pick-" + id);
    }
    // The cards shown, in reading order.
    QStringList cardIds() const {
        QList<QWidget*> cards;
        for (QWidget* w : router->findChildren<QWidget*>())
            if (w->objectName().startsWith("screen-pick-") && w->parent() &&
                w->parent()->objectName() == "screen-pick-grid" && !w->isHidden())
                cards << w;
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList ids;
        for (QWidget* w : cards)
            ids << w->objectName().mid(QStringLiteral("screen-pick-").size());
        return ids;
    }
    ScreenFrame* frame() const { return router->findChild<ScreenFrame*>(); }

    ManualTimers clock;
    rtc::fake::FakeRtcStack stack;
    // Declared last, so it is destroyed before the stack and the clock handed to it.
    std::optional<QCoro::Task<std::optional<DesktopSource>>> task;
};

TEST_F(ScreenPick, ShowsScreensThenNamedWindowsAndGivesBackTheCardTapped) {
    // The kinds are mixed on purpose: w1, s1, w2, s2, w3 must come out as s1, s2, w1, w3, with the
    // order inside each kind kept.
    stack.desktop = {
        {"w1", "Editor de text", DesktopKind::window, solid(Qt::red)},
        {"s1", "HDMI-1", DesktopKind::screen, solid(Qt::blue)},
        {"w2", "  \t", DesktopKind::window, solid(Qt::green)},
        {"s2", "", DesktopKind::screen, QImage()},
        {"w3", "Foaie", DesktopKind::window, QImage()},
    };
    ScreenPickPage* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(page->sources());
    EXPECT_EQ(frame()->state(), ScreenFrame::State::content);
    // A blank-named window is left out; a screen is kept whatever its name.
    EXPECT_EQ(cardIds(), QStringList({"s1", "s2", "w1", "w3"}));
    EXPECT_FALSE(card("w2"));

    const auto name = [&](const char* id) {
        return QString(static_cast<const QWidget*>(card(id))->toolTip());
    };
    EXPECT_EQ(name("s1"), "Tot ecranul · HDMI-1");
    EXPECT_EQ(name("w1"), "Editor de text");
    // A picture when there is one, else the desktop icon, on the light ground.
    const QImage withPicture = card("s1")->grab().toImage();
    const QImage withIcon = card("s2")->grab().toImage();
    // The centre of the picture is worked out from the width, taking the height as width / 1.3: a
    // card 280 wide is probed at (140, 107).
    const QPoint middle(card("s1")->width() / 2, int(card("s1")->width() / 1.3 / 2));
    EXPECT_EQ(withPicture.pixelColor(middle), QColor(Qt::blue));
    EXPECT_EQ(withIcon.pixelColor(middle), QColor(0xEE, 0xEF, 0xF2));
    EXPECT_LE(card("s1")->width(), 280);

    QTest::mouseClick(card("w3"), Qt::LeftButton);
    const auto chosen = result();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, "w3");
    EXPECT_EQ(chosen->kind, DesktopKind::window);
    // The answer is ready before the page has left the router, so the closing gets its turn first.
    flush();
    EXPECT_FALSE(qobject_cast<ScreenPickPage*>(router->topScreen()));
}

TEST_F(ScreenPick, BackGivesNothingAndStopsTheListing) {
    stack.desktop = {{"s1", "HDMI-1", DesktopKind::screen, solid(Qt::blue)}};
    ASSERT_TRUE(open());
    ASSERT_TRUE(router->backRequest());
    EXPECT_FALSE(result());
    flush();
    // Three periods of 3000 ms pass without a new listing, so the timer must have ended with the
    // page.
    clock.advance(9000);
    EXPECT_EQ(loads(), 1);
}

TEST_F(ScreenPick, ListsEveryThreeSecondsAndFollowsWhatComesAndGoes) {
    stack.desktop = {{"s1", "HDMI-1", DesktopKind::screen, solid(Qt::blue)},
                     {"w1", "Editor", DesktopKind::window, solid(Qt::red)}};
    ASSERT_TRUE(open());
    QWidget* kept = card("s1");
    // One millisecond short of the period, to pin its exact length; the next step of 1 completes
    // it.
    clock.advance(2999);
    EXPECT_EQ(loads(), 1);
    stack.desktop = {{"s1", "HDMI-1", DesktopKind::screen, solid(Qt::green)}};
    clock.advance(1);
    flush();
    EXPECT_EQ(loads(), 2);
    // The window went; the screen's card stays the same card, with its new picture.
    EXPECT_EQ(cardIds(), QStringList({"s1"}));
    // The same widget must be reused, with its picture replaced, and not rebuilt at each listing.
    EXPECT_EQ(card("s1"), kept);
    const QPoint middle(kept->width() / 2, int(kept->width() / 1.3 / 2));
    EXPECT_EQ(kept->grab().toImage().pixelColor(middle), QColor(Qt::green));
    // Two more periods, so 2 + 2 = 4 listings.
    clock.advance(6000);
    EXPECT_EQ(loads(), 4);
}

TEST_F(ScreenPick, AFailedListingShowsItsErrorUntilALaterOneWorks) {
    // Set before the page opens, so its very first listing fails and there is no earlier list to
    // show.
    stack.desktopListFails = true;
    ScreenPickPage* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(frame()->state(), ScreenFrame::State::failure);
    auto* error = router->findChild<QLabel*>("screen-pick-error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "Nu pot citi ecranele: sursele nu se pot lista");

    // The failure did not stop the timer: the next listing, 3000 ms later, clears the error.
    stack.desktopListFails = false;
    stack.desktop = {{"s1", "HDMI-1", DesktopKind::screen, solid(Qt::blue)}};
    clock.advance(3000);
    flush();
    EXPECT_FALSE(page->error());
    EXPECT_EQ(frame()->state(), ScreenFrame::State::content);
    EXPECT_EQ(cardIds(), QStringList({"s1"}));

    // A failure after a good listing shows again, and the list is kept.
    stack.desktopListFails = true;
    clock.advance(3000);
    flush();
    EXPECT_EQ(frame()->state(), ScreenFrame::State::failure);
    ASSERT_TRUE(page->sources());
    // The frame shows the failure while the page still holds the one source of the last good
    // listing.
    EXPECT_EQ(page->sources()->size(), 1);
}

// The stack's source list is left empty. An empty answer counts as content, not as a failure.
TEST_F(ScreenPick, NoSourceAtAllLeavesAnEmptyGrid) {
    ASSERT_TRUE(open());
    EXPECT_EQ(frame()->state(), ScreenFrame::State::content);
    EXPECT_TRUE(cardIds().isEmpty());
}

TEST_F(ScreenPick, Screenshot) {
    QImage desk = solid(QColor(0x2f, 0x6f, 0xed), {1920, 1080});
    // Covers the shapes a card has to cope with: wide, less wide and 4:3 pictures, a long title
    // and a window without a picture.
    stack.desktop = {
        {"s1", "HDMI-1", DesktopKind::screen, desk},
        {"s2", "eDP-1", DesktopKind::screen, solid(QColor(0x22, 0xc5, 0x5e), {1280, 800})},
        {"w1", "Documentul proiectului de buget participativ 2027 — Editor de text",
         DesktopKind::window, solid(QColor(0xee, 0x3d, 0x6c), {800, 600})},
        {"w2", "Terminal", DesktopKind::window, QImage()},
    };
    ASSERT_TRUE(open());
    flush();
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath("quorvane-test-out");
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath("screen-pick-page.png");
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
