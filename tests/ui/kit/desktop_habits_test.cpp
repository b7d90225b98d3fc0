/*
 * Drives real widgets through synthetic keys, wheel events and layout passes, and reads the result
 * back from the widgets. The parameterised suites share one pattern: a row holds a factory or a
 * starting state with the expected outcome, and one test body builds the widget, acts on it and
 * compares. The Escape, wheel and Tab suites first install the desktop habits on the running
 * application; the suites on fitted text, growing fields, bar position and symbols work without
 * them. Focus is asserted before the input in the wheel and Tab tests, because their outcome
 * depends on which widget has it.
 */
#include "../router/router_fixture.h"
#include "ui/kit/desktop_habits.h"
#include "ui/kit/fit_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/info_card.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/pill.h"
#include "ui/kit/sheet.h"
#include "ui/kit/symbol.h"
#include "ui/kit/top_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A QApplication must already exist, since the result of the cast is dereferenced. Tests in one
// process call this repeatedly on the same instance, so an installation has to tolerate an earlier
// one.
void installHabits() {
    installDesktopHabits(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

// Escape: a sheet open over the page takes it; otherwise the page goes back.
struct EscapeCase {
    // Becomes the suffix of the gtest name, so it must be unique within the suite and made of
    // letters, digits or underscores; a space or dash would be refused when the tests are
    // registered.
    const char* name;
    bool sheetOpen;
    // Oldest entry first. Going back from the two-page history leaves {"/groups/1"}; closing a
    // sheet leaves both entries.
    QStringList historyAfter;
    bool sheetLeftOpen;
};

// Takes WithParamInterface rather than TestWithParam, since the fixture base already brings in
// testing::Test and a second copy would make the class ambiguous.
class EscapeTest : public RouterFixture, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, GoesBackOrClosesTheSheetOnly) {
    const EscapeCase& c = GetParam();
    signInWith();
    // A go followed by a push leaves two entries, so that going back has a page to land on. With a
    // single entry the two outcomes could not be told apart by the history.
    router->go("/groups/1");
    router->push("/groups/1/members");
    ASSERT_EQ(router->depth(), 2);
    installHabits();

    // Keeps the pending sheet task until the test ends; it stays empty in the row without a sheet.
    std::optional<QCoro::Task<std::optional<std::any>>> sheet;
    QWidget* target = router->topScreen();
    if (c.sheetOpen) {
        // Filled in by the builder callback. No event pass happens before it is checked, so the
        // sheet has to build its content during the openSheet call itself.
        QPointer<QWidget> inside;
        sheet.emplace(openSheet(router->topScreen(), [&] {
            inside = new QLineEdit;
            return inside.data();
        }));
        ASSERT_TRUE(inside);
        // The key goes to a field inside the sheet, as it would while someone types there, so it
        // must be caught on behalf of a nested widget and not just the sheet.
        target = inside;
    }
    QTest::keyClick(target, Qt::Key_Escape);
    flush();

    // History and sheet count are checked together: one Escape may do one of the two things, and
    // with a sheet open a changed history would mean that it did both.
    EXPECT_EQ(router->history(), c.historyAfter);
    EXPECT_EQ(Sheet::openOver(router.get()).size(), c.sheetLeftOpen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, EscapeTest,
                         ::testing::Values(EscapeCase{"OnAPushedPage", false, {"/groups/1"}, false},
                                           EscapeCase{"WithASheetOpen",
                                                      true,
                                                      {"/groups/1", "/groups/1/members"},
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wheel over a combo box or spin box in a scrolling page.
struct WheelCase {
    const char* name;
    // Returns a widget without a parent; the test hands it to a layout, which gives it to the
    // page.
    std::function<QWidget*()> make;
    // Reads back the number that the wheel would change. It must match the widget type that make
    // builds, because the readers cast without a check.
    std::function<int(QWidget*)> value;
    bool focused;
};

class WheelTest : public ::testing::TestWithParam<WheelCase> {};

// Sends one wheel notch straight to the control and then looks at two numbers, the control's value
// and the page's scroll position. Exactly one of them has to move, and focus decides which.
TEST_P(WheelTest, ScrollsThePageUnlessTheControlHasFocus) {
    const WheelCase& c = GetParam();
    installHabits();
    QScrollArea area;
    // On the heap because the scroll area takes ownership of its widget.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Somewhere else for the focus to be. Without it the control might be the page's only
    // focusable widget and could gain the focus in the rows that need it unfocused.
    auto* other = new QLineEdit;
    column->addWidget(other);
    QWidget* control = c.make();
    column->addWidget(control);
    // Makes the page far taller than the 300 pixel area, so there is something to scroll. The
    // maximum is asserted below, once the layout has run.
    column->addSpacing(3000);
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.resize(300, 300);
    area.show();
    // hasFocus() is true only inside the active window, so the window is activated before the
    // focus is set.
    QApplication::setActiveWindow(&area);
    QApplication::processEvents();
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    QWidget* focus = c.focused ? control : other;
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
    const int before = c.value(control);

    // The centre of the control, in its own coordinates; the event needs the same point in global
    // ones too.
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    // An angle delta of 120 is one notch of an ordinary wheel, and the minus sign turns it towards
    // the user, which scrolls down. The scroll bar starts at 0, so a notch upwards could not show
    // any movement.
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivery is synchronous and passes through the application's event filters, so the result
    // can be read right after the call.
    QApplication::sendEvent(control, &wheel);

    if (c.focused) {
        EXPECT_NE(c.value(control), before);
        EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    } else {
        EXPECT_EQ(c.value(control), before);
        EXPECT_GT(area.verticalScrollBar()->value(), 0);
    }
}

QWidget* combo() {
    auto* box = new QComboBox;
    for (int i = 0; i < 10; ++i)
        box->addItem(QString::number(i));
    // Index 3 of 0 to 9 leaves room on both sides, so a step in either direction changes the value
    // instead of stopping at an end.
    box->setCurrentIndex(3);
    return box;
}
int comboValue(QWidget* w) {
    return static_cast<QComboBox*>(w)->currentIndex();
}
QWidget* spin() {
    auto* box = new QSpinBox;
    box->setRange(0, 100);
    // In the middle of the range for the same reason: a step from 50 cannot be swallowed by a
    // bound.
    box->setValue(50);
    return box;
}
int spinValue(QWidget* w) {
    return static_cast<QSpinBox*>(w)->value();
}

// Each control appears once without and once with the focus, paired with the reader for its own
// type.
INSTANTIATE_TEST_SUITE_P(Rows, WheelTest,
                         ::testing::Values(WheelCase{"ComboBox", combo, comboValue, false},
                                           WheelCase{"SpinBox", spin, spinValue, false},
                                           WheelCase{"FocusedComboBox", combo, comboValue, true},
                                           WheelCase{"FocusedSpinBox", spin, spinValue, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab in a multi-line field moves on to the next field.
struct TabCase {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
};

class TabTest : public ::testing::TestWithParam<TabCase> {};

// Presses Tab in an empty field and checks both halves of the habit: the focus arrives at the next
// field, and no tab character is left behind. By default both Qt editors insert the character and
// keep the focus.
TEST_P(TabTest, MovesTheFocusOn) {
    const TabCase& c = GetParam();
    installHabits();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QWidget* field = c.make();
    auto* next = new QLineEdit;
    column->addWidget(field);
    // Added after the field, which puts it next in the window's focus chain.
    column->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(c.text(field), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TabTest,
    ::testing::Values(
        TabCase{"PlainTextEdit", [] { return new QPlainTextEdit; },
                [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        TabCase{"TextEdit", [] { return new QTextEdit; },
                [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Text that does not fit the row it stands in: cut with "…" (at its end, or in
// the middle so that its end stays), or wrapped, a word longer than the line
// broken inside; none of it reaches past the row.
enum class Shown { whole, cutAtEnd, cutInMiddle, wrapped };

// One text, the way to put it in a widget, and the way to read back what that widget paints. The
// reader must return the text after cutting or wrapping, since the original text would hide the
// effect.
struct FitCase {
    const char* name;
    QString text;
    std::function<QWidget*(const QString&)> make;
    std::function<QStringList(QWidget*)> shown; // the lines as painted
    Shown expected;
};

QWidget* pill(const QString& text) {
    return new Pill({.text = text});
}
QStringList pillShown(QWidget* w) {
    return {static_cast<Pill*>(w)->shownText()};
}
QWidget* card(const QString& text) {
    return new InfoCard({.title = text, .subtitle = QStringLiteral("Grup primar"), .onTap = [] {}});
}
QStringList cardShown(QWidget* w) {
    QLabel* title = static_cast<InfoCard*>(w)->titleLabel();
    // Only a FitLabel can report its painted lines. For a plain label the full text is returned,
    // so a row that expects a cut fails for want of the ellipsis.
    if (auto* fit = qobject_cast<FitLabel*>(title)) return fit->shownLines();
    return {title->text()};
}
// Binds the fit mode and returns a factory that takes just the text, the shape FitCase::make
// needs. The mode is captured by value because the parameter is gone by the time the factory runs.
std::function<QWidget*(const QString&)> fitLabel(FitLabel::Fit fit) {
    return [fit](const QString& text) { return new FitLabel(text, fit); };
}
QStringList fitShown(QWidget* w) {
    return static_cast<FitLabel*>(w)->shownLines();
}

const QString kLong = QStringLiteral("Un text foarte lung care nu încape în rând");
// 79 characters without a space, so wrapping between words alone cannot fit it into the row.
const QString kUnbroken = QStringLiteral("https://exemplu.ro/") + QString(60, QLatin1Char('a'));

class PillText : public ::testing::TestWithParam<FitCase> {};

// Puts the widget in a row of fixed width, waits for the layout to settle, then checks the painted
// lines against the expected kind. The first check, that the right edge stays inside the row,
// applies to every kind.
TEST_P(PillText, IsCutWithAnEllipsisWhenItDoesNotFit) {
    const FitCase& c = GetParam();
    constexpr int kRow = 160;
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    QWidget* shown = c.make(c.text);
    layout->addWidget(shown);
    row.setFixedWidth(kRow);
    row.show();
    // Wrapped text takes its height once its width is known.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return shown->height() >= int(c.shown(shown).size()) * shown->fontMetrics().lineSpacing();
    }));

    EXPECT_LE(shown->geometry().right(), kRow);
    const QStringList lines = c.shown(shown);
    switch (c.expected) {
    case Shown::whole:
        EXPECT_EQ(lines, QStringList{c.text});
        break;
    case Shown::cutAtEnd:
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("…"))) << lines[0].toStdString();
        break;
    case Shown::cutInMiddle:
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("…"))) << lines[0].toStdString();
        // The last five characters must survive the cut. In the row with a time appended they are
        // "09:00", the part that a cut at the end would lose.
        EXPECT_TRUE(lines[0].endsWith(c.text.right(5))) << lines[0].toStdString();
        break;
    case Shown::wrapped: {
        EXPECT_GT(lines.size(), 1);
        // Proves that no character was lost or doubled. Spaces are removed from both sides because
        // a line break may fall on a space, which the joined lines might hold or not.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
                  QString(c.text).remove(QLatin1Char(' ')));
        const QFontMetrics fm = shown->fontMetrics();
        // Trimmed first, so that a space hanging at the break does not count towards the width.
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line.trimmed()), shown->width()) << line.toStdString();
        EXPECT_GE(shown->height(), int(lines.size()) * fm.lineSpacing());
        break;
    }
    }
}

// The long text runs through each fit mode and through the pill and card; the short texts prove
// that nothing is cut when there is room.
INSTANTIATE_TEST_SUITE_P(
    Rows, PillText,
    ::testing::Values(
        FitCase{"Pill", kLong, pill, pillShown, Shown::cutAtEnd},
        FitCase{"ShortPill", QStringLiteral("LIDER"), pill, pillShown, Shown::whole},
        FitCase{"InfoCardTitle", kLong, card, cardShown, Shown::cutAtEnd},
        FitCase{"ShortInfoCardTitle", QStringLiteral("Vecinii"), card, cardShown, Shown::whole},
        FitCase{"Name", kLong, fitLabel(FitLabel::Fit::elide), fitShown, Shown::cutAtEnd},
        FitCase{"NameBeforeATime", kLong + QStringLiteral(" · 13 iun, 09:00"),
                fitLabel(FitLabel::Fit::elideMiddle), fitShown, Shown::cutInMiddle},
        FitCase{"Words", kLong, fitLabel(FitLabel::Fit::wrap), fitShown, Shown::wrapped},
        FitCase{"UnbrokenWord", kUnbroken, fitLabel(FitLabel::Fit::wrap), fitShown,
                Shown::wrapped}),
    [](const auto& info) { return std::string(info.param.name); });

// A multi-line field as high as its lines, wrapped ones counted, within its
// bounds; past them it scrolls.
struct GrowCase {
    const char* name;
    QString text;
    // Lines the field should be high, after limiting: a text of one line gives 2, and one of ten
    // gives 4.
    int lines; // expected, within the bounds 2..4
    bool scrolls;
};

class GrowTest : public ::testing::TestWithParam<GrowCase> {};

// Compares height differences rather than absolute heights, which keeps frame and margins out of
// the sum. The empty field stands at the lower bound of 2 lines, so three lines of text must add
// (3 - 2) * line, and a text past the bound (4 - 2) * line.
TEST_P(GrowTest, HoldsItsLinesWithinItsBounds) {
    const GrowCase& c = GetParam();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QPlainTextEdit;
    growWithText(field, 2, 4);
    column->addWidget(field);
    // Takes up the spare height. Without it the layout could stretch the field and hide its own
    // sizing.
    column->addStretch(1);
    // A narrow fixed width forces the one long paragraph of 280 characters to wrap, which shows
    // that wrapped lines are counted and not just line breaks.
    window.setFixedWidth(240);
    window.show();
    QApplication::processEvents();
    const int empty = field->height();
    const int line = field->fontMetrics().lineSpacing();

    field->setPlainText(c.text);
    QApplication::processEvents();
    EXPECT_EQ(field->height() - empty, (c.lines - 2) * line);
    // A maximum above 0 means that part of the text lies out of view. A field that has grown
    // enough must not scroll, as with three lines inside a bound of four.
    EXPECT_EQ(field->verticalScrollBar()->maximum() > 0, c.scrolls);

    // And back when the text goes.
    field->clear();
    QApplication::processEvents();
    EXPECT_EQ(field->height(), empty);
}

// "rând\n" nine times makes ten lines, as the last break opens an empty one.
INSTANTIATE_TEST_SUITE_P(
    Rows, GrowTest,
    ::testing::Values(GrowCase{"OneLine", QStringLiteral("da"), 2, false},
                      GrowCase{"ThreeLines", QStringLiteral("unu\ndoi\ntrei"), 3, false},
                      GrowCase{"OneLongWrappedLine", QStringLiteral("cuvânt ").repeated(40), 4,
                               true},
                      GrowCase{"PastTheBound", QStringLiteral("rând\n").repeated(9), 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Lays out two windows of equal size with differently built bars and compares the back button's x
// in window coordinates. Titles, the home button and the trailing widget differ on purpose, so
// that none of them may push the button sideways.
TEST(TopBarWidth, KeepsTheBackButtonInPlaceFromScreenToScreen) {
    // One screen's bar spans the window, another's sits in the phone-width body.
    QWidget first;
    auto* firstColumn = new QVBoxLayout(&first);
    firstColumn->setContentsMargins(0, 0, 0, 0);
    firstColumn->addWidget(
        new TopBar({.title = QStringLiteral("Setări"),
                    .showHome = true,
                    .trailing = new QLabel(QStringLiteral("ceva lat la dreapta"))}));
    firstColumn->addStretch(1);
    QWidget second;
    auto* secondColumn = new QVBoxLayout(&second);
    secondColumn->setContentsMargins(0, 0, 0, 0);
    secondColumn->addWidget(new PhoneBody(
        {.child = new TopBar({.title = QStringLiteral("Un grup cu un nume mult mai lung")}),
         .maxWidth = 520,
         .wrapHeight = true}));
    secondColumn->addStretch(1);
    for (QWidget* w : {&first, &second}) {
        w->resize(1100, 700);
        w->show();
    }
    QApplication::processEvents();

    // Gives -1 when there is no back button. The check for a value above 0 is therefore needed:
    // two missing buttons would compare as equal.
    auto backX = [](QWidget& w) {
        auto* back = w.findChild<QToolButton*>(QStringLiteral("back"));
        return back ? back->mapTo(&w, QPoint(0, 0)).x() : -1;
    };
    EXPECT_GT(backX(first), 0);
    EXPECT_EQ(backX(first), backX(second));
}

// Every symbol in the sources is one the shipped fonts draw (DejaVu Sans for
// text, Symbola as the fallback for the symbols texts carry), or one the kit
// draws as an icon in its place.
TEST(ShownSymbols, AreInTheShippedFontsOrDrawnByTheKit) {
    std::vector<QRawFont> fonts;
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")}) {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        ASSERT_TRUE(font.isValid());
        // Qt quietly substitutes another font when a family is not installed. Comparing the name
        // keeps the test from measuring the coverage of a substitute.
        ASSERT_EQ(font.familyName(), family);
        fonts.push_back(font);
    }
    const auto drawn = [&fonts](char32_t c) {
        return std::any_of(fonts.begin(), fonts.end(),
                           [c](const QRawFont& font) { return font.supportsCharacter(c); });
    };
    QStringList missing;
    // Reads the sources as text, so a symbol in a comment counts just as one in a string does.
    QDirIterator files(QStringLiteral(QUORVANE_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Works on whole code points, so a symbol outside the basic plane is looked up once and
        // not as two surrogate halves.
        for (const char32_t c : text.toUcs4()) {
            if (c < 0x80 || drawn(c)) continue;
            const QString symbol = QString::fromUcs4(&c, 1);
            // Only whether an icon exists matters here; the colour is arbitrary.
            if (!symbolIcon(symbol, Qt::black).isNull()) continue;
            const QString where = symbol + QStringLiteral(" in ") + file.fileName();
            // One entry per symbol and file, however often it occurs. The entries are gathered to
            // the end so that a failure lists them together.
            if (!missing.contains(where)) missing << where;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace
