// The spreadsheet page (office/sheets.html) in writing mode, through a real
// web host: keys typed into the view edit the workbook, and the exported bytes
// keep what the edit did not touch.
#include "office_page.h"
#include "sample_documents.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>
#include <zip.h>

// Chromium keeps its threads' allocations until the process ends (see the
// host's tests).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n";
}

using quorvane::fake::sampleWorkbook;
using quorvane::fake::WorkbookExtras;
using namespace quorvane::test;

namespace {

// The entries of a zip archive by name.
QMap<QString, QByteArray> unzip(const QByteArray& bytes) {
    QMap<QString, QByteArray> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return out;
    }
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) continue;
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        out.insert(QString::fromUtf8(stat.name), data);
    }
    zip_close(archive);
    zip_error_fini(&error);
    return out;
}

// What a worksheet holds, read with QXmlStreamReader: each cell's style,
// formula, value and type, the merges and the column widths.
struct Cell {
    QString style, formula, value, type;
};
struct Sheet {
    QMap<QString, Cell> cells;
    QStringList merges;
    QMap<int, double> widths;
};

Sheet readSheet(const QByteArray& xml) {
    Sheet sheet;
    QXmlStreamReader reader(xml);
    QString at;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = reader.attributes();
        const QStringView name = reader.name();
        if (name == u"c") {
            at = a.value("r").toString();
            sheet.cells[at].style = a.value("s").toString();
            sheet.cells[at].type = a.value("t").toString();
        } else if (name == u"f") {
            sheet.cells[at].formula = reader.readElementText();
        } else if (name == u"v") {
            sheet.cells[at].value = reader.readElementText();
        } else if (name == u"t" && !at.isEmpty()) {
            sheet.cells[at].value += reader.readElementText(); // an inline string
        } else if (name == u"mergeCell") {
            sheet.merges << a.value("ref").toString();
        } else if (name == u"col") {
            for (int k = a.value("min").toInt(); k <= a.value("max").toInt(); ++k)
                sheet.widths[k] = a.value("width").toDouble();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return sheet;
}

// The shared strings, in order.
QStringList readStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.name() == u"si") out << QString();
        if (reader.name() == u"t" && !out.isEmpty()) out.back() += reader.readElementText();
    }
    return out;
}

// A cell's text: an inline string, a shared one, or its value.
QString textOf(const Sheet& sheet, const QStringList& strings, const QString& ref) {
    const Cell cell = sheet.cells.value(ref);
    if (cell.type == "s") return strings.value(cell.value.toInt());
    return cell.value;
}

// The styles of the workbook: per cell style index its number format, whether
// its font is bold, its fill colour and whether it has a top border.
struct Look {
    int numFmt = 0;
    bool bold = false;
    QString fill;
    bool topBorder = false;
    bool operator==(const Look&) const = default;
};

QList<Look> readLooks(const QByteArray& xml) {
    QList<bool> bold;
    QStringList fills;
    QList<bool> borders;
    QList<Look> looks;
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = reader.name();
        const auto a = reader.attributes();
        if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs" ||
            name == u"cellStyleXfs")
            section = name.toString();
        else if (section == "fonts" && name == u"font")
            bold << false;
        else if (section == "fonts" && name == u"b")
            bold.back() = a.value("val") != u"0";
        else if (section == "fills" && name == u"fill")
            fills << QString();
        else if (section == "fills" && name == u"fgColor")
            fills.back() = a.value("rgb").toString();
        else if (section == "borders" && name == u"border")
            borders << false;
        else if (section == "borders" && name == u"top")
            borders.back() = a.hasAttribute("style");
        else if (section == "cellXfs" && name == u"xf") {
            Look look;
            look.numFmt = a.value("numFmtId").toInt();
            look.bold = bold.value(a.value("fontId").toInt());
            look.fill = fills.value(a.value("fillId").toInt());
            look.topBorder = borders.value(a.value("borderId").toInt());
            looks << look;
        }
    }
    return looks;
}

Look lookOf(const QList<Look>& looks, const Sheet& sheet, const QString& ref) {
    return looks.value(sheet.cells.value(ref).style.toInt());
}

// An attribute of the first element of that name, or a null string.
QString attributeOf(const QByteArray& xml, const char* element, const char* attribute) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String(element))
            return reader.attributes().value(QLatin1String(attribute)).toString();
    return {};
}

