/*
 * Tests the help page and the information button that opens a sheet with selected help sections.
 * The page gets its document from a loader, so most tests hand it a small JSON text and then look
 * widgets up by object names built from the tab ids. The button tests click, read the open sheet
 * from top to bottom and dismiss it before the next one opens. The last test saves a picture of
 * the page and does not compare it with anything.
 */
#include "features/help/screens/doc_info_button.h"
#include "features/help/screens/help_page.h"
#include "manual_timers.h"
#include "run_task.h"
#include "ui/kit/info_line.h"
#include "ui/kit/navigation_hooks.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// The text is copied into a QByteArray that the lambda owns, so the loader stays valid whatever
// happens to the pointer. Parsing happens when the loader is called, so a broken text fails there
// and not in this function.
HelpPage::Loader fixed(const char* json) {
    const QByteArray bytes(json);
    return [bytes] { return HelpDoc::parse(bytes); };
}

// The ids a, b and c end up in object names such as help-tab-a for a tab's button and help-a for
// its content.
constexpr const char* threeTabs = R"({"titlu": "Ajutor", "taburi": [
    {"id": "a", "titlu": "Primul", "sectiuni": [
        {"titlu": "Reguli", "reguli": ["unu", "doi", "trei"]}]},
    {"id": "b", "titlu": "Al doilea", "sectiuni": []},
    {"id": "c", "titlu": "Al treilea", "sectiuni": []}]})";

// Both pointers belong to the page and are valid only as long as it lives; findChild gives null
// where a button is absent.
struct Strip {
    QToolButton* prev;
    QToolButton* next;
};
Strip strip(HelpPage& page) {
    return {page.findChild<QToolButton*>(QStringLiteral("help-prev")),
            page.findChild<QToolButton*>(QStringLiteral("help-next"))};
}

TEST(HelpPageTitle, IsTheDocumentsOrDocumentatia) {
    HelpPage titled(fixed(threeTabs));
    EXPECT_EQ(titled.findChild<TopBar*>()->title(), QStringLiteral("Ajutor"));
    // A document without a titlu is still valid, and the page puts its own title in the bar.
    HelpPage untitled(fixed(R"({"taburi": []})"));
    EXPECT_EQ(untitled.findChild<TopBar*>()->title(), QStringLiteral("Documentația"));
    // The page keeps its back and home buttons.
    EXPECT_NE(untitled.findChild<QToolButton*>(QStringLiteral("back")), nullptr);
    EXPECT_NE(untitled.findChild<QToolButton*>(QStringLiteral("top-home")), nullptr);
}

TEST(HelpPageStrip, PreviousAndNextStopAtTheEnds) {
    HelpPage page(fixed(threeTabs));
    auto [prev, next] = strip(page);
    ASSERT_NE(prev, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(prev->toolTip(), QStringLiteral("Tab-ul dinainte"));
    EXPECT_EQ(next->toolTip(), QStringLiteral("Tab-ul următor"));
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // Two clicks go from index 0 to 2, the last of three tabs, where next must switch itself off.
    next->click();
    next->click();
    EXPECT_EQ(page.currentTab(), 2);
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    page.move(1); // out of range: nothing
    EXPECT_EQ(page.currentTab(), 2);
    auto* pages = page.findChild<QStackedWidget*>(QStringLiteral("help-pages"));
    // The index alone could change without the content following, so the stacked widget's current
    // page is checked too.
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("help-c"));

    // A tab's own button jumps straight from the last tab to the first, and the checked mark has
    // to move with it.
    page.findChild<QAbstractButton*>(QStringLiteral("help-tab-a"))->click();
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_TRUE(page.findChild<QAbstractButton*>(QStringLiteral("help-tab-a"))->isChecked());
    EXPECT_FALSE(page.findChild<QAbstractButton*>(QStringLiteral("help-tab-c"))->isChecked());
}

