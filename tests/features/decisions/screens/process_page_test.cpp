#include "features/decisions/screens/process_page.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "time_zone.h"

using namespace quorvane;

namespace {

struct Item {
    QString title;
    QString id;
    std::optional<QDateTime> date;
    QString sub; // of stage "a"
};

QDateTime utc(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(10, 0), Qt::UTC);
}

// A page over a few items, measured from 15 June 2025 two hours east of UTC.
class ProcessPageTest : public ::testing::Test {
protected:
    // First, so that it goes last, after the page.
    test::ScopedTimeZone m_zone{"UTC-2"};
    void SetUp() override {
        items = {
            {"Curățenie în parc", "d1", utc(2025, 5, 20), "x"},
            {"Bancă nouă", "d2", utc(2025, 1, 3), "x"},
            {"Iluminat", "d3", utc(2024, 5, 2), "y"}, // older than a year
            {"Fără dată", "d42", std::nullopt, "w"},
            {"Mai mulți copaci", "d5", utc(2025, 3, 1), "z"},
        };
    }
    void TearDown() override { page.reset(); }

    std::vector<ProcessStage> build(const ProcessFilter& f) {
        ++builds;
        ProcessStage a{"a", "Prima", {}};
        for (const char* sub : {"x", "y", "z", "w"}) {
            if (!withY && QLatin1String(sub) == QLatin1String("y")) continue;
            ProcessSub s{sub, QString(sub).toUpper(), 0xFF22C55E, {}};
            for (const Item& i : items)
                if (i.sub == QLatin1String(sub) && f.inPeriod(i.date) &&
                    f.hit(i.title + ' ' + i.id, i.date))
                    s.items.push_back([t = i.title] {
                        auto* l = new QLabel(t);
                        l->setObjectName("row");
                        return l;
                    });
            a.subs.push_back(std::move(s));
        }
        ProcessStage b{"b", "A doua", {ProcessSub{"only", "Doar", 0xFFEF4444, {}}}};
        return {a, b};
    }

    void open(std::vector<int> years, std::vector<ProcessMenuEntry> menu = {}) {
        ProcessPage::Config c;
        c.title = "Test";
        c.keyPrefix = "t";
        c.groupId = "g1";
        c.years = std::move(years);
        c.stages = [this](const ProcessFilter& f) { return build(f); };
        c.menu = std::move(menu);
        c.onMenu = [this](const QString& v) { chosen << v; };
        c.searchHint = "Caută";
        page = std::make_unique<ProcessPage>(std::move(c));
        page->setClock([] { return QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC); });
        page->rebuild();
    }

    template <typename T = QWidget> T* find(const QString& key) const {
        for (T* w : page->findChildren<T*>(key))
            if (w->parent()) return w;
        return nullptr;
    }
    // The number shown on a sub-section button.
    int count(const QString& key) const {
        auto* b = find<QPushButton>(key);
        return b ? b->text().section('\n', 1).toInt() : -1;
    }
    QStringList counts() const {
        QStringList out;
        for (const char* sub : {"x", "y", "z", "w"})
            out << QString::number(count(QStringLiteral("t-sub-a-") + sub));
        return out;
    }
    void search(const QString& text) {
        if (!find<QLineEdit>("t-search")->isVisibleTo(page.get()))
            find<QToolButton>("t-search-toggle")->click();
        find<QLineEdit>("t-search")->setText(text);
    }
    void period(int index) {
        QComboBox* combo = nullptr;
        for (QComboBox* c : page->findChildren<QComboBox*>())
            if (c->parent() && c->objectName().startsWith("t-period-")) combo = c;
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    std::vector<Item> items;
    bool withY = true;
    int builds = 0;
    QStringList chosen;
    std::unique_ptr<ProcessPage> page;

private:
};

} // namespace

