/*
 * Drives the screen layout picker in a joined call, both through its model and through real clicks
 * on the sheet. Stage messages go straight into the session, a fresh ScreenPickerModel is read
 * from it, and the tests compare the offered cards, the shown tiles and the chosen layout. Order
 * matters throughout: join() has to come before present(), and present() before the picker is
 * opened or queried. The layout table outlives a single session, so a test that swaps it loads the
 * default one again at its end.
 */
#include "features/live/screens/layout_picker.h"
#include "features/live/screens/layout_thumb.h"
#include "features/live/screens/screen_layout_picker.h"
#include "live_room_fixture.h"
#include "ui/kit/sheet.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

using Ids = QList<qint64>;
// The shared screen is a tile with an id of its own, so it sits in the same ordered lists as user
// ids.
constexpr qint64 kScreen = StagePerson::kScreenId;

// A call of the room (the creator 100 "Dan") in which someone presents;
// speakers 3 ("cezar") and, with this user, "Ana".
class ScreenLayoutPickerTest : public LiveRoomFixture {
protected:
    void SetUp() override {
        LiveRoomFixture::SetUp();
        // The window must really be shown: find() skips invisible widgets, and a child counts as
        // visible only when its ancestors are.
        window.resize(600, 900);
        window.show();
    }
    void TearDown() override {
        // Sheets go first and get 10 to settle, because the picker was handed a reference to the
        // session that the base TearDown destroys.
        for (auto* sheet : Sheet::openOver(&window))
            sheet->dismiss();
        settle(10);
        LiveRoomFixture::TearDown();
    }
    // Who is on stage and who presents (a user id, or the creator's 100).
    void present(qint64 presenter, bool meOnStage, bool cezar) {
        // Dan is not listed as a speaker; he comes from the creator fields that join() sets. With
        // both flags false the list is an empty array, not null.
        Json list = Json::array();
        if (meOnStage) list.push_back({{"userId", me->id}, {"name", "Ana"}, {"slot", 0}});
        if (cezar) list.push_back({{"userId", 3}, {"name", "cezar"}, {"slot", 1}});
        run(live->handle(Json{{"type", "stage"},
                              {"speakers", list},
                              {"screen", {{"userId", presenter}, {"name", "x"}, {"slot", 0}}}}));
    }
    QStringList labels() const {
        // Built from a new model on each call, since a model taken before a stage message or a
        // choice would show the earlier state.
        QStringList out;
        for (const auto& q : ScreenPickerModel::of(*live).quick)
            out << q.label;
        return out;
    }
    Ids shown() const { return ScreenPickerModel::of(*live).shownIds(); }
    void open() {
        // The task is kept in a member so the coroutine outlives this function while the test
        // clicks through the sheet.
        task.emplace(showScreenLayoutPicker(&window, *live));
        ASSERT_TRUE(waitUntil([&] { return isOpen(); }));
        settle(10);
    }
    bool isOpen() const { return !Sheet::openOver(&window).isEmpty(); }
    template <class T = QWidget> T* find(const QString& name) const {
        for (auto* sheet : Sheet::openOver(&window))
            for (auto* w : sheet->findChildren<T*>(name))
                if (w->isVisible()) return w;
        return nullptr;
    }
    void click(const QString& name) {
        auto* w = find(name);
        // A fatal assertion leaves only this helper, so a missing widget is reported without a
        // null dereference and the calling test goes on.
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle(5);
    }

    QWidget window;
    std::optional<QCoro::Task<>> task;
};

