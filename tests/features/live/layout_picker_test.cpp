/*
 * Opens the stage layout sheet over a plain window on a joined live session, clicks its parts by
 * object name, and reads the outcome from the session and from the sheet's own texts. What a click
 * does depends on the number of people: one has nothing to arrange, two take a complete seating
 * that closes the sheet, and three choose a shape and then swap seats in two steps. The stage is
 * normally filled before the sheet opens; one test changes it afterwards through the fake server,
 * so that the open sheet has to follow.
 */
#include "features/live/screens/layout_picker.h"
#include "features/live/screens/layout_thumb.h"
#include "features/live/screens/stage_grid.h"
#include "live_room_fixture.h"
#include "ui/kit/sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakeRtcStack;

namespace {

using Ids = QList<qint64>;

// A call fed by the live room: the creator 100 ("Dan"), this user ("ana") on
// stage when asked, and speakers 3 ("cezar") and 4 ("Dora").
class LayoutPickerTest : public LiveRoomFixture {
protected:
    void SetUp() override {
        LiveRoomFixture::SetUp();
        join(true);
        window.resize(600, 900);
        window.show();
    }
    void TearDown() override {
        // Closing the sheets lets the picker's pending task finish while the session it refers to
        // still exists; settle() gives it time to do so.
        for (auto* sheet : Sheet::openOver(&window))
            sheet->dismiss();
        settle(10);
        LiveRoomFixture::TearDown();
    }
    // Through the live room when the picker is open, so the session notifies.
    void stage(int others, bool meOnStage = true, bool viaRoom = false) {
        // The creator is not in this list but counts as a person on the screen: stage(0) makes two
        // people, stage(1) three and stage(2) four.
        Json list = Json::array();
        if (meOnStage) list.push_back({{"userId", me->id}, {"name", "Ana"}, {"slot", 0}});
        const std::vector<Json> all{{{"userId", 3}, {"name", "cezar"}, {"slot", 1}},
                                    {{"userId", 4}, {"name", "Dora"}, {"slot", 2}}};
        // others may be 0, 1 or 2, as the array above holds two speakers.
        for (int i = 0; i < others; ++i)
            list.push_back(all[i]);
        const Json message{{"type", "stage"}, {"speakers", list}};
        if (!viaRoom) return run(live->handle(message));
        ASSERT_TRUE(platform.live.sendTo("n1", message));
        // Compared with the list that was sent, so the creator is left out: for stage(2) this
        // waits for 3 entries, not 4.
        ASSERT_TRUE(waitUntil([&] { return live->stage().size() == qsizetype(list.size()); }));
        settle(5);
    }
    // Opens the picker; the task stays with the fixture until the sheet closes.
    void open() {
        task.emplace(showLayoutPicker(&window, *live));
        ASSERT_TRUE(waitUntil([&] { return !Sheet::openOver(&window).isEmpty(); }));
        settle(10);
    }
    bool isOpen() const { return !Sheet::openOver(&window).isEmpty(); }
    // Skips widgets that exist but are hidden, so a null result means that the user sees no such
    // part.
    template <class T> T* find(const QString& name) const {
        for (auto* sheet : Sheet::openOver(&window))
            for (auto* w : sheet->findChildren<T*>(name))
                if (w->isVisible()) return w;
        return nullptr;
    }
    QString text(const char* name) const {
        auto* l = find<QLabel>(QString::fromLatin1(name));
        // A missing label gives a readable mismatch instead of a null access.
        return l ? l->text() : QStringLiteral("(none)");
    }
    void click(const QString& name) {
        auto* w = find<QWidget>(name);
        ASSERT_TRUE(w) << name.toStdString();
        // Sends a real mouse click to the widget's centre, so a part that does not react to the
        // mouse stays inert here too.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle(5);
    }
    // Clicks seat c of the large thumbnail.
    void clickSeat(int c) {
        auto* places = find<LayoutThumb>(QStringLiteral("layout-places"));
        ASSERT_TRUE(places);
        QTest::mouseClick(places, Qt::LeftButton, {}, places->cellRect(c).center().toPoint());
        settle(5);
    }
    // The seating as the session's facts yield it: the position in the list is the seat, which
    // lets the tests use indexOf() as a seat number.
    Ids order() const {
        Ids ids;
        for (const auto& p : stagePeople(stageFactsOf(*live)))
            ids.push_back(p.id);
        return ids;
    }