TEST_F(ProcessPageTest, TabsSubSectionsPeriodAndSearch) {
    struct Row {
        const char* name;
        int periodIndex; // 0: the last 12 months, then the years in order
        const char* query;
        const char* counts; // x y z w
    };
    const Row rows[] = {
        {"lastYearDropsTheOldOne", 0, "", "2 0 1 1"},   {"aChosenYear", 2, "", "0 1 0 1"},
        {"spacesMatchAll", 0, "   ", "2 0 1 1"},        {"titleAnyCase", 0, "BANCĂ", "1 0 0 0"},
        {"numberFindsTheUndated", 0, "d42", "0 0 0 1"}, {"monthNameAndText", 0, "mai", "1 0 1 0"},
        {"monthAndYear", 0, "mai 2025", "1 0 0 0"},     {"yearAlone", 2, "2024", "0 1 0 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open({2025, 2024});
        period(r.periodIndex);
        if (*r.query) search(r.query);
        EXPECT_EQ(counts().join(' '), QString(r.counts));
    }

    // Two tabs, the first shown; four buttons in a row of three and one of one.
    open({});
    ASSERT_NE(find("t-tabs"), nullptr);
    EXPECT_TRUE(find<QPushButton>("t-tab-a")->isChecked());
    EXPECT_FALSE(find<QPushButton>("t-tab-b")->isChecked());
    EXPECT_EQ(count("t-sub-b-only"), 0);
    // The selected list shows its rows, as many as the button says.
    const int rowsShown = int(find("t-stage-a")->findChildren<QLabel*>("row").size());
    EXPECT_EQ(rowsShown, count("t-sub-a-x"));
    // An empty sub-section says so.
    find<QPushButton>("t-sub-a-y")->click();
    ASSERT_NE(find<QLabel>("t-empty"), nullptr);
    EXPECT_EQ(find<QLabel>("t-empty")->text(), QStringLiteral("Nimic aici în perioada aleasă."));
    // With no years the period offers only the last 12 months.
    EXPECT_EQ(find<QComboBox>("t-period-0")->count(), 1);
    EXPECT_EQ(find<QComboBox>("t-period-0")->itemText(0), QStringLiteral("Ultimele 12 luni"));
}

TEST_F(ProcessPageTest, ChoicesSurviveRebuildsAndFallBackWhenGone) {
    open({2025, 2024}, {{"new", "Nou"}, {"docs", "Documente"}});
    find<QPushButton>("t-sub-a-z")->click();
    find<QPushButton>("t-tab-b")->click();
    page->setYears({2025, 2024});
    EXPECT_TRUE(find<QPushButton>("t-sub-a-z")->isChecked());
    EXPECT_TRUE(find<QPushButton>("t-tab-b")->isChecked());

    // A remembered sub-section the stage no longer has: the first one.
    find<QPushButton>("t-sub-a-y")->click();
    withY = false;
    page->rebuild();
    EXPECT_TRUE(find<QPushButton>("t-sub-a-x")->isChecked());

    // A chosen year that leaves the list: back to the last 12 months.
    period(2); // 2024
    EXPECT_EQ(page->filter().year, 2024);
    page->setYears({2026, 2025});
    EXPECT_EQ(page->filter().year, std::nullopt);
    EXPECT_EQ(find<QComboBox>("t-period-2")->currentIndex(), 0);
    // A list of another length makes the field afresh under a new key.
    page->setYears({2026, 2025, 2023});
    EXPECT_EQ(find<QComboBox>("t-period-2"), nullptr);
    ASSERT_NE(find<QComboBox>("t-period-3"), nullptr);

    // Closing the search clears the query; reopening shows an empty field.
    search("bancă");
    EXPECT_EQ(page->filter().query, QStringLiteral("bancă"));
    find<QToolButton>("t-search-toggle")->click();
    EXPECT_EQ(page->filter().query, QString());
    find<QToolButton>("t-search-toggle")->click();
    EXPECT_EQ(find<QLineEdit>("t-search")->text(), QString());
    // Escape in the open search closes it.
    page->show();
    QApplication::setActiveWindow(page->window());
    find<QLineEdit>("t-search")->setFocus();
    ASSERT_TRUE(find<QLineEdit>("t-search")->hasFocus());
    QTest::keyClick(find<QLineEdit>("t-search"), Qt::Key_Escape);
    EXPECT_FALSE(find<QLineEdit>("t-search")->isVisibleTo(page.get()));

    // The menu lists its entries and hands back their values.
    auto* menu = find<QToolButton>("t-menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menu()->actions().size(), 2);
    menu->menu()->actions().at(1)->trigger();
    EXPECT_EQ(chosen, QStringList{"docs"});
    open({});
    EXPECT_EQ(find("t-menu"), nullptr);
}