TEST_F(ScreenLayoutPickerTest, TheReadyMadeChoicesFollowWhoPresentsAndWhoIsThere) {
    struct Row {
        const char* name;
        bool mine;      // this user presents
        bool meOnStage; // this user is among the people
        bool cezar;     // a third tile
        QStringList labels;
    };
    // "Toți" is expected from three tiles up. In the second row the screen, this user and Dan make
    // three; in the third the screen and Dan make two, so it is absent; cezar in the fourth brings
    // it back.
    const std::vector<Row> rows{
        {"this user presents, with another person",
         true,
         true,
         true,
         {"Numai documentul", "Numai eu", "Documentul + eu", "Eu + documentul",
          QString::fromUtf8("Toți")}},
        {"this user presents, alone with the host",
         true,
         true,
         false,
         {"Numai documentul", "Numai eu", "Documentul + eu", "Eu + documentul",
          QString::fromUtf8("Toți")}},
        {"someone else presents; the host is the creator",
         false,
         false,
         false,
         {"Numai documentul", QString::fromUtf8("Numai Gazda · Dan"), "Documentul + gazda",
          "Gazda + documentul"}},
        {"a third tile brings everyone",
         false,
         false,
         true,
         {"Numai documentul", QString::fromUtf8("Numai Gazda · Dan"), "Documentul + gazda",
          "Gazda + documentul", QString::fromUtf8("Toți")}},
    };
    // One session serves all the rows, so each stage message must also replace the people and
    // presenter of the row before.
    join(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        present(row.mine ? me->id : 100, row.meOnStage, row.cezar);
        EXPECT_EQ(labels(), row.labels);
        const auto m = ScreenPickerModel::of(*live);
        ASSERT_FALSE(m.everyone.isEmpty());
        EXPECT_EQ(m.everyone.first().id, kScreen);
        EXPECT_EQ(m.colorOf(kScreen), QColor::fromRgba(LayoutPickerBody::kPalette[0]));
        if (row.meOnStage) {
            EXPECT_EQ(m.everyone[1].id, me->id) << "this user right after the screen";
            EXPECT_EQ(m.nameOf(me->id), "Eu");
        }
        EXPECT_EQ(m.nameOf(100), QString::fromUtf8("Gazda · Dan"));
    }
}

TEST_F(ScreenLayoutPickerTest, ChoicesTogglesAndTheDefaultChangeOnlyThisDevice) {
    join(true);
    present(100, false, true);
    EXPECT_EQ(shown(), (Ids{kScreen}));
    // Drops what joining sent, so the check at the end sees only traffic caused by the picker's
    // changes.
    platform.server.clearReceived();
    auto m = ScreenPickerModel::of(*live);
    // "Documentul + gazda": the screen large, the host small.
    screen_view::choose(*live, m.quick[2].order, m.quick[2].layoutId);
    m = ScreenPickerModel::of(*live);
    EXPECT_EQ(shown(), (Ids{kScreen, 100}));
    ASSERT_TRUE(m.layout);
    EXPECT_EQ(m.layout->id, "n2-pip");
    EXPECT_TRUE(m.selected(m.quick[2]));
    // Card 3 holds the same two tiles in reverse order, so selection depends on seating order and
    // not just on who is shown.
    EXPECT_FALSE(m.selected(m.quick[3]));
    // The same seating in another two-person layout stays selected.
    const auto pairs = StageLayouts::forCount(2);
    const auto other =
        std::find_if(pairs.begin(), pairs.end(), [](const auto& l) { return l.id != "n2-pip"; });
    ASSERT_NE(other, pairs.end());
    screen_view::choose(*live, {kScreen, 100}, other->id);
    m = ScreenPickerModel::of(*live);
    EXPECT_EQ(m.layout->id, other->id);
    EXPECT_TRUE(m.selected(m.quick[2]));

    // Hiding tiles one by one: the default layout for each count, the last stays.
    screen_view::toggle(*live, 3);
    // A tile that was hidden joins at the end: {screen, 100} becomes {screen, 100, 3}.
    EXPECT_EQ(shown(), (Ids{kScreen, 100, 3}));
    EXPECT_EQ(ScreenPickerModel::of(*live).layout, StageLayouts::pick(std::nullopt, 3));
    screen_view::toggle(*live, 100);
    screen_view::toggle(*live, kScreen);
    EXPECT_EQ(shown(), (Ids{3}));
    screen_view::toggle(*live, 3);
    EXPECT_EQ(shown(), (Ids{3})) << "the last shown tile cannot be hidden";

    // Back to the start: the screen alone, as it is someone else's.
    live->setScreenView([&] {
        // Changes a copy of the current view and puts it back, so only the full flag differs and
        // reset() has something to clear.
        ScreenView v = live->screenView();
        v.full = true;
        return v;
    }());
    screen_view::reset(*live);
    EXPECT_EQ(shown(), (Ids{kScreen}));
    EXPECT_FALSE(live->screenView().full);
    // Leaves time for a late message to arrive; without the wait, an empty list would prove
    // little.
    settle(30);
    EXPECT_TRUE(platform.server.receivedOfType("stageLayout").isEmpty()) << "nothing is sent";
}

