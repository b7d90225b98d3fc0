// The bundled office pages (office/pdf.html, docs.html, sheets.html) through a
// real web host: what they answer to the application's messages, and that a
// document comes back as the bytes it went in as.
#include "office_page.h"
#include "sample_documents.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

// Chromium keeps its threads' allocations until the process ends (see the
// host's tests).
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by name for its suppression list. The pattern matches leaks
    // whose stack passes through that library, so leaks elsewhere still fail the run.
    return "leak:libQt6WebEngineCore.so\n";
}

using namespace quorvane::web;
using namespace quorvane::test;

namespace {

// At 72 dots per inch a drawing unit is one point, so each line of text starts 60 points from the
// left edge and 120 from the top. painter.end() makes the writer finish the PDF before the bytes
// are returned; without it they would lack the closing structure that readers need.
QByteArray twoPagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(28);
    painter.setFont(font);
    painter.drawText(QPointF(60, 120), QStringLiteral("Pagina întâi"));
    writer.newPage();
    painter.drawText(QPointF(60, 120), QStringLiteral("Pagina a doua"));
    painter.end();
    return bytes;
}

// The tests look for "Bună ziua" and search for "articolul", so the paragraph must keep both, and
// the title must not contain the searched word.
QByteArray minimalDocx() {
    return quorvane::fake::sampleDocx(QStringLiteral("Statutul asociației"),
                                      {QStringLiteral("Articolul 1. Bună ziua, lume.")});
}

// The amount is chosen so that the test can count it: 1250 is expected once in its own cell and
// once as a formula's stored result.
QByteArray minimalXlsx() {
    return quorvane::fake::sampleXlsx(QStringLiteral("Buget"),
                                      {{QStringLiteral("Chirie sală"), 1250}});
}

// A JavaScript expression, not a quoted string: it is spliced into scripts wherever they need the
// element.
const char* const kTextArea = "document.getElementById('text')";

// Types at the end of the text area as the browser's editing does.
QString typeAtEnd(const QString& text) {
    // execCommand goes through the browser's own editing, so a read-only text area refuses it and
    // the returned value is unchanged, which is how the tests tell that writing is off. Both
    // placeholders are filled by one arg call, so a "%1" inside the typed text is not replaced in
    // turn. The returned value has LF line ends whatever the file uses.
    return QStringLiteral("(function () { var t = %1; t.focus(); "
                          "t.setSelectionRange(t.value.length, t.value.length); "
                          "document.execCommand('insertText', false, %2); return t.value; })()")
        .arg(kTextArea, jsString(text));
}

} // namespace