// The sheet page in a shown host, with what it posted.
// The spreadsheet page, with the grid's own ways in: a cell's shown text and
// clicks and keys on a cell.
class SheetsPage : public OfficePage {
public:
    SheetsPage() : OfficePage(QStringLiteral("sheets.html")) {}

    qsizetype count(const QString& type) const { return ofType(type).size(); }

    QJsonObject load(const QByteArray& bytes, bool readOnly = false) {
        return OfficePage::load(QStringLiteral("Buget.xlsx"), bytes, readOnly);
    }

    // Whether "mode" allowed writing, and the page errors posted before it.
    std::pair<bool, QStringList> askToEdit() {
        const auto [mode, errors] = OfficePage::askToEdit();
        return {mode.value("edit").toBool(), errors};
    }

    // The text the grid shows in a cell of the sheet on show.
    QString shown(const QString& ref) {
        return eval(QStringLiteral("jspreadsheet.spreadsheet[0].getWorksheetActive() >= 0 && "
                                   "jspreadsheet.spreadsheet[0].worksheets[jspreadsheet."
                                   "spreadsheet[0].getWorksheetActive()].getCell('%1')"
                                   ".textContent")
                        .arg(ref))
            .toString();
    }

    QWidget* keys() const { return keyTarget(*host); }

    // Clicks a cell of the sheet on show and types the text into the view, as
    // the user does, ending with Enter (which moves the selection down).
    void type(const QString& ref, const char* text) {
        click(ref);
        QTest::keyClicks(keys(), text);
        QTest::keyClick(keys(), Qt::Key_Return);
    }

