// Writing in a Word document in office/docs.html: keys typed into the real
// page, the exported package read back with libzip. What the page did not
// touch must come back byte for byte.
#include "features/docs/doc_zip.h"
#include "features/docs/docs_service.h"
#include "office_page.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QXmlStreamReader>
#include <map>

#include "sample_documents.h"

using namespace quorvane::test;

namespace {

using Parts = std::map<std::string, QByteArray>;

Parts unzip(const QByteArray& bytes) {
    Parts parts;
    quorvane::ZipArchive zip = quorvane::openZip(bytes, ZIP_CHECKCONS);
    if (!zip) return parts;
    const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(zip.get(), zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts[st.name] = data;
    }
    return parts;
}

// The declaration ends with CRLF and an attribute holds &quot;: a parse and
// serialise round trip would change both.
const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:body>";

const QByteArray kTitle = "<w:p w14:paraId=\"1A2B3C4D\"><w:pPr><w:pStyle w:val=\"Heading1\"/>"
                          "</w:pPr><w:r><w:t>Titlu</w:t></w:r></w:p>";
// Two runs with their own properties, a bookmark between them.
const QByteArray kTwoRuns =
    "<w:p><w:pPr><w:jc w:val=\"both\"/><w:spacing w:after=\"120\"/></w:pPr>"
    "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Gras </w:t></w:r>"
    "<w:bookmarkStart w:id=\"0\" w:name=\"semn\"/><w:bookmarkEnd w:id=\"0\"/>"
    "<w:r><w:rPr><w:i/></w:rPr><w:t>cursiv</w:t></w:r>"
    "<w:r><w:rPr><w:noProof/></w:rPr><w:drawing><wp:inline><wp:extent cx=\"9525\" "
    "cy=\"9525\"/><wp:docPr id=\"1\" name=\"punct\"/></wp:inline></w:drawing></w:r></w:p>";
const QByteArray kQuoted = "<w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:r><w:rPr><w:u "
                           "w:val=\"single\"/></w:rPr><w:t>Spune &quot;da&quot;</w:t></w:r></w:p>";
const QByteArray kTable =
    "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol "
    "w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
    "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>A1</w:t>"
    "</w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B1</w:t></w:r></w:p></w:tc></w:tr>"
    "<w:tr><w:tc><w:p><w:r><w:t>A2</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B2</w:t>"
    "</w:r></w:p></w:tc></w:tr></w:tbl>";
const QByteArray kTracked = "<w:p><w:ins w:id=\"1\" w:author=\"Ana\"><w:r><w:t>Propus</w:t>"
                            "</w:r></w:ins></w:p>";
const QByteArray kTail = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"
                         "</w:body></w:document>";

QByteArray documentXml() {
    return kHead + kTitle + kTwoRuns + kQuoted + kTable + kTracked + kTail;
}

Parts fixtureParts() {
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
         "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
         "2006/relationships/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"word/styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
         "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
         "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>"},
        {"word/document.xml", documentXml()},
    };
}

QByteArray fixture() {
    std::vector<std::pair<std::string, QByteArray>> entries;
    for (const auto& [name, data] : fixtureParts())
        entries.emplace_back(name, data);
    return quorvane::fake::zipArchive(entries);
}

// The paragraphs' text and the properties the export wrote, as read by a
// conforming parser: {pPr, [(rPr, text)]} per body or cell paragraph.
struct XmlRun {
    QString rPr;
    QString text;
    bool operator==(const XmlRun&) const = default;
};
struct Paragraph {
    QString pPr;
    std::vector<XmlRun> runs;
    QString text() const {
        QString out;
        for (const XmlRun& r : runs)
            out += r.text;
        return out;
    }
};

// The element's markup as read, for comparing properties.
QString elementText(QXmlStreamReader& xml) {
    QString out = "<" + xml.name().toString();
    for (const QXmlStreamAttribute& a : xml.attributes())
        out += " " + a.name().toString() + "=" + a.value().toString();
    out += ">";
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            out += "<" + xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                out += " " + a.name().toString() + "=" + a.value().toString();
            out += ">";
        } else if (xml.isEndElement()) {
            --depth;
            out += "</" + xml.name().toString() + ">";
        }
    }
    return out;
}

