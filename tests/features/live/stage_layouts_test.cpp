/*
 * Tests the catalogue of stage layouts: the grids generated for a number of people, the choice of
 * a layout by id or count, and the reading of the JSON asset. The catalogue is static and shared
 * by all tests in the process, so the fixture clears it before and after each one. Most tests fill
 * it through loadText(), which writes the text to a temporary file and runs the real load on it. A
 * catalogue that holds layouts ignores later loads, so a test that wants other content must call
 * clear() first.
 */
#include "features/live/stage_layouts.h"

#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// Each test starts and ends with an empty catalogue.
class StageLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override { StageLayouts::clear(); }
    void TearDown() override { StageLayouts::clear(); }

    // Loads the catalogue from the given asset text.
    void loadText(const QByteArray& text) {
        // Each load gets a file name of its own. The files disappear with m_dir.
        const QString path = m_dir.filePath(QStringLiteral("layouts%1.json").arg(m_files++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        run(StageLayouts::load(path));
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

// Cells leave out some numbers on purpose, and a missing one reads as 0. "n3-grid" has the id of a
// generated grid but its own name and three rows, so a test can tell which of the two it got.
// Count 4 has a layout but no "n4-grid", which therefore has to be generated.
const QByteArray kAsset = R"({"version": 2, "layouts": [
  {"id": "n2-side", "n": 2, "name": "Alături",
   "cells": [{"x": 0, "y": 0, "w": 0.5, "h": 1}, {"x": 0.5, "y": 0, "w": 0.5, "h": 1}]},
  {"id": "n2-pip", "n": 2, "name": "Imagine",
   "cells": [{"x": 0, "y": 0, "w": 1, "h": 1}, {"w": 0.25}]},
  {"id": "n4-main", "n": 4, "name": "Unul mare",
   "cells": [{"w": 1, "h": 0.5}, {"y": 0.5, "w": 0.3, "h": 0.5},
             {"x": 0.3, "y": 0.5, "w": 0.3, "h": 0.5}, {"x": 0.6, "y": 0.5, "w": 0.4, "h": 0.5}]},
  {"id": "n3-grid", "n": 3, "name": "Trei", "cells": [{"w": 1, "h": 0.3}, {"y": 0.3, "w": 1, "h": 0.3}, {"y": 0.6, "w": 1, "h": 0.4}]}
]})";

// Counts the cells in each row, starting a new row whenever y changes. The start value -1 matches
// no cell, so the first one opens a row. Exact comparison works because cells of one row share the
// same y and are listed together: 0, 0, 0, 0.5, 0.5 gives {3, 2}.
QList<int> rowsOf(const StageLayout& l) {
    QList<int> rows;
    double y = -1;
    for (const auto& c : l.cells) {
        if (c.y != y) rows.push_back(0), y = c.y;
        ++rows.back();
    }
    return rows;
}

TEST_F(StageLayoutsTest, GridRowsByCount) {
    // The number of columns is the square root of the count, rounded up: 5 gives 3 columns, 10
    // gives 4. The last row takes what is left.
    const std::vector<std::pair<int, QList<int>>> cases{
        {1, {1}},       {2, {2}},        {3, {2, 1}},        {4, {2, 2}},
        {5, {3, 2}},    {6, {3, 3}},     {7, {3, 3, 1}},     {8, {3, 3, 2}},
        {9, {3, 3, 3}}, {10, {4, 4, 2}}, {13, {4, 4, 4, 1}}, {16, {4, 4, 4, 4}}};
    for (const auto& [n, rows] : cases) {
        const auto g = StageLayouts::grid(n);
        EXPECT_EQ(rowsOf(g), rows) << n;
        EXPECT_EQ(g.id, QStringLiteral("n%1-grid").arg(n));
        EXPECT_EQ(g.n, n);
        EXPECT_EQ(g.cells.size(), n);
        EXPECT_EQ(g.name, QStringLiteral("Grilă"));
    }
    const auto five = StageLayouts::grid(5);
    // A short last row is stretched over the full width: with five people the upper cells are 1/3
    // wide, and the two below are 1/2 each.
    EXPECT_EQ(five.cells[0], (LayoutCell{0, 0, 1.0 / 3, 0.5}));
    EXPECT_EQ(five.cells[4], (LayoutCell{0.5, 0.5, 0.5, 0.5}));
}