TEST_F(ScreenLayoutPickerTest, WithoutAPictureInPictureLayoutTwoTilesTakeTheFirstPair) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("layouts.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version":1,"layouts":[
        {"id":"n1-full","n":1,"name":"Unu","cells":[{"x":0,"y":0,"w":1,"h":1}]},
        {"id":"n2-rows","n":2,"name":"Rânduri","cells":[{"x":0,"y":0,"w":1,"h":0.5},
                                                    {"x":0,"y":0.5,"w":1,"h":0.5}]}]})");
    // Closing flushes the buffered text to disk before load() reads the file by name.
    f.close();
    StageLayouts::clear();
    run(StageLayouts::load(f.fileName()));
    ASSERT_FALSE(StageLayouts::byId(QStringLiteral("n2-pip")));
    join(true);
    present(100, false, false);
    const auto m = ScreenPickerModel::of(*live);
    // Card 3 is the host first and the screen second, hence the order {100, kScreen} below. Its
    // seating must survive even though the layout falls back to "n2-rows", the only pair in the
    // table.
    screen_view::choose(*live, m.quick[3].order, m.quick[3].layoutId);
    const auto now = ScreenPickerModel::of(*live);
    ASSERT_TRUE(now.layout);
    EXPECT_EQ(now.layout->id, StageLayouts::forCount(2).first().id);
    EXPECT_EQ(now.shownIds(), (Ids{100, kScreen}));
    // Puts the default layouts back, as the table is static and would otherwise keep this
    // two-entry set.
    StageLayouts::clear();
    run(StageLayouts::load());
}

TEST_F(ScreenLayoutPickerTest, CardsAndSeatingsCloseTheSheetLegendAndShapesDoNot) {
    join(true);
    present(me->id, true, true);
    // Shows the controls beforehand, so finding them hidden after a choice means something.
    live->toggleBar();
    ASSERT_TRUE(live->showControls());
    open();
    // Cards are numbered from 0, so the five choices end at screen-quick-4.
    EXPECT_TRUE(find("screen-quick-4"));
    EXPECT_FALSE(find("screen-quick-5"));
    // Shown by default: the own screen with this user.
    EXPECT_EQ(shown(), (Ids{kScreen, me->id}));

    // A legend item keeps the sheet open; the screen alone has no body.
    click("screen-show-" + QString::number(me->id));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(shown(), (Ids{kScreen}));
    auto pickers = Sheet::openOver(&window).first()->findChildren<ScreenLayoutPicker*>();
    ASSERT_EQ(pickers.size(), 1);
    EXPECT_FALSE(pickers.first()->body()->isVisible());
    click("screen-show-screen");
    EXPECT_EQ(shown(), (Ids{kScreen})) << "the last tile stays";
    ASSERT_FALSE(pickers.first()->legend().isEmpty());
    EXPECT_EQ(pickers.first()->legend().first()->objectName(), "screen-show-screen");
    // A refused click must leave the item lit, in step with the tile that is still shown.
    EXPECT_TRUE(pickers.first()->legend().first()->on());

    // "Cum era la început" keeps it open too.
    click("screen-view-default");
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(shown(), (Ids{kScreen, me->id}));
    EXPECT_TRUE(pickers.first()->body()->isVisible());

    // With three tiles a shape keeps it open.
    click("screen-show-3");
    ASSERT_EQ(shown().size(), 3);
    LayoutThumb* shape = nullptr;
    for (auto* t : pickers.first()->body()->findChildren<LayoutThumb*>())
        if (t->isVisible() && t->objectName().startsWith("layout-n3")) shape = t;
    ASSERT_TRUE(shape);
    QTest::mouseClick(shape, Qt::LeftButton, {}, shape->rect().center());
    settle(5);
    EXPECT_TRUE(isOpen());
    // Back to two tiles, since the seating clicked next belongs to the view for pairs.
    click("screen-show-3");
    ASSERT_EQ(shown(), (Ids{kScreen, me->id}));

    // A seating of the pairs view closes it and hides the controls.
    auto* seating = find<LayoutThumb>(QStringLiteral("layout-n2-pip-0"));
    ASSERT_TRUE(seating);
    QTest::mouseClick(seating, Qt::LeftButton, {}, seating->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !isOpen(); }));
    EXPECT_FALSE(live->showControls());

    // A ready-made card closes it as well.
    live->toggleBar();
    task.reset();
    open();
    click("screen-quick-0");
    ASSERT_TRUE(waitUntil([&] { return !isOpen(); }));
    EXPECT_EQ(shown(), (Ids{kScreen}));
    EXPECT_FALSE(live->showControls());
}

TEST_F(ScreenLayoutPickerTest, Screenshot) {
    join(true);
    present(me->id, true, true);
    open();
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    // The folder is created first because save() does not make missing directories and would
    // return false. Only the writing is checked, not the pixels.
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(dir + "/screen_layout_picker.png"));
}

} // namespace