std::optional<std::vector<Paragraph>> readParagraphs(const QByteArray& document) {
    QXmlStreamReader xml(document);
    std::vector<Paragraph> out;
    XmlRun* run = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == u"r") {
                run = nullptr;
            }
            continue;
        }
        const auto name = xml.name();
        if (name == u"p")
            out.emplace_back();
        else if (name == u"pPr" && !out.empty())
            out.back().pPr = elementText(xml);
        else if (name == u"r" && !out.empty()) {
            out.back().runs.emplace_back();
            run = &out.back().runs.back();
        } else if (name == u"rPr" && run)
            run->rPr = elementText(xml);
        else if (name == u"t" && run)
            run->text += xml.readElementText();
        else if (name == u"tab" && run)
            run->text += '\t';
    }
    if (xml.hasError()) return std::nullopt;
    return out;
}

// A docs.html page with the fixture open in writing mode.
struct Writing {
    Writing() : page("docs.html") {}
    bool open(const QByteArray& bytes) {
        if (!page.ready()) return false;
        if (page.load("Statut.docx", bytes, false).value("type") != "loaded") return false;
        if (page.askToEdit().first.value("edit") != true) return false;
        keys = keyTarget(*page.host);
        return keys != nullptr;
    }
    // Puts the caret in the n-th block holding the text, at offset in it.
    bool caret(const QString& blockText, int offset) {
        return page.eval(
                   QStringLiteral(
                       "(function () { var bs = Array.from(document.querySelectorAll("
                       "'#write p.block')).filter(function (b) { return b.textContent === "
                       "%1; }); if (!bs.length) return false; var w = document.createTreeWalker("
                       "bs[0], NodeFilter.SHOW_TEXT); var left = %2; for (var n = "
                       "w.nextNode(); n; n = w.nextNode()) { if (left <= n.data.length) { "
                       "var r = document.createRange(); r.setStart(n, left); r.collapse(true); "
                       "var s = getSelection(); s.removeAllRanges(); s.addRange(r); "
                       "document.getElementById('write').focus(); return true; } left -= "
                       "n.data.length; } return false; })()")
                       .arg(jsString(blockText))
                       .arg(offset)) == QJsonValue(true);
    }
    // Selects from offset a in the block holding textA to offset b in the one
    // holding textB.
    bool select(const QString& textA, int a, const QString& textB, int b) {
        return page.eval(QStringLiteral(
                             "(function () { function at(t, k) { var bl = Array.from("
                             "document.querySelectorAll('#write p.block')).filter(function (x) { "
                             "return x.textContent === t; })[0]; if (!bl) return null; var w = "
                             "document.createTreeWalker(bl, NodeFilter.SHOW_TEXT); for (var n = "
                             "w.nextNode(); n; n = w.nextNode()) { if (k <= n.data.length) return "
                             "[n, k]; k -= n.data.length; } return null; } var x = at(%1, %2), y "
                             "= at(%3, %4); if (!x || !y) return false; var r = "
                             "document.createRange(); r.setStart(x[0], x[1]); r.setEnd(y[0], "
                             "y[1]); document.getElementById('write').focus(); var s = "
                             "getSelection(); s.removeAllRanges(); s.addRange(r); return true; "
                             "})()")
                             .arg(jsString(textA))
                             .arg(a)
                             .arg(jsString(textB))
                             .arg(b)) == QJsonValue(true);
    }
    QStringList blocks() {
        return page
            .eval("Array.from(document.querySelectorAll('#write p.block')).map(function (b) { "
                  "return b.textContent; }).join('\\n')")
            .toString()
            .split('\n');
    }
    OfficePage page;
    QWidget* keys = nullptr;
};

QByteArray documentOf(const std::optional<QByteArray>& exported) {
    return exported ? unzip(*exported)["word/document.xml"] : QByteArray();
}

} // namespace

