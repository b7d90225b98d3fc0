/*
 * Opens sheets over a real window and checks how they end: with the value given to closeSheet,
 * with none when dismissed or when that value has another type, and not at all while a guard
 * refuses. The sheet tests start a task, look up the open sheet through the fixture, drive it with
 * clicks or keys, and run the task last to read its result. This relies on the sheet being open as
 * soon as the task is created. Two tests at the end need no sheet and cover a lone header and the
 * bottom inset.
 */
#include "run_task.h"
#include "ui/kit/info_para.h"
#include "ui/kit/info_sheet.h"
#include "ui/kit/navigation_hooks.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/sheet_safe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quorvane;

namespace {

// Members are public because the Dismissal actions are lambdas outside the class that reach into
// the fixture.
class SheetTest : public ::testing::Test {
public:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        // A child widget reports isVisible() only once its window is shown, so the visibility
        // check on the sheet depends on this.
        window->show();
    }

    // A sheet with a header and a button that closes it with "ales".
    static QWidget* pickerContent() {
        // Built without a parent, so whoever calls this takes ownership.
        auto* w = new QWidget;
        auto* header = new SheetHeader(QStringLiteral("Alege"), nullptr, 16, w);
        header->move(0, 0);
        auto* pick = new QPushButton(QStringLiteral("Alege"), w);
        // The header shows the same text as the button, so tests find the button by object name.
        pick->setObjectName(QStringLiteral("pick"));
        pick->move(0, 60);
        // closeSheet gets the button, a widget inside the content, so the content never needs a
        // pointer to its sheet.
        QObject::connect(pick, &QPushButton::clicked, pick,
                         [pick] { closeSheet(pick, QStringLiteral("ales")); });
        w->setMinimumHeight(120);
        return w;
    }

    // Null for no sheet and also for two or more, so a non-null result proves that exactly one is
    // open.
    Sheet* onlySheet() const {
        const QList<Sheet*> open = Sheet::openOver(window.get());
        return open.size() == 1 ? open.first() : nullptr;
    }

    // Held by pointer so that a test can destroy the window while a sheet is still open on it.
    std::unique_ptr<QWidget> window;
};

TEST_F(SheetTest, CompletesWithTheValueItClosesWith) {
    auto task = showSheet<QString>(window.get(), pickerContent);
    Sheet* sheet = onlySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The panel sits at the bottom of the window, not wider than a sheet.
    EXPECT_EQ(sheet->panel()->geometry().bottom(), window->rect().bottom());
    // The window is 900 wide, so a panel that simply filled it would fail here.
    EXPECT_LE(sheet->panel()->width(), 560);

    // The click comes before the task is run, so the value has to be kept until something waits
    // for it.
    sheet->findChild<QPushButton*>(QStringLiteral("pick"))->click();
    const std::optional<QString> value = test::run(std::move(task));
    EXPECT_EQ(value, QStringLiteral("ales"));
    EXPECT_TRUE(Sheet::openOver(window.get()).isEmpty());
}