TEST(OfficePages, PdfShowsItsPagesReadOnlyAndExportsTheOpenedBytes) {
    OfficePage page("pdf.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    EXPECT_EQ(page.ofType("ready").value(0).value("engine").toString(), "pdfjs");

    // Nothing open yet.
    EXPECT_EQ(page.exportBytes(), std::nullopt);
    // The export above must be answered by an explicit refusal, so the empty result is told apart
    // from a page that did not answer.
    EXPECT_EQ(page.ofType("not-loaded").size(), 1);

    const QByteArray pdf = twoPagePdf();
    ASSERT_EQ(page.load("Proces-verbal.pdf", pdf, true).value("type"), "loaded");
    EXPECT_EQ(page.eval("document.querySelectorAll('#viewer .page').length"), 2);
    // The text layer is filled in after the page element exists, so this waits for it instead of
    // reading once.
    EXPECT_TRUE(page.evalUntil("document.querySelector('.textLayer') !== null && "
                               "document.querySelector('.textLayer').textContent"
                               ".indexOf('Pagina') >= 0"));
    page.screenshot("office-pdf.png");

    EXPECT_EQ(page.askToEdit().first.value("edit"), false);
    // Compares every byte, so a PDF that was written anew would fail even if it looked the same.
    EXPECT_EQ(page.exportBytes(), pdf);

    // Zoom grows the pages and 0 brings them back to the page width.
    const double width = page.eval("document.querySelector('.page').clientWidth").toDouble();
    // clientWidth is a whole number of pixels, and arg writes a double with six significant
    // digits, so the width enters the script unchanged and the later === comparison can hold.
    page.host->send(encode({{"type", "zoom"}, {"dir", 1}}));
    EXPECT_TRUE(page.evalUntil(
        QStringLiteral("document.querySelector('.page').clientWidth > %1").arg(width)));
    page.host->send(encode({{"type", "zoom"}, {"dir", 0}}));
    EXPECT_TRUE(page.evalUntil(
        QStringLiteral("document.querySelector('.page').clientWidth === %1").arg(width)));

    page.host->send(encode({{"type", "find"}}));
    EXPECT_TRUE(page.evalUntil("document.activeElement === "
                               "document.querySelector('.office-find input')"));

    // The bytes begin with a PDF header but hold no document, so it is the parsing that has to
    // fail. The export after it shows that the PDF opened earlier is not handed out in place of
    // the failed one.
    ASSERT_EQ(page.load("stricat.pdf", "%PDF-1.7 nimic", true).value("type"), "error");
    EXPECT_EQ(page.exportBytes(), std::nullopt);
}

TEST(OfficePages, DocxShowsReadOnlyAndExportsTheOpenedBytes) {
    OfficePage page("docs.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    EXPECT_EQ(page.ofType("ready").value(0).value("engine").toString(), "docx-preview");

    const QByteArray docx = minimalDocx();
    ASSERT_EQ(page.load("Statut.docx", docx, true).value("type"), "loaded");
    EXPECT_TRUE(page.eval("document.getElementById('docx').textContent")
                    .toString()
                    .contains(QStringLiteral("Bună ziua")));
    page.screenshot("office-docx.png");

    const auto [mode, errors] = page.askToEdit();
    EXPECT_EQ(mode.value("edit"), false);
    // The list must hold exactly this message, so a second error or a changed wording fails as
    // well.
    EXPECT_EQ(errors, QStringList{QStringLiteral("documentul e deschis doar pentru citire")});
    EXPECT_EQ(page.exportBytes(), docx);

    // Find selects the word in the document.
    page.host->send(encode({{"type", "find"}}));
    ASSERT_TRUE(page.evalUntil("document.activeElement === "
                               "document.querySelector('.office-find input')"));
    // The query is in lower case and the result has the document's capital, which shows that the
    // search ignores case and that the selection comes from the document. The key event is
    // dispatched synchronously, so the selection can be read in the same script.
    EXPECT_EQ(page.eval("(function () { var i = document.querySelector('.office-find input'); "
                        "i.value = 'articolul'; i.dispatchEvent(new KeyboardEvent('keydown', "
                        "{key: 'Enter'})); return String(window.getSelection()); })()"),
              QStringLiteral("Articolul"));

    // The first four bytes are a zip entry's signature, so a check of the signature alone would
    // accept them. The space after \x04 ends the hex escape.
    const QJsonObject broken = page.load("stricat.docx", "PK\x03\x04 nu e o arhivă", false);
    EXPECT_EQ(broken.value("type"), "error");
    EXPECT_FALSE(broken.value("text").toString().isEmpty());
}

TEST(OfficePages, XlsxShowsItsCellsAndExportsTheOpenedBytesUntilAnEdit) {
    OfficePage page("sheets.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    EXPECT_EQ(page.ofType("ready").value(0).value("engine").toString(), "jspreadsheet");

    const QByteArray xlsx = minimalXlsx();
    ASSERT_EQ(page.load("Buget.xlsx", xlsx, false).value("type"), "loaded");
    const QString cells =
        page.eval("document.querySelector('.jss_worksheet').textContent").toString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Chirie sală"))) << cells.toStdString();
    // A formula shows its stored result.
    EXPECT_EQ(cells.count(QStringLiteral("1250")), 2) << cells.toStdString();
    page.screenshot("office-xlsx.png");

    const auto [mode, errors] = page.askToEdit();
    EXPECT_EQ(mode.value("edit"), true);
    EXPECT_EQ(errors, QStringList{});
    // Being allowed to write is not an edit: until a cell changes, the export is the opened file
    // and not a newly written workbook.
    EXPECT_EQ(page.exportBytes(), xlsx);

    page.host->send(encode({{"type", "find"}}));
    EXPECT_TRUE(page.evalUntil("document.activeElement !== null && "
                               "document.activeElement.classList.contains('jss_search')"));

    page.host->send(encode({{"type", "zoom"}, {"dir", -1}}));
    // The first condition is needed because Number('') is 0 in JavaScript: a zoom that was not set
    // yet would pass as smaller than 1.
    EXPECT_TRUE(page.evalUntil("document.getElementById('sheet').style.zoom !== '' && "
                               "Number(document.getElementById('sheet').style.zoom) < 1"));

    EXPECT_EQ(page.load("stricat.xlsx", "PK\x03\x04 nu e o arhivă", false).value("type"), "error");
}

TEST(OfficePages, TextEditsOnlyAfterWritingIsOnAndKeepsBomAndLineEndings) {
    OfficePage page("docs.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    const QByteArray bom = "\xEF\xBB\xBF";
    // The text has a byte order mark and CRLF line ends, neither of which shows in the text area's
    // value, so the export has to bring both back.
    const QByteArray text = bom + QByteArray("Ordinea de zi\r\n1. Bugetul\r\n");
    ASSERT_EQ(page.load("ordine.txt", text, false).value("type"), "loaded");
    page.screenshot("office-txt.png");

    // Not writing yet: typing changes nothing.
    EXPECT_EQ(page.eval(typeAtEnd("?")), QStringLiteral("Ordinea de zi\n1. Bugetul\n"));
    EXPECT_TRUE(page.ofType("changed").isEmpty());

    EXPECT_EQ(page.askToEdit().first.value("edit"), true);
    // The edit runs inside the callback, so the awaited message is the one this typing causes.
    const QJsonObject changed = page.next({"changed"}, [&] { page.eval(typeAtEnd("2. Sala")); });
    EXPECT_EQ(changed.value("type"), "changed");
    EXPECT_EQ(page.exportBytes(), text + "2. Sala");

    // Keys typed into the view; a tab writes a tab and a new line the file's
    // line ending.
    QWidget* keys = nullptr;
    // QWebEngineView hands keyboard input to its focus proxy, so key events have to be sent to
    // that widget to reach the page. The class is matched by name.
    for (QWidget* child : page.host->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) keys = child->focusProxy();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Tab);
    QTest::keyClicks(keys, "mare");
    QTest::keyClick(keys, Qt::Key_Return);
    // Keys reach the page's process asynchronously, so the export has to wait until the last one
    // shows in the text.
    ASSERT_TRUE(
        page.evalUntil(QStringLiteral("%1.value.endsWith('Sala\\tmare\\n')").arg(kTextArea)));
    // Return appears as \n in the text area but is exported as \r\n, the ending the file's other
    // lines have.
    EXPECT_EQ(page.exportBytes(), text + "2. Sala\tmare\r\n");

    // Find selects the match in the text.
    page.host->send(encode({{"type", "find"}}));
    ASSERT_TRUE(page.evalUntil("document.activeElement === "
                               "document.querySelector('.office-find input')"));
    // The match is read from the text area's selection offsets, which hold even while the focus is
    // in the search box.
    EXPECT_EQ(page.eval(QStringLiteral(
                            "(function () { var i = document.querySelector('.office-find input'); "
                            "i.value = 'bugetul'; i.dispatchEvent(new KeyboardEvent('keydown', "
                            "{key: 'Enter'})); var t = %1; "
                            "return t.value.substring(t.selectionStart, t.selectionEnd); })()")
                            .arg(kTextArea)),
              QStringLiteral("Bugetul"));
}

TEST(OfficePages, TextStaysReadOnlyWhenTheLoadSaysSoOrItIsNotUtf8) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool readOnly;
        QString error;
        // What the text area holds, with LF line ends, before and after the attempt to type.
        QString shown;
    };
    // In the second case 0xE3 would start a three-byte UTF-8 sequence, but 0xEE is not a
    // continuation byte, so the text cannot be UTF-8.
    const std::vector<Case> cases{
        {"read-only load", "Doar de citit\n", true,
         QStringLiteral("documentul e deschis doar pentru citire"),
         QStringLiteral("Doar de citit\n")},
        // ă and î in the Central European code page.
        {"not UTF-8", "Ana \xe3\xee mere\r\n", false,
         QStringLiteral("textul nu e UTF-8 și nu se poate modifica aici"),
         QStringLiteral("Ana ăî mere\n")},
    };
    // Both cases share one page, so the second load also has to replace the text and the error of
    // the first.
    OfficePage page("docs.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(page.load("nota.txt", c.bytes, c.readOnly).value("type"), "loaded");
        const auto [mode, errors] = page.askToEdit();
        EXPECT_EQ(mode.value("edit"), false);
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_EQ(page.eval(typeAtEnd("x")), c.shown);
        // The undecodable text must come back as its original bytes \xe3\xee, not as the UTF-8
        // form of the letters shown.
        EXPECT_EQ(page.exportBytes(), c.bytes);
    }
}

// Texts that trip up escaping, through "load", an edit and "export".
TEST(OfficePages, TextOfAnyCharactersComesBackExactly) {
    const std::vector<std::pair<const char*, QString>> rows{
        {"quotes", QStringLiteral("\"citat\" și 'apostrof' `accent`")},
        {"backslashes", QStringLiteral("C:\\dosare\\n\\u2028\\\\")},
        {"CRLF", QStringLiteral("unu\r\ndoi\r\n")},
        {"CR", QStringLiteral("unu\rdoi\r")},
        {"LF and tab", QStringLiteral("a\tb\n\tc\n")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c")},
        {"NUL", QString::fromUtf16(u"a\u0000b", 3)},
        {"emoji and markup", QStringLiteral("😀👍🏽 </script><!-- ${x} ")},
    };
    OfficePage page("docs.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    for (const auto& [what, text] : rows) {
        SCOPED_TRACE(what);
        const QByteArray bytes = text.toUtf8();
        // The text also serves as the file name, so the name goes through the same escaping.
        ASSERT_EQ(page.load(text + ".txt", bytes, false).value("type"), "loaded");
        EXPECT_EQ(page.exportBytes(), bytes);
        ASSERT_EQ(page.askToEdit().first.value("edit"), true);
        page.eval(typeAtEnd("!"));
        // After an edit the bytes come from the text area's content, so the CR row must give
        // "unu\rdoi\r!" with its lone CRs restored.
        EXPECT_EQ(page.exportBytes(), bytes + "!");
    }
    // Mixed line endings stay as they are while the text is not changed.
    const QByteArray mixed = "a\r\nb\nc\rd";
    ASSERT_EQ(page.load("mixt.txt", mixed, false).value("type"), "loaded");
    EXPECT_EQ(page.exportBytes(), mixed);
}

TEST(OfficePages, TwentyMegabytesGoInAndComeBack) {
    OfficePage page("docs.html");
    ASSERT_TRUE(page.ready()) << page.error.toStdString();
    QByteArray bytes;
    bytes.reserve(20 * 1024 * 1024);
    const QByteArray line = "Rândul unui proces-verbal foarte lung, cu diacritice: ăâîșț.\r\n";
    // Whole lines are added until the size is reached, so the text ends with a complete line and
    // exceeds 20 MiB by less than one line.
    while (bytes.size() < 20 * 1024 * 1024)
        bytes += line;
    ASSERT_EQ(page.load("lung.txt", bytes, false).value("type"), "loaded");
    EXPECT_EQ(page.exportBytes(), bytes);
}

// A document's outside image or a script's request reaches nothing: the pages
// load only from the application's scheme.
TEST(OfficePages, PagesReachNothingOutsideTheApplication) {
    for (const char* name : {"pdf.html", "docs.html", "sheets.html"}) {
        SCOPED_TRACE(name);
        // A new page for each name starts with its own empty list of violations.
        OfficePage page(name);
        ASSERT_TRUE(page.ready()) << page.error.toStdString();
        // The listener is added before the three attempts, since a violation reported earlier
        // would be missed. The image, the fetch and the inline script each break a different
        // directive, and the empty catch keeps the refused fetch from becoming an unhandled
        // rejection.
        page.eval("(function () { window.blocked = []; "
                  "document.addEventListener('securitypolicyviolation', function (e) { "
                  "window.blocked.push(e.violatedDirective); }); "
                  "var img = new Image(); img.src = 'https://example.invalid/a.png'; "
                  "document.body.appendChild(img); "
                  "fetch('https://example.invalid/b').catch(function () {}); "
                  "var s = document.createElement('script'); s.textContent = 'window.inline = 1'; "
                  "document.body.appendChild(s); return true; })()");
        EXPECT_TRUE(page.evalUntil("window.blocked.length === 3"));
        // Sorted because the three reports may arrive in any order.
        EXPECT_EQ(page.eval("window.blocked.sort().join(' ')"),
                  QStringLiteral("connect-src img-src script-src-elem"));
        // The violation alone shows that the script was reported; this shows that it did not run.
        EXPECT_EQ(page.eval("window.inline === undefined"), true);
    }
}