// One paragraph edited: everything else comes back as it was, that paragraph
// with its properties and its runs' properties.
TEST(OfficeDocx, EditingOneParagraphRewritesOnlyIt) {
    Writing w;
    ASSERT_TRUE(w.open(fixture()));
    ASSERT_TRUE(w.caret("Gras cursiv[imagine]", 2));
    const QJsonObject changed = w.page.next({"changed"}, [&] { QTest::keyClicks(w.keys, "xx"); });
    ASSERT_EQ(changed.value("type"), "changed");
    ASSERT_TRUE(w.caret("Grxxas cursiv[imagine]", 13)); // at the end of the italic run
    QTest::keyClicks(w.keys, " nou");
    ASSERT_TRUE(w.page.evalUntil("document.getElementById('write').textContent.indexOf("
                                 "'cursiv nou') >= 0"));

    const std::optional<QByteArray> exported = w.page.exportBytes();
    ASSERT_TRUE(exported);
    Parts parts = unzip(*exported);
    const Parts before = fixtureParts();
    ASSERT_EQ(parts.size(), before.size());
    for (const auto& [name, data] : before) {
        if (name == "word/document.xml") continue;
        EXPECT_EQ(parts[name], data) << name;
    }

    // Outside the paragraph, the part is byte-identical.
    const QByteArray doc = parts["word/document.xml"];
    const QByteArray head = kHead + kTitle;
    const QByteArray tail = kQuoted + kTable + kTracked + kTail;
    ASSERT_TRUE(doc.startsWith(head)) << doc.toStdString();
    ASSERT_TRUE(doc.endsWith(tail)) << doc.toStdString();
    const QByteArray edited = doc.mid(head.size(), doc.size() - head.size() - tail.size());
    EXPECT_TRUE(edited.startsWith("<w:p><w:pPr><w:jc w:val=\"both\"/><w:spacing "
                                  "w:after=\"120\"/></w:pPr>"))
        << edited.toStdString();
    EXPECT_TRUE(edited.contains("<w:bookmarkStart w:id=\"0\" w:name=\"semn\"/><w:bookmarkEnd "
                                "w:id=\"0\"/>"))
        << edited.toStdString();
    EXPECT_TRUE(edited.contains("<w:r><w:rPr><w:noProof/></w:rPr><w:drawing><wp:inline>"))
        << edited.toStdString();

    const auto paragraphs = readParagraphs(doc);
    ASSERT_TRUE(paragraphs);
    const Paragraph& p = paragraphs->at(1);
    EXPECT_EQ(p.runs, (std::vector<XmlRun>{{"<rPr><b></b></rPr>", "Grxxas "},
                                           {"<rPr><i></i></rPr>", "cursiv nou"},
                                           {"<rPr><noProof></noProof></rPr>", ""}}));

    const QStringList text =
        quorvane::DocsService::paragraphs(quorvane::DocFormat::docx, *exported);
    EXPECT_EQ(text.value(1), QStringLiteral("Grxxas cursiv nou"));
    EXPECT_EQ(text.value(0), QStringLiteral("Titlu"));
}

// Enter splits a paragraph, Backspace joins the next one across its runs.
TEST(OfficeDocx, EnterThenBackspaceKeepsParagraphAndRunProperties) {
    Writing w;
    ASSERT_TRUE(w.open(fixture()));
    ASSERT_TRUE(w.caret("Spune \"da\"", 5));
    QTest::keyClick(w.keys, Qt::Key_Return);
    QTest::keyClicks(w.keys, "X");
    ASSERT_TRUE(w.page.evalUntil("Array.from(document.querySelectorAll('#write p.block'))."
                                 "some(function (b) { return b.textContent === 'X \"da\"'; })"));
    // The title and the two-run paragraph joined: Backspace at the start of the second.
    ASSERT_TRUE(w.caret("Gras cursiv[imagine]", 0));
    QTest::keyClick(w.keys, Qt::Key_Backspace);
    ASSERT_TRUE(w.page.evalUntil(
        "Array.from(document.querySelectorAll('#write p.block'))."
        "some(function (b) { return b.textContent === 'TitluGras cursiv[imagine]'; })"));

    const auto paragraphs = readParagraphs(documentOf(w.page.exportBytes()));
    ASSERT_TRUE(paragraphs);
    ASSERT_GE(paragraphs->size(), 4u);
    const Paragraph& joined = paragraphs->at(0);
    EXPECT_EQ(joined.text(), "TitluGras cursiv");
    EXPECT_EQ(joined.pPr, "<pPr><pStyle val=Heading1></pStyle></pPr>");
    EXPECT_EQ(joined.runs, (std::vector<XmlRun>{{"", "Titlu"},
                                                {"<rPr><b></b></rPr>", "Gras "},
                                                {"<rPr><i></i></rPr>", "cursiv"},
                                                {"<rPr><noProof></noProof></rPr>", ""}}));
    const QString indented = "<pPr><ind left=720></ind></pPr>";
    EXPECT_EQ(paragraphs->at(1).text(), "Spune");
    EXPECT_EQ(paragraphs->at(1).pPr, indented);
    EXPECT_EQ(paragraphs->at(2).text(), "X \"da\"");
    EXPECT_EQ(paragraphs->at(2).pPr, indented);
    for (const XmlRun& r : paragraphs->at(2).runs)
        EXPECT_EQ(r.rPr, "<rPr><u val=single></u></rPr>");
    // The split paragraph's id is not repeated.
    EXPECT_EQ(documentOf(w.page.exportBytes()).count("w14:paraId=\"1A2B3C4D\""), 1);
}