TEST_F(StageLayoutsTest, ForCountWithoutAsset) {
    const auto three = StageLayouts::forCount(3);
    ASSERT_EQ(three.size(), 1);
    EXPECT_EQ(three[0].id, QStringLiteral("n3-grid"));
    EXPECT_EQ(three[0].cells,
              (QList<LayoutCell>{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 1, 0.5}}));
    const auto one = StageLayouts::forCount(1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].cells, (QList<LayoutCell>{{0, 0, 1, 1}}));
    // A count of zero or less gives an empty list and not a grid without cells, so first() may not
    // be called on it.
    EXPECT_TRUE(StageLayouts::forCount(0).isEmpty());
    EXPECT_TRUE(StageLayouts::forCount(-3).isEmpty());
}

TEST_F(StageLayoutsTest, ByIdPickAndPickCall) {
    loadText(kAsset);
    ASSERT_EQ(StageLayouts::all().size(), 4);
    using Id = std::optional<QString>;
    const Id none;
    auto id = [](const char* s) { return Id(QString::fromLatin1(s)); };
    auto idOf = [](const std::optional<StageLayout>& l) { return l ? l->id : QStringLiteral("-"); };

    struct ById {
        const char* name;
        Id id;
        QString expected; // "-" for nothing
    };
    // An id in grid form is answered from its number when the asset has no such id. The number is
    // read as a number, so "n03-grid" gives "n3-grid", and it stops at 64. The twenty-digit id is
    // 2^64 + 1, which would come out as a valid 1 if the reading wrapped around at 64 bits.
    const std::vector<ById> byId{
        {"zero grid", id("n0-grid"), "-"},
        {"negative grid", id("n-1-grid"), "-"},
        {"absent", none, "-"},
        {"unknown", id("n4-wide"), "-"},
        {"generated grid", id("n4-grid"), "n4-grid"},
        {"leading zero", id("n03-grid"), "n3-grid"},
        {"asset id in grid form wins", id("n3-grid"), "n3-grid"},
        {"upper case", id("N4-grid"), "-"},
        {"asset layout", id("n2-pip"), "n2-pip"},
        {"largest grid", id("n64-grid"), "n64-grid"},
        {"beyond any stage", id("n65-grid"), "-"},
        {"huge count", id("n2000000000-grid"), "-"},
        {"twenty digits", id("n18446744073709551617-grid"), "-"},
    };
    for (const auto& c : byId)
        EXPECT_EQ(idOf(StageLayouts::byId(c.id)), c.expected) << c.name;
    EXPECT_EQ(StageLayouts::byId(id("n3-grid"))->name, QStringLiteral("Trei"));

    struct Pick {
        const char* name;
        Id id;
        int n;
        QString expected;
    };
    // An id counts only if its layout is for n people. Otherwise the first asset layout for n is
    // used, here "n2-side" for 2, and if there is none the generated grid.
    const std::vector<Pick> pick{
        {"matching id", id("n2-pip"), 2, "n2-pip"},
        {"grid of another count", id("n4-grid"), 3, "n3-grid"},
        {"layout of another count", id("n4-main"), 2, "n2-side"},
        {"generated grid asked for", id("n2-grid"), 2, "n2-grid"},
        {"unknown id", id("x"), 4, "n4-main"},
        {"no asset layout for the count", none, 5, "n5-grid"},
        {"huge grid id", id("n2000000000-grid"), 5, "n5-grid"},
        {"twenty-digit grid id", id("n99999999999999999999-grid"), 2, "n2-side"},
        {"count of zero", id("n0-grid"), 0, "-"},
    };
    for (const auto& c : pick)
        EXPECT_EQ(idOf(StageLayouts::pick(c.id, c.n)), c.expected) << c.name;

    struct PickCall {
        const char* name;
        Id current, saved;
        int n;
        QString expected;
    };
    // The current id is tried first, then the saved one, each only if it fits the count. With
    // neither, two people get "n2-pip" although "n2-side" comes first in the asset; this is where
    // pickCall differs from pick. The stale case saves "n2-side" so that its result cannot be
    // mistaken for that default.
    const std::vector<PickCall> pickCall{
        {"nothing chosen, two people", none, none, 2, "n2-pip"},
        {"nothing chosen, three people", none, none, 3, "n3-grid"},
        {"current wins over saved", id("n2-grid"), id("n2-pip"), 2, "n2-grid"},
        {"saved when current is stale", id("n3-grid"), id("n2-side"), 2, "n2-side"},
        {"huge ids fall back", id("n2000000000-grid"), id("n18446744073709551617-grid"), 4,
         "n4-main"},
        {"count of zero", none, none, 0, "-"},
    };
    for (const auto& c : pickCall)
        EXPECT_EQ(idOf(StageLayouts::pickCall(c.current, c.saved, c.n)), c.expected) << c.name;
}