    QWidget window;
    // Declared after the window, so it is destroyed before the widget that its sheet lies over.
    std::optional<QCoro::Task<>> task;
};

TEST_F(LayoutPickerTest, OnePerson) {
    open();
    EXPECT_EQ(text("layout-header"), "Ecranul: 1 om");
    // The number at the end of a name is the seating. One person can be seated in one way, so each
    // layout has a -0 and no -1.
    for (const auto& l : StageLayouts::forCount(1)) {
        EXPECT_TRUE(find<LayoutThumb>("layout-" + l.id + "-0"));
        EXPECT_FALSE(find<LayoutThumb>("layout-" + l.id + "-1"));
    }
    click("layout-person-100"); // the legend does not react
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(find<QWidget>("layout-corner-topLeft")) << "no picture-in-picture for one";
    click("layout-done");
    EXPECT_FALSE(isOpen());
}

TEST_F(LayoutPickerTest, TwoPeopleTakeASeatingAndClose) {
    stage(0);
    open();
    EXPECT_EQ(text("layout-header"), "Ecranul: 2 oameni");
    // This user listed first: the other person big first.
    auto* first = find<LayoutThumb>("layout-n2-side-0");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->params().order, (Ids{100, me->id}));
    EXPECT_EQ(find<LayoutThumb>("layout-n2-side-1")->params().order, (Ids{me->id, 100}));
    EXPECT_TRUE(find<LayoutThumb>("layout-n2-pip-0")->params().selected) << "the call's default";
    EXPECT_TRUE(find<QWidget>("layout-corner-topLeft"));
    // One click sets both the shape and the order, and with two people that completes the choice.
    click("layout-n2-side-1");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(live->layoutFor(2)->id, "n2-side");
    EXPECT_EQ(order(), (Ids{me->id, 100}));
}

TEST_F(LayoutPickerTest, CornersChangeInPlace) {
    stage(0);
    open();
    click("layout-corner-topLeft");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(live->pipCorner(), PipCorner::topLeft);
    // The mark is checked on two corners, so setting the new one without clearing bottomRight
    // would fail.
    EXPECT_TRUE(find<QWidget>("layout-corner-topLeft")->property("current").toBool());
    EXPECT_FALSE(find<QWidget>("layout-corner-bottomRight")->property("current").toBool());
}

TEST_F(LayoutPickerTest, ThreePeoplePickAndSwap) {
    stage(1); // Dan, Ana (this user), cezar
    open();
    EXPECT_EQ(text("layout-header"), "Ecranul: 3 oameni");
    const Ids before = order();
    const QString hintIdle = text("layout-hint");
    EXPECT_TRUE(hintIdle.startsWith("Apasă pe un om"));

    // A shape keeps the sheet open and the seating.
    const auto shapes = StageLayouts::forCount(3);
    // The next lines use the second shape, so the list must hold at least two.
    ASSERT_GE(shapes.size(), 2);
    click("layout-" + shapes[1].id);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(live->layoutFor(3)->id, shapes[1].id);
    EXPECT_EQ(order(), before);
    EXPECT_TRUE(find<LayoutThumb>("layout-" + shapes[1].id)->params().selected);

    // Pick in the legend, then a seat held by someone else: they swap.
    click("layout-person-3");
    EXPECT_EQ(text("layout-hint"), "Acum apasă pe locul unde vrei să stea cezar.");
    const int seatOfDan = int(before.indexOf(100));
    clickSeat(seatOfDan);
    EXPECT_TRUE(isOpen());
    // The expected order comes from the same helper applied to the order before the click, so the
    // test depends on no particular starting seats.
    const Ids swapped = StageArrange::moved(before, 3, seatOfDan);
    EXPECT_EQ(order(), swapped);
    EXPECT_EQ(text("layout-hint"), hintIdle) << "the pick is cleared";

    // A seat with nobody picked picks its occupant; their own seat unpicks.
    const int mySeat = int(swapped.indexOf(me->id));
    clickSeat(mySeat);
    EXPECT_EQ(text("layout-hint"), "Acum apasă pe locul unde vrei să stea căsuța ta.");
    clickSeat(mySeat);
    EXPECT_EQ(text("layout-hint"), hintIdle);
    EXPECT_EQ(order(), swapped);
}

TEST_F(LayoutPickerTest, TheOpenSheetFollowsTheStage) {
    stage(0);
    open();
    EXPECT_EQ(text("layout-header"), "Ecranul: 2 oameni");
    stage(2, true, true);
    EXPECT_EQ(text("layout-header"), "Ecranul: 4 oameni");
    EXPECT_TRUE(find<LayoutThumb>("layout-places"));
    auto* places = find<LayoutThumb>("layout-places");
    // The user's own seat reads "Eu", cezar's the capital "C", and an id that is not on the stage
    // falls back to "?".
    EXPECT_EQ(places->params().initialOf(me->id), "Eu");
    EXPECT_EQ(places->params().initialOf(3), "C");
    EXPECT_EQ(places->params().initialOf(77), "?");
}

} // namespace

namespace {

TEST_F(LayoutPickerTest, ScreenshotWithThreePeople) {
    stage(1);
    open();
    // A person is picked first, so the picture shows the sheet halfway through a swap.
    click("layout-person-3");
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    // Without the environment variable the picture goes to a folder under the system's temporary
    // directory. The file name is fixed, so a new run replaces the earlier picture.
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("stage-layout-picker-three.png"));
    ASSERT_TRUE(window.grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