TEST(HelpPageStrip, OneTabOrNoneDisablesBoth) {
    // With a single tab, index 0 is both the first and the last, so neither direction is open.
    HelpPage one(fixed(R"({"taburi": [{"id": "x", "titlu": "Singurul"}]})"));
    EXPECT_FALSE(strip(one).prev->isEnabled());
    EXPECT_FALSE(strip(one).next->isEnabled());

    HelpPage none(fixed(R"({"titlu": "Gol"})"));
    EXPECT_EQ(none.tabCount(), 0);
    EXPECT_FALSE(strip(none).prev->isEnabled());
    EXPECT_FALSE(strip(none).next->isEnabled());
    // With no tabs a move must do nothing; the current index stays 0 even though no tab has that
    // number.
    none.move(1);
    EXPECT_EQ(none.currentTab(), 0);
    EXPECT_TRUE(none.findChildren<QAbstractButton*>().size() >= 2);
}

TEST(HelpPageRules, AreNumberedFromOne) {
    HelpPage page(fixed(threeTabs));
    QStringList numbers, rules;
    // The search starts at the first tab's widget, so labels elsewhere on the page cannot slip
    // into the lists.
    auto* tab = page.findChild<QWidget*>(QStringLiteral("help-a"));
    ASSERT_NE(tab, nullptr);
    for (QLabel* l : tab->findChildren<QLabel*>(QStringLiteral("help-rule-number")))
        numbers << l->text();
    for (QLabel* l : tab->findChildren<QLabel*>(QStringLiteral("help-rule")))
        rules << l->text();
    EXPECT_EQ(numbers, (QStringList{"1.", "2.", "3."}));
    EXPECT_EQ(rules, (QStringList{"unu", "doi", "trei"}));
}

TEST(HelpPageFailure, ShowsWhyTheDocumentCannotBeRead) {
    // An object where the list of tabs belongs makes parsing throw, and the page has to turn that
    // into a text instead of letting it escape the constructor.
    HelpPage page(fixed(R"({"taburi": {}})"));
    auto* error = page.findChild<QLabel*>(QStringLiteral("help-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Documentația nu se poate citi: ")));
    // Longer than the prefix means that a reason actually follows it.
    EXPECT_GT(error->text().size(), QStringLiteral("Documentația nu se poate citi: ").size());
    // The failed page has no strip at all, so the button is missing rather than disabled.
    EXPECT_EQ(page.findChild<QToolButton*>(QStringLiteral("help-next")), nullptr);
    EXPECT_EQ(page.findChild<TopBar*>()->title(), QStringLiteral("Documentația"));
}

TEST(HelpPageBuiltIn, OpensOnTheFirstTabWithAKeyPerTab) {
    const HelpDoc doc = HelpDoc::load();
    // Without a loader the page shows the built-in document, the same one HelpDoc::load() returns
    // above.
    HelpPage page;
    EXPECT_EQ(page.tabCount(), int(doc.taburi.size()));
    EXPECT_EQ(page.currentTab(), 0);
    for (const HelpTab& t : doc.taburi)
        EXPECT_NE(page.findChild<QAbstractButton*>(QStringLiteral("help-tab-") + t.id), nullptr);
}

// Gives the button tests a shown window that serves as the buttons' parent and as the place where
// their sheets open.
class DocInfoButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1000, 700);
        window.show();
    }
    // Opens the button's sheet and reads, in order, the section titles and the
    // lines of the extra views it shows; closes it again.
    QStringList openAndRead(DocInfoButton* button) {
        button->click();
        QStringList out;
        const QList<Sheet*> open = Sheet::openOver(&window);
        // Anything but exactly one open sheet returns a marker text, so the caller's comparison
        // fails with a readable value instead of a crash on first().
        if (open.size() != 1) return {QStringLiteral("<no sheet>")};
        Sheet* sheet = open.first();
        header = sheet->findChild<SheetHeader*>()->title();
        QList<QWidget*> shown;
        for (QWidget* w : sheet->findChildren<QWidget*>())
            if (w->objectName() == QStringLiteral("help-section-title") ||
                qobject_cast<InfoLine*>(w))
                shown << w;
        // findChildren follows the object tree, which need not match the layout, so the widgets
        // are sorted by their height within the sheet. Mapping to the sheet makes positions
        // comparable between widgets with different parents.
        std::sort(shown.begin(), shown.end(), [sheet](QWidget* a, QWidget* b) {
            return a->mapTo(sheet, QPoint()).y() < b->mapTo(sheet, QPoint()).y();
        });
        // An InfoLine is read through its accessible name, such as "Liderul acum: Ana (Florilor)".
        // Whatever else passed the filter is a section title, and its text is read as a label.
        for (QWidget* w : shown)
            out << (qobject_cast<InfoLine*>(w) ? w->accessibleName()
                                               : qobject_cast<QLabel*>(w)->text());
        sheet->dismiss();
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() here, so deferred deletions are sent
        // explicitly. A dismissed sheet left alive could otherwise be counted by the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return out;
    }

    QWidget window;
    // Title of the sheet that openAndRead read last; the next call overwrites it.
    QString header;
};