TEST_F(StageLayoutsTest, PickCallWithoutPipInAsset) {
    // Without "n2-pip" two people fall back as in pick: first to the asset's layout, then, with an
    // empty catalogue, to the generated grid.
    loadText(R"({"layouts": [{"id": "n2-side", "n": 2, "cells": [{}, {}]}]})");
    EXPECT_EQ(StageLayouts::pickCall(std::nullopt, std::nullopt, 2)->id, QStringLiteral("n2-side"));
    StageLayouts::clear();
    EXPECT_EQ(StageLayouts::pickCall(std::nullopt, std::nullopt, 2)->id, QStringLiteral("n2-grid"));
}

TEST_F(StageLayoutsTest, IsPipAndCornerNames) {
    // The cells are left empty because the id alone decides whether a layout is a small-picture
    // one.
    auto layout = [](const char* id) { return StageLayout{QString::fromLatin1(id), 2, {}, {}}; };
    EXPECT_TRUE(StageLayouts::isPip(layout("n2-pip")));
    EXPECT_TRUE(StageLayouts::isPip(layout("n3-pip-left")));
    EXPECT_FALSE(StageLayouts::isPip(layout("n2-grid")));

    // Names must match in letter case; anything else, including an absent name, means bottom
    // right.
    const std::vector<std::pair<std::optional<QString>, PipCorner>> names{
        {QStringLiteral("topLeft"), PipCorner::topLeft},
        {QStringLiteral("topRight"), PipCorner::topRight},
        {QStringLiteral("bottomLeft"), PipCorner::bottomLeft},
        {QStringLiteral("bottomRight"), PipCorner::bottomRight},
        {QStringLiteral("TopLeft"), PipCorner::bottomRight},
        {QString(), PipCorner::bottomRight},
        {std::nullopt, PipCorner::bottomRight},
    };
    for (const auto& [name, corner] : names)
        EXPECT_EQ(pip_corner::byName(name), corner) << name.value_or("(absent)").toStdString();
    EXPECT_EQ(pip_corner::text(PipCorner::topLeft), QStringLiteral("PipCorner.topLeft"));
}