    void click(const QString& ref) {
        const QJsonArray at =
            eval(QStringLiteral("(function () { var s = jspreadsheet.spreadsheet[0]; "
                                "var r = s.worksheets[s.getWorksheetActive()].getCell('%1')"
                                ".getBoundingClientRect(); "
                                "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                     .arg(ref))
                .toArray();
        QWidget* target = keys();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(at.size(), 2);
        target->setFocus();
        const QPoint point(qRound(at[0].toDouble()), qRound(at[1].toDouble()));
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
    }
};

} // namespace

TEST(OfficeSheets, EditingACellRecomputesTheFormulasAndKeepsTheRestOfTheWorkbook) {
    SheetsPage page;
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    const QByteArray xlsx = sampleWorkbook();
    ASSERT_EQ(page.load(xlsx).value("type"), "loaded");
    EXPECT_EQ(page.shown("B2"), "120.00");
    EXPECT_EQ(page.shown("C2"), "15.04.2026");
    EXPECT_EQ(page.shown("B6"), "60.00");

    // Opening and turning writing on are not edits.
    ASSERT_EQ(page.askToEdit(), std::make_pair(true, QStringList{}));
    EXPECT_EQ(page.count("changed"), 0);
    EXPECT_EQ(page.exportBytes(), xlsx);
    page.screenshot("office-xlsx-writing.png");

    // A formula cell is read only; its formula shows in the status line.
    page.click("B4");
    EXPECT_TRUE(
        page.evalUntil("document.getElementById('status').textContent === 'B4: =SUM(B2:B3)'"));
    page.type("B4", "1");
    EXPECT_EQ(page.shown("B4"), "200.00");

    const QJsonObject changed = page.next({"changed"}, [&] { page.type("B3", "250"); });
    ASSERT_EQ(changed.value("type"), "changed");
    EXPECT_TRUE(page.evalUntil("document.getElementById('status') !== null && "
                               "jspreadsheet.spreadsheet[0].worksheets[0].getCell('B6')"
                               ".textContent === '102.50'"));
    EXPECT_EQ(page.shown("B3"), "250.00");
    EXPECT_EQ(page.shown("B4"), "370.00");
    // The grid's undo would change the cells behind the page's back: it is off.
    QTest::keyClick(page.keys(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page.shown("B3"), "250.00");
    EXPECT_EQ(page.shown("B4"), "370.00");

    const std::optional<QByteArray> out = page.exportBytes();
    ASSERT_TRUE(out.has_value());
    const QMap<QString, QByteArray> parts = unzip(*out);
    const Sheet budget = readSheet(parts.value("xl/worksheets/sheet1.xml"));
    const Sheet notes = readSheet(parts.value("xl/worksheets/sheet2.xml"));
    const QStringList strings = readStrings(parts.value("xl/sharedStrings.xml"));
    const QList<Look> looks = readLooks(parts.value("xl/styles.xml"));

    struct Expected {
        const char* ref;
        QString formula, value;
        Look look;
    };
    const Look amount{2, false, {}, false};
    const std::vector<Expected> cells{
        {"A1", {}, QStringLiteral("Bugetul grădinii"), {0, true, "FFD9EAD3", false}},
        {"B2", {}, "120", amount},
        {"C2", {}, "46127", {14, false, {}, false}},
        {"B3", {}, "250", amount},
        {"B4", "SUM(B2:B3)", "370", {2, true, {}, true}},
        {"B5", "B4/4", "92.5", amount},
        {"B6", "B5+Note!B1", "102.5", amount},
    };
    for (const Expected& c : cells) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(budget.cells.value(c.ref).formula, c.formula);
        EXPECT_EQ(textOf(budget, strings, c.ref), c.value);
        EXPECT_EQ(lookOf(looks, budget, c.ref), c.look);
    }
    EXPECT_EQ(budget.merges, QStringList{"A1:C1"});
    EXPECT_EQ(budget.widths.value(1), 24);
    EXPECT_EQ(budget.widths.value(2), 12);
    EXPECT_EQ(budget.widths.value(3), 14);
    EXPECT_EQ(textOf(notes, strings, "B1"), "10");
    EXPECT_EQ(textOf(notes, strings, "B2"), QStringLiteral("Unelte noi"));
    const QByteArray workbook = parts.value("xl/workbook.xml");
    EXPECT_TRUE(workbook.contains("name=\"Note\"")) << workbook.toStdString();
    EXPECT_EQ(attributeOf(workbook, "calcPr", "fullCalcOnLoad"), "1");
}

// What a member types is stored as the spreadsheet reads it: numbers as
// numbers however the grid wrote them, dates as day numbers, the rest as text.
TEST(OfficeSheets, TypedValuesAreStoredAsTheirKind) {
    struct Case {
        const char* ref;
        const char* typed;
        QString type; // of the stored cell: "" a number, "s" a shared string
        QString value;
    };
    const std::vector<Case> cases{
        {"C3", "12,5", "", "12.5"},
        {"C4", "1,234.50", "", "1234.5"},
        {"C5", "15%", "", "0.15"},
        {"C6", "16.05.2026", "", "46158"},
        {"C7", "31.02.2026", "s", "31.02.2026"},
        {"B7", "12 mere", "s", "12 mere"},
    };
    SheetsPage page;
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    ASSERT_EQ(page.load(sampleWorkbook()).value("type"), "loaded");
    ASSERT_TRUE(page.askToEdit().first);
    for (const Case& c : cases)
        page.next({"changed"}, [&] { page.type(c.ref, c.typed); });
    EXPECT_EQ(page.count("changed"), qsizetype(cases.size()));

    const std::optional<QByteArray> out = page.exportBytes();
    ASSERT_TRUE(out.has_value());
    const QMap<QString, QByteArray> parts = unzip(*out);
    const Sheet budget = readSheet(parts.value("xl/worksheets/sheet1.xml"));
    const QStringList strings = readStrings(parts.value("xl/sharedStrings.xml"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(budget.cells.value(c.ref).type, c.type);
        EXPECT_EQ(textOf(budget, strings, c.ref), c.value);
    }
}

// Cell text is data: a typed formula stays text and a function the parser
// does not know shows an error, keeping the file's result; nothing runs.
TEST(OfficeSheets, CellTextNeverRuns) {
    SheetsPage page;
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    WorkbookExtras extras;
    extras.row7 = R"(<c r="B7" s="2"><f>ALERT(B2)</f><v>7</v></c>)";
    // The page's policy forbids eval: a formula engine that tried would show here.
    page.eval("(function () { window.violations = []; "
              "document.addEventListener('securitypolicyviolation', function (e) { "
              "window.violations.push(e.violatedDirective); }); return true; })()");
    ASSERT_EQ(page.load(sampleWorkbook(extras)).value("type"), "loaded");
    page.eval("(function () { window.ran = 0; window.alert = function () { window.ran++; }; "
              "return true; })()");
    EXPECT_EQ(page.shown("B7"), "#NAME?");
    ASSERT_TRUE(page.askToEdit().first);

    page.next({"changed"}, [&] { page.type("C3", "=alert(1)"); });
    EXPECT_TRUE(page.evalUntil("jspreadsheet.spreadsheet[0].worksheets[0].getCell('C3')"
                               ".textContent === '=alert(1)'"));
    // Markup typed into a cell is text too.
    page.next({"changed"}, [&] { page.type("C4", "<b>x</b>"); });
    EXPECT_TRUE(page.evalUntil("jspreadsheet.spreadsheet[0].worksheets[0].getCell('C4')"
                               ".textContent === '<b>x</b>'"));
    EXPECT_EQ(page.eval("jspreadsheet.spreadsheet[0].worksheets[0].getCell('C4')"
                        ".querySelector('b') === null"),
              true);
    EXPECT_EQ(page.eval("window.ran"), 0);

    const std::optional<QByteArray> out = page.exportBytes();
    ASSERT_TRUE(out.has_value());
    const QMap<QString, QByteArray> parts = unzip(*out);
    const Sheet budget = readSheet(parts.value("xl/worksheets/sheet1.xml"));
    const QStringList strings = readStrings(parts.value("xl/sharedStrings.xml"));
    EXPECT_EQ(budget.cells.value("C3").formula, "");
    EXPECT_EQ(textOf(budget, strings, "C3"), "=alert(1)");
    EXPECT_EQ(budget.cells.value("B7").formula, "ALERT(B2)");
    EXPECT_EQ(budget.cells.value("B7").value, "7");
    EXPECT_EQ(page.eval("window.ran"), 0);
    EXPECT_EQ(page.eval("window.violations.join(' ')"), QString());
}

// What exceljs would lose keeps the workbook read only, and so does a load
// that says so: nothing typed reaches the exported bytes.
TEST(OfficeSheets, WorkbooksWithPartsTheEditorWouldLoseStayReadOnly) {
    struct Case {
        const char* what;
        WorkbookExtras extras;
        bool readOnly;
        QString error;
    };
    WorkbookExtras chart;
    chart.parts = {{"xl/charts/chart1.xml",
                    R"(<?xml version="1.0" encoding="UTF-8"?>
<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"/>)"}};
    WorkbookExtras extLst;
    extLst.sheetTail =
        R"(<extLst><ext uri="{05C60535-1F16-4fd2-B633-F4F36F0B64E0}" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><x14:sparklineGroups/></ext></extLst>)";
    WorkbookExtras macros;
    macros.parts = {{"xl/vbaProject.bin", "macro"}};
    const std::vector<Case> cases{
        {"chart", chart, false,
         QStringLiteral("foaia de calcul se poate doar citi aici: are grafice")},
        {"sheet extLst", extLst, false,
         QStringLiteral("foaia de calcul se poate doar citi aici: are extensii de foaie "
                        "(xl/worksheets/sheet1.xml) pe care editorul nu le păstrează")},
        {"macros", macros, false,
         QStringLiteral("foaia de calcul se poate doar citi aici: are macrocomenzi")},
        {"read-only load", {}, true, QStringLiteral("documentul e deschis doar pentru citire")},
    };
    SheetsPage page;
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xlsx = sampleWorkbook(c.extras);
        ASSERT_EQ(page.load(xlsx, c.readOnly).value("type"), "loaded");
        EXPECT_EQ(page.shown("B4"), "200.00");
        EXPECT_EQ(page.askToEdit(), std::make_pair(false, QStringList{c.error}));
        page.type("B3", "999");
        EXPECT_EQ(page.shown("B3"), "80.00");
        EXPECT_EQ(page.exportBytes(), xlsx);
    }
    EXPECT_EQ(page.count("changed"), 0);
}

TEST(OfficeSheets, FindOpensTheSearchOfTheSheetOnShow) {
    SheetsPage page;
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    ASSERT_EQ(page.load(sampleWorkbook()).value("type"), "loaded");
    ASSERT_TRUE(page.askToEdit().first);
    page.host->send(encode({{"type", "find"}}));
    EXPECT_TRUE(page.evalUntil("document.activeElement !== null && "
                               "document.activeElement.classList.contains('jss_search') && "
                               "document.activeElement.offsetParent !== null"));
    EXPECT_EQ(page.count("changed"), 0);
}