// Markup characters and Romanian letters typed in a paragraph and a table
// cell come back as typed; the table keeps its rows, cells and properties.
TEST(OfficeDocx, TypedTextIsEscapedAndTablesKeepTheirStructure) {
    struct Case {
        const char* what;
        QString block;
        int offset;
        QString typed;
        QString expected;
    };
    const std::vector<Case> cases{
        {"markup in a paragraph", "Titlu", 5, "&<>\"", "Titlu&<>\""},
        {"diacritics in a paragraph", "Titlu", 0, QStringLiteral("ăâîșț "),
         QStringLiteral("ăâîșț Titlu")},
        {"a table cell", "B1", 2, QStringLiteral(" și <b>"), QStringLiteral("B1 și <b>")},
        {"a tab", "Titlu", 2, QStringLiteral("\t"), QStringLiteral("Ti\ttlu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writing w;
        ASSERT_TRUE(w.open(fixture()));
        ASSERT_TRUE(w.caret(c.block, c.offset));
        for (const QChar ch : c.typed) {
            if (ch == '\t') {
                QTest::keyClick(w.keys, Qt::Key_Tab);
                continue;
            }
            // keyClicks takes ASCII only; other letters come as key events with their text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w.keys, &press);
            QCoreApplication::sendEvent(w.keys, &release);
        }
        ASSERT_TRUE(w.page.evalUntil(
            QStringLiteral("document.getElementById('write').textContent.indexOf(%1) >= 0")
                .arg(jsString(c.expected))));
        const QByteArray doc = documentOf(w.page.exportBytes());
        const auto paragraphs = readParagraphs(doc);
        ASSERT_TRUE(paragraphs) << doc.toStdString();
        QStringList texts;
        for (const Paragraph& p : *paragraphs)
            texts << p.text();
        EXPECT_TRUE(texts.contains(c.expected)) << texts.join('|').toStdString();
        EXPECT_EQ(doc.contains("<w:tab/>"), c.typed == "\t") << doc.toStdString();
        const int tableStart = doc.indexOf("<w:tbl>");
        const int tableEnd = doc.indexOf("</w:tbl>") + 8;
        ASSERT_GE(tableStart, 0);
        QByteArray table = doc.mid(tableStart, tableEnd - tableStart);
        if (QString(c.what) == "a table cell") {
            // Only B1's paragraph differs: rows, cells and their properties stay.
            const QByteArray b1 = "<w:p><w:r><w:t>B1</w:t></w:r></w:p>";
            const int at = kTable.indexOf(b1);
            EXPECT_TRUE(table.startsWith(kTable.left(at))) << table.toStdString();
            EXPECT_TRUE(table.endsWith(kTable.mid(at + b1.size()))) << table.toStdString();
            EXPECT_EQ(table.count("<w:tc>"), 4);
            EXPECT_EQ(table.count("<w:tr>"), 2);
        } else {
            EXPECT_EQ(table, kTable);
        }
    }
}

// Opening, switching to writing and moving around is no change; export gives
// the very bytes opened. A tracked change stays read-only, and a read-only
// load offers no writing.
TEST(OfficeDocx, OpeningIsNoChangeAndTrackedChangesStayReadOnly) {
    Writing w;
    const QByteArray bytes = fixture();
    ASSERT_TRUE(w.open(bytes));
    ASSERT_TRUE(w.caret("A1", 1));
    QTest::keyClick(w.keys, Qt::Key_Right);
    QTest::keyClick(w.keys, Qt::Key_Down);
    EXPECT_EQ(w.page.exportBytes(), bytes);
    EXPECT_TRUE(w.page.ofType("changed").isEmpty());

    // Keys in the tracked paragraph write nothing.
    EXPECT_EQ(w.page.eval("document.querySelectorAll('#write p.fixed').length"), 1);
    w.page.eval("(function () { var p = document.querySelector('#write p.fixed'); var r = "
                "document.createRange(); r.setStart(p.firstChild, 2); r.collapse(true); "
                "getSelection().removeAllRanges(); getSelection().addRange(r); return true; })()");
    QTest::keyClicks(w.keys, "zz");
    QTest::keyClick(w.keys, Qt::Key_Return);
    EXPECT_EQ(w.page.exportBytes(), bytes);
    EXPECT_TRUE(w.page.ofType("changed").isEmpty());

    // Find opens the page's search over the writing view.
    w.page.host->send(encode({{"type", "find"}}));
    ASSERT_TRUE(w.page.evalUntil("document.activeElement === "
                                 "document.querySelector('.office-find input')"));
    EXPECT_EQ(w.page
                  .eval("(function () { var i = document.querySelector('.office-find input'); "
                        "i.value = 'cursiv'; i.dispatchEvent(new KeyboardEvent('keydown', "
                        "{key: 'Enter'})); var s = getSelection(); return String(s) + ' ' + "
                        "(s.anchorNode.parentElement.closest('#write') !== null); })()")
                  .toString(),
              QStringLiteral("cursiv true"));
    w.page.screenshot("office-docx-writing.png");

    OfficePage readOnly("docs.html");
    ASSERT_TRUE(readOnly.ready());
    ASSERT_EQ(readOnly.load("Statut.docx", bytes, true).value("type"), "loaded");
    const auto [mode, errors] = readOnly.askToEdit();
    EXPECT_EQ(mode.value("edit"), false);
    EXPECT_EQ(errors, QStringList{QStringLiteral("documentul e deschis doar pentru citire")});
}

// The development data's document: a list item edited keeps its numbering,
// the header and the image come back as they were.
TEST(OfficeDocx, RichSampleKeepsListHeaderAndImage) {
    Writing w;
    const QByteArray bytes = quorvane::fake::richSampleDocx();
    ASSERT_TRUE(w.open(bytes));
    EXPECT_TRUE(w.blocks().contains(QStringLiteral("Frunza noastră: [imagine]")))
        << w.blocks().join('|').toStdString();
    ASSERT_TRUE(w.caret("Udatul de dimineață", 6));
    QTest::keyClicks(w.keys, " zilnic");
    ASSERT_TRUE(w.page.evalUntil("document.getElementById('write').textContent.indexOf("
                                 "'Udatul zilnic de') >= 0"));
    w.page.screenshot("office-docx-sample-writing.png");
    const std::optional<QByteArray> exported = w.page.exportBytes();
    ASSERT_TRUE(exported);
    Parts after = unzip(*exported);
    Parts before = unzip(bytes);
    for (const char* name : {"word/header1.xml", "word/media/frunza.png", "word/numbering.xml",
                             "word/styles.xml", "word/_rels/document.xml.rels"})
        EXPECT_EQ(after[name], before[name]) << name;
    const auto paragraphs = readParagraphs(after["word/document.xml"]);
    ASSERT_TRUE(paragraphs);
    const auto item = std::find_if(paragraphs->begin(), paragraphs->end(), [](const Paragraph& p) {
        return p.text().startsWith(QStringLiteral("Udatul zilnic"));
    });
    ASSERT_NE(item, paragraphs->end());
    EXPECT_EQ(item->pPr, "<pPr><pStyle val=ListParagraph></pStyle><numPr><ilvl val=0></ilvl>"
                         "<numId val=1></numId></numPr></pPr>");
    EXPECT_TRUE(after["word/document.xml"].contains("<a:blip r:embed=\"rId4\"/>"));
}

// A selection across paragraphs joins them when typed over; one that crosses
// a table cell or reaches a read-only paragraph changes nothing.
TEST(OfficeDocx, SelectionsJoinParagraphsButNeverCrossACell) {
    Writing w;
    const QByteArray bytes = fixture();
    ASSERT_TRUE(w.open(bytes));
    ASSERT_TRUE(w.select("A1", 1, "B1", 1));
    QTest::keyClicks(w.keys, "q");
    QTest::keyClick(w.keys, Qt::Key_Backspace);
    ASSERT_TRUE(w.select("Spune \"da\"", 2, "A1", 1));
    QTest::keyClick(w.keys, Qt::Key_Delete);
    EXPECT_EQ(w.page.exportBytes(), bytes);
    EXPECT_TRUE(w.page.ofType("changed").isEmpty());

    ASSERT_TRUE(w.select("Titlu", 2, "Gras cursiv[imagine]", 2));
    QTest::keyClicks(w.keys, "Z");
    ASSERT_TRUE(w.page.evalUntil("Array.from(document.querySelectorAll('#write p.block'))."
                                 "some(function (b) { return b.textContent === "
                                 "'TiZas cursiv[imagine]'; })"));
    EXPECT_FALSE(w.page.ofType("changed").isEmpty());
    const auto paragraphs = readParagraphs(documentOf(w.page.exportBytes()));
    ASSERT_TRUE(paragraphs);
    EXPECT_EQ(paragraphs->at(0).pPr, "<pPr><pStyle val=Heading1></pStyle></pPr>");
    EXPECT_EQ(paragraphs->at(0).text(), "TiZas cursiv");
    EXPECT_EQ(paragraphs->at(1).text(), "Spune \"da\"");
}

// Typing and deleting it again leaves the package as opened; a part whose
// namespace is the default one, or declared on the body with another
// prefix, is written with its own names.
TEST(OfficeDocx, WritesInTheDocumentsOwnNamesAndUndoneTypingIsNoRewrite) {
    const QByteArray w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    struct Case {
        const char* what;
        QByteArray document;
        QByteArray written;
    };
    const std::vector<Case> cases{
        {"w prefix", documentXml(), "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr>"},
        {"default namespace",
         "<?xml version=\"1.0\"?>\n<document xmlns=\"" + w +
             "\"><body><p><pPr><ind left=\"720\"/></pPr><r><rPr><u val=\"single\"/></rPr><t>Spune "
             "\"da\"</t></r></p></body></document>",
         "<r><rPr><u val=\"single\"/></rPr><t xml:space=\"preserve\">Spune \"da\"!</t></r>"},
        {"prefix declared on the body",
         "<?xml version=\"1.0\"?>\n<x:document xmlns:x=\"" + w + "\"><y:body xmlns:y=\"" + w +
             "\"><y:p><y:pPr><y:ind y:left=\"720\"/></y:pPr><y:r><y:rPr><y:u y:val=\"single\"/>"
             "</y:rPr><y:t>Spune \"da\"</y:t></y:r></y:p></y:body></x:document>",
         "<y:r><y:rPr><y:u y:val=\"single\"/></y:rPr><y:t xml:space=\"preserve\">Spune "
         "\"da\"!</y:t></y:r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts = fixtureParts();
        parts["word/document.xml"] = c.document;
        std::vector<std::pair<std::string, QByteArray>> entries(parts.begin(), parts.end());
        const QByteArray bytes = quorvane::fake::zipArchive(entries);
        Writing page;
        ASSERT_TRUE(page.open(bytes));
        ASSERT_TRUE(page.caret("Spune \"da\"", 10));
        QTest::keyClicks(page.keys, "ab");
        QTest::keyClick(page.keys, Qt::Key_Backspace);
        QTest::keyClick(page.keys, Qt::Key_Backspace);
        ASSERT_TRUE(page.page.evalUntil("document.getElementById('write').textContent.indexOf("
                                        "'\"da\"a') < 0"));
        EXPECT_EQ(page.page.exportBytes(), bytes);

        QTest::keyClicks(page.keys, "!");
        ASSERT_TRUE(page.page.evalUntil("document.getElementById('write').textContent.indexOf("
                                        "'\"da\"!') >= 0"));
        const QByteArray doc = documentOf(page.page.exportBytes());
        EXPECT_TRUE(doc.contains(c.written)) << doc.toStdString();
        const auto paragraphs = readParagraphs(doc);
        ASSERT_TRUE(paragraphs) << doc.toStdString();
        QStringList texts;
        for (const Paragraph& p : *paragraphs)
            texts << p.text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Spune \"da\"!")))
            << texts.join('|').toStdString();
    }
}