TEST_F(DocInfoButtonTest, ShowsTheExtraViewsThenTheSectionsInTheButtonsOrder) {
    // These two topics ask for the same two sections in opposite orders, so a sheet that followed
    // the document's order would fail one of the comparisons.
    auto* propuneri = new DocInfoButton(HelpTopic::propuneri(), {}, &window);
    auto* propunerea = new DocInfoButton(HelpTopic::propunerea(), {}, &window);
    EXPECT_EQ(propuneri->toolTip(), QStringLiteral("Explicații: Propuneri"));
    EXPECT_EQ(openAndRead(propuneri), (QStringList{"Propunerea standard", "1. Propunerea"}));
    EXPECT_EQ(header, QStringLiteral("Propuneri"));
    EXPECT_EQ(openAndRead(propunerea), (QStringList{"1. Propunerea", "Propunerea standard"}));

    auto* composition = new DocInfoButton(
        HelpTopic::componentaSupergrupului(),
        {InfoLine::view(QStringLiteral("Liderul acum"), QStringLiteral("Ana (Florilor)"))},
        &window);
    EXPECT_EQ(openAndRead(composition),
              (QStringList{"Liderul acum: Ana (Florilor)", "Liderul supergrupului",
                           "Meniul supergrupului", "Ieșirea și afilierea"}));
}

TEST_F(DocInfoButtonTest, AnUnknownTabShowsOnlyTheExtraViews) {
    // The tab id does not exist, so the requested section adds nothing, yet the sheet must still
    // open with its extra line.
    auto* button = new DocInfoButton(
        QStringLiteral("Altceva"), QStringLiteral("nu-exista"), {QStringLiteral("Supergrupul")},
        {InfoLine::view(QStringLiteral("Doar"), QStringLiteral("asta"))}, &window);
    EXPECT_EQ(openAndRead(button), QStringList{"Doar: asta"});
}

TEST_F(DocInfoButtonTest, CarriesTheKeyItsScreenNames) {
    DocInfoButton gog(HelpTopic::despreSupergrup());
    EXPECT_EQ(gog.objectName(), QStringLiteral("gog-info"));
}

TEST(HelpScreenshot, HelpPageAtDesktopSize) {
    applyTheme(*qApp);
    // The hooks are one shared instance for the whole process, so this is set back to null at the
    // end; otherwise later tests would run with it.
    NavigationHooks::instance().signedInReady = [] { return true; };
    HelpPage page;
    page.resize(1280, 720);
    page.show();
    // move counts steps from the current tab, so 3 leads from index 0 to the fourth tab. With
    // fewer than four tabs the call would do nothing and the picture would show the first.
    page.move(3);
    test::settle(300); // let the slide to the tab finish
    // The environment variable chooses the output folder; when it is unset or empty, a folder
    // under the system's temporary directory is used.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    // An EXPECT rather than an ASSERT lets the test go on after a failed save, so the hook below
    // is still cleared.
    EXPECT_TRUE(page.grab().save(QDir(dir).filePath(QStringLiteral("help-page.png"))));
    NavigationHooks::instance().signedInReady = nullptr;
}

} // namespace