struct Dismissal {
    const char* name;
    std::function<void(SheetTest&, Sheet*)> act;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface instead of
// TestWithParam, which would bring in a second Test base.
class SheetDismissal : public SheetTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(SheetDismissal, CompletesWithNone) {
    auto task = showSheet<QString>(window.get(), pickerContent);
    Sheet* sheet = onlySheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet may be gone after this, as when the window is reset, so the pointer is not used
    // again.
    GetParam().act(*this, sheet);
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SheetDismissal,
    ::testing::Values(
        Dismissal{"closeButton",
                  [](SheetTest&, Sheet* s) {
                      s->findChild<QToolButton*>(QStringLiteral("sheet-close"))->click();
                  }},
        Dismissal{"escape", [](SheetTest&, Sheet* s) { QTest::keyClick(s, Qt::Key_Escape); }},
        Dismissal{"clickOnTheDimmedPage",
                  [](SheetTest&, Sheet* s) {
                      // Near the top left corner, away from the panel at the bottom.
                      QTest::mouseClick(s, Qt::LeftButton, {}, {10, 10});
                  }},
        Dismissal{"windowGoes", [](SheetTest& t, Sheet*) { t.window.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, AGuardCanRefuseTheDismissal) {
    bool mayGo = false;
    auto task = showSheet<int>(window.get(), pickerContent);
    Sheet* sheet = onlySheet();
    ASSERT_NE(sheet, nullptr);
    // The guard captures the flag by reference, so setting it to true later changes the answer
    // without installing a new guard.
    sheet->setDismissGuard([&] { return mayGo; });
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->findChild<QToolButton*>(QStringLiteral("sheet-close"))->click();
    // Escape and the close button were both refused, and the same sheet is still the one open.
    EXPECT_EQ(onlySheet(), sheet);
    mayGo = true;
    sheet->findChild<QToolButton*>(QStringLiteral("sheet-close"))->click();
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

TEST_F(SheetTest, AValueOfAnotherTypeReadsAsNone) {
    // The task expects an int while the button closes with a QString. The mismatch ends the task
    // with none instead of throwing.
    auto task = showSheet<int>(window.get(), pickerContent);
    onlySheet()->findChild<QPushButton*>(QStringLiteral("pick"))->click(); // closes with a text
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

TEST_F(SheetTest, InfoSheetShowsTheTitleThenTheViewsAndEndsWhenClosed) {
    bool done = false;
    // The coroutine reads its captures through this lambda object, so it must stay a named local
    // that outlives the task.
    auto run = [&]() -> QCoro::Task<> {
        QList<QWidget*> views{new InfoPara(QStringLiteral("Majoritate simplă"),
                                           QStringLiteral("Trece cu jumătate + 1 din voturi.")),
                              new InfoPara(std::nullopt, QStringLiteral("Fără titlu."))};
        co_await showInfo(window.get(), QStringLiteral("Tipul votului"), views);
        done = true;
    };
    auto task = run();
    Sheet* sheet = onlySheet();
    ASSERT_NE(sheet, nullptr);
    auto* header = sheet->findChild<SheetHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), QStringLiteral("Tipul votului"));
    const QList<InfoPara*> paras = sheet->findChildren<InfoPara*>();
    ASSERT_EQ(paras.size(), 2);
    // Positions are mapped to the sheet because the widgets may have different parents, which
    // makes their own y values incomparable.
    EXPECT_GT(paras[0]->mapTo(sheet, QPoint()).y(), header->mapTo(sheet, QPoint()).y());
    EXPECT_LT(paras[0]->mapTo(sheet, QPoint()).y(), paras[1]->mapTo(sheet, QPoint()).y());
    EXPECT_EQ(paras[1]->titleLabel(), nullptr);
    EXPECT_FALSE(done);
    sheet->dismiss();
    test::run(std::move(task));
    EXPECT_TRUE(done);
}

TEST(SheetHeaderOutsideASheet, AsksTheRouterToPop) {
    QWidget* asked = nullptr;
    // The hook is shared by the whole process and this lambda refers to a local, so it has to be
    // cleared before the test returns.
    NavigationHooks::instance().maybePop = [&](QWidget* from) {
        asked = from;
        return false;
    };
    SheetHeader header(QStringLiteral("Pagina"));
    header.findChild<QToolButton*>(QStringLiteral("sheet-close"))->click();
    EXPECT_EQ(asked, &header);
    NavigationHooks::instance().maybePop = nullptr;
}

TEST(SheetSafe, BottomSpaceIsTheLargestInsetUnlessTheKeyboardIsOpen) {
    struct Row {
        SheetSafe::Insets in;
        double space;
    };
    // With the first inset at 0 the largest of the rest wins: 12, 20 and 8 give 20. A first inset
    // of 280 gives 0 whatever the others are.
    const Row rows[] = {
        {{0, 0, 0, 0}, 0},   {{0, 12, 20, 8}, 20},   {{0, 30, 20, 8}, 30},
        {{0, 0, 0, 34}, 34}, {{280, 12, 20, 34}, 0}, // the sheet already rides above the keyboard
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(SheetSafe::bottomSpace(r.in), r.space);
}

} // namespace