TEST_F(StageLayoutsTest, AssetReading) {
    struct Case {
        const char* name;
        QByteArray text;
        int loaded;
    };
    // Reading is all or nothing: the string n in the second layout also drops the valid first one.
    // A value of the wrong type is an error, while null or a list entry that is not an object
    // reads as the default, and 2.9 is cut to 2.
    const std::vector<Case> cases{
        {"not JSON", "{layouts", 0},
        {"not an object", "[1, 2]", 0},
        {"string n in the second layout",
         R"({"layouts": [{"id": "n1-a", "n": 1, "cells": [{}]}, {"id": "n1-b", "n": "1"}]})", 0},
        {"string x", R"({"layouts": [{"id": "n1-a", "n": 1, "cells": [{"x": "0"}]}]})", 0},
        {"number id", R"({"layouts": [{"id": 3}]})", 0},
        {"object version", R"({"version": {}, "layouts": [{"id": "n1-a"}]})", 0},
        {"empty layouts", R"({"layouts": []})", 0},
        {"layouts not a list", R"({"layouts": 7})", 0},
        {"nulls and non-objects read as defaults",
         R"({"version": null, "layouts": [5, {"id": null, "n": 2.9, "cells": [3, {"x": 1}]}]})", 2},
    };
    for (const auto& c : cases) {
        StageLayouts::clear();
        loadText(c.text);
        EXPECT_EQ(StageLayouts::all().size(), c.loaded) << c.name;
    }
    // Looks at what the last case left in the catalogue, so the case with two layouts has to stay
    // at the end of the list.
    const auto& read = StageLayouts::all();
    EXPECT_EQ(read[0], StageLayout{});
    // The entry 5 became an empty layout and still takes a place, so the real one is second. In
    // the same way the cell 3 became a cell of zeros.
    EXPECT_EQ(read[1].n, 2);
    EXPECT_EQ(read[1].cells, (QList<LayoutCell>{{}, {1, 0, 0, 0}}));

    StageLayouts::clear();
    run(StageLayouts::load(m_dir.filePath(QStringLiteral("missing.json"))));
    EXPECT_TRUE(StageLayouts::all().isEmpty());
}

TEST_F(StageLayoutsTest, EmptyLoadIsReadAgainAndGoodLoadIsKept) {
    loadText(R"({"layouts": []})");
    // An empty result does not count as loaded, so the next load reads its file. The third load is
    // ignored, and the four layouts stay.
    EXPECT_TRUE(StageLayouts::all().isEmpty());
    loadText(kAsset);
    EXPECT_EQ(StageLayouts::all().size(), 4);
    loadText(R"({"layouts": [{"id": "n1-x", "n": 1, "cells": [{}]}]})");
    EXPECT_EQ(StageLayouts::all().size(), 4);
}

TEST_F(StageLayoutsTest, RoundTrip) {
    const auto set = StageLayoutSet::fromJson(parseJson(kAsset));
    const auto again = StageLayoutSet::fromJson(set.toJson());
    EXPECT_EQ(again.version, 2);
    EXPECT_EQ(again.layouts, set.layouts);
    // This cell has no h in the asset. The 0 it reads as must be written as a floating-point
    // number, not as an integer.
    EXPECT_TRUE(set.toJson()["layouts"][1]["cells"][1]["h"].is_number_float());
}

// The shipped asset, from the resources.
TEST_F(StageLayoutsTest, ShippedAsset) {
    run(StageLayouts::load());
    const auto& all = StageLayouts::all();
    ASSERT_FALSE(all.isEmpty());
    QSet<QString> ids;
    for (const auto& l : all) {
        EXPECT_EQ(l.cells.size(), l.n) << l.id.toStdString();
        // The id must begin with the layout's own count, as in "n4-main" for 4.
        EXPECT_TRUE(l.id.startsWith(QStringLiteral("n%1-").arg(l.n))) << l.id.toStdString();
        EXPECT_FALSE(ids.contains(l.id)) << l.id.toStdString();
        ids.insert(l.id);
        EXPECT_FALSE(l.name.isEmpty()) << l.id.toStdString();
        if (StageLayouts::isPip(l)) {
            EXPECT_GE(l.cells.size(), 2);
            // The small pictures lie on top of the first cell, which therefore has to cover the
            // whole stage.
            EXPECT_EQ(l.cells[0], (LayoutCell{0, 0, 1, 1})) << l.id.toStdString();
        }
    }
    for (int n = 1; n <= 9; ++n) {
        const auto offered = StageLayouts::forCount(n);
        // A "-grid" id missing from the asset can only be a generated one, offered because nothing
        // is shipped for that count. A shipped layout may itself end in "-grid", hence the second
        // condition.
        EXPECT_FALSE(offered[0].id.endsWith(QLatin1String("-grid")) && !ids.contains(offered[0].id))
            << "no shipped layout for " << n;
    }
    // The first layout is the one pick falls back to, so with the shipped asset pick and pickCall
    // agree on the default for two people.
    EXPECT_EQ(StageLayouts::forCount(2).first().id, QStringLiteral("n2-pip"));
}

} // namespace
} // namespace quorvane
