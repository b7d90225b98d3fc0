/*
 * Feeds sample bytes and names to the document service and compares the result with fixed tables.
 * The parsing checks call static functions and need no setup, while the templates, the stored flag
 * and the clipboard run on a platform fixture that supplies a session and a config. Word input is
 * built in memory by one helper, so a row holds just the body markup it is about. Bad input is
 * checked along two ways in: one throws an error with a text for the user, the other gives an
 * empty list.
 */
#include "features/docs/doc_paragraphs.h"
#include "features/docs/docs_copy.h"
#include "features/docs/docs_prefs.h"
#include "features/docs/docs_service.h"
#include "features/storage/store_client.h"
#include "platform_fixture.h"
#include "sample_documents.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Wraps the body in the smallest archive the rows need. The w prefix is bound to the dummy address
// "x", so a reader that insisted on the real WordprocessingML namespace would find nothing and the
// rows below would fail.
QByteArray docx(const QByteArray& body) {
    return fake::zipArchive(
        {{"[Content_Types].xml", "<Types/>"},
         {"word/document.xml", R"(<?xml version="1.0"?><w:document xmlns:w="x"><w:body>)" + body +
                                   "</w:body></w:document>"}});
}

} // namespace

TEST(DocsService, FormatIsTheLastExtension) {
    // The part after the last dot decides, whatever its case: arhiva.tar.gz is judged by "gz",
    // which is no known format, and a trailing dot leaves nothing to judge. A leading dot counts
    // like any other, so ".txt" is a text file and not a nameless one.
    const std::vector<std::pair<QString, DocFormat>> rows{
        {"Statut.DOCX", DocFormat::docx}, {"arhiva.tar.gz", DocFormat::other},
        {"README", DocFormat::other},     {"nota.", DocFormat::other},
        {"Scan.PDF", DocFormat::pdf},     {"buget.xlsx", DocFormat::xlsx},
        {"x.pptx", DocFormat::pptx},      {"a.b.txt", DocFormat::txt},
        {"x.other", DocFormat::other},    {"x.unknown", DocFormat::other},
        {".txt", DocFormat::txt},
    };
    for (const auto& [name, format] : rows)
        EXPECT_EQ(DocsService::formatOf(name), format) << name.toStdString();
}

TEST(DocsService, ParagraphsOfText) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList paragraphs;
    };
    // Splitting is on LF alone and trimming does the rest: "a\r" loses its CR, the bare "\r" line
    // becomes empty and is dropped. The byte-order mark stands in its own literal because a hex
    // escape takes as many hex digits as follow, and the A of "Art." would be read as part of
    // \xBF.
    const std::vector<Row> rows{
        {"CR LF lines, blanks trimmed, empty lines dropped", "a\r\n\r\n  b  \n", {"a", "b"}},
        {"a lone CR does not split", "a\rb\nc", {"a\rb", "c"}},
        {"a byte-order mark and Unicode blanks are trimmed",
         "\xEF\xBB\xBF"
         "Art. 1\xC2\xA0\n\t\n",
         {"Art. 1"}},
        {"malformed UTF-8 becomes the replacement character",
         "ok\n\xff"
         "x",
         {"ok", QString(QChar(0xFFFD)) + "x"}},
        {"nothing", "", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DocsService::paragraphs(DocFormat::txt, row.bytes), row.paragraphs) << row.name;
    // The same bytes would give two paragraphs as txt, so it is the format and not the content
    // that makes these empty.
    EXPECT_TRUE(DocsService::paragraphs(DocFormat::pdf, "a\nb").isEmpty());
    EXPECT_TRUE(DocsService::paragraphs(DocFormat::other, "a\nb").isEmpty());
}

TEST(DocsService, ParagraphsOfAWordDocument) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList paragraphs;
    };
    // The first row guards against matching by prefix: w:pPr starts like w:p and w:tab starts like
    // w:t, yet neither may open a paragraph or a text. Line breaks between tags are ignored, those
    // inside w:t are kept. In the second row &amp;lt; must end as &lt;, which holds only if &amp;
    // is decoded after &lt;; numeric references such as &#38; stay as written.
    const std::vector<Row> rows{
        {"runs join; properties, tabs and empty paragraphs do not count",
         docx(
             R"(<w:p w:rsidR="1"><w:pPr><w:jc w:val="both"/></w:pPr><w:r><w:t>Art. 1</w:t></w:r><w:r><w:tab/>)"
             R"(<w:t xml:space="preserve"> Scopul</w:t></w:r></w:p><w:p><w:r><w:tab/></w:r></w:p>)"
             "<w:p>\n<w:r><w:t>Art.\n2</w:t></w:r></w:p>"),
         {"Art. 1 Scopul", "Art.\n2"}},
        {"entities are decoded once, &amp; last",
         docx("<w:p><w:r><w:t>a &amp;lt; b &lt; c &quot;d&apos; &#38;</w:t></w:r></w:p>"),
         {"a &lt; b < c \"d' &#38;"}},
        {"an unclosed paragraph ends the list",
         docx("<w:p><w:r><w:t>unu</w:t></w:r></w:p><w:p><w:r><w:t>doi</w:t>"),
         {"unu"}},
        {"not a zip archive", "PK\x03\x04 not really", {}},
        {"no document body", fake::zipArchive({{"word/other.xml", "<w:p><w:t>x</w:t></w:p>"}}), {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DocsService::paragraphs(DocFormat::docx, row.bytes), row.paragraphs) << row.name;
}

TEST(DocsService, HostileWordDocumentsGiveAClearErrorNotAHang) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Filled with spaces despite the name, and one byte over the cap, so that a limit that is off
    // by one shows up.
    const QByteArray zeros(kMaxInflatedBytes + 1, ' ');
    const std::vector<Row> rows{
        {"a body that inflates past the cap", fake::zipArchive({{"word/document.xml", zeros}}),
         "Documentul este prea mare pentru a fi citit."},
        {"a paragraph longer than the cap",
         docx("<w:p><w:r><w:t>" + QByteArray(kMaxParagraphChars + 1, 'a') + "</w:t></w:r></w:p>"),
         "Documentul are un paragraf prea lung pentru a fi citit."},
    };
    for (const Row& row : rows) {
        ASSERT_LT(row.bytes.size(), 2 * 1024 * 1024) << row.name; // small on the wire
        try {
            // Called directly because it throws, which lets the message be compared; the static
            // wrapper, checked after it, gives an empty list for the same bytes.
            readParagraphs(DocFormat::docx, row.bytes);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const DocsError& e) {
            EXPECT_EQ(e.message(), row.message) << row.name;
        }
        EXPECT_TRUE(DocsService::paragraphs(DocFormat::docx, row.bytes).isEmpty()) << row.name;
    }
    // Many openings without an end are one linear pass, not a search from each.
    const QByteArray open = QByteArray("<w:p><w:t ").repeated(200000);
    // The input is 200000 openings of 10 bytes, about 2 MB. A search to the end from each opening
    // would read some 200 billion bytes, so a quadratic reader shows itself as a test that does
    // not finish in reasonable time.
    EXPECT_TRUE(DocsService::paragraphs(DocFormat::docx, docx(open)).isEmpty());
}

class DocsServiceTest : public PlatformFixture {};

// The docx and xlsx templates are recognised by the zip signature PK. An empty txt is zero bytes,
// and a format without a template, such as pdf, throws when the task is run.
TEST_F(DocsServiceTest, EmptyDocumentsComeFromTheTemplates) {
    EXPECT_TRUE(run(DocsService::emptyDocument(DocFormat::txt)).isEmpty());
    const QByteArray word = run(DocsService::emptyDocument(DocFormat::docx));
    EXPECT_TRUE(word.startsWith("PK"));
    EXPECT_TRUE(DocsService::paragraphs(DocFormat::docx, word).isEmpty());
    EXPECT_TRUE(run(DocsService::emptyDocument(DocFormat::xlsx)).startsWith("PK"));
    EXPECT_THROW(run(DocsService::emptyDocument(DocFormat::pdf)), DocsError);
}

TEST_F(DocsServiceTest, ShowEmptyIsStoredOnlyWhenTrue) {
    // The key is group, dot, code. An empty code keeps the trailing dot, so the flag for the whole
    // group has a key of its own beside those of its codes.
    EXPECT_EQ(DocsPrefs::key("g1", ""), "docs.showEmpty.g1.");
    EXPECT_EQ(DocsPrefs::key("g1", "01.11"), "docs.showEmpty.g1.01.11");
    EXPECT_FALSE(DocsPrefs::showEmpty(*config, "g1", ""));
    DocsPrefs::setShowEmpty(*config, "g1", "", true);
    DocsPrefs::setShowEmpty(*config, "g1", "01", true);
    EXPECT_TRUE(DocsPrefs::showEmpty(*config, "g1", ""));
    EXPECT_FALSE(DocsPrefs::showEmpty(*config, "g2", ""));
    DocsPrefs::setShowEmpty(*config, "g1", "01", false);
    EXPECT_FALSE(DocsPrefs::showEmpty(*config, "g1", "01"));
    // Setting "01" back to false removed its key instead of storing false, and the reads for g2
    // left no key behind either.
    EXPECT_EQ(prefsFile().allKeys().filter("showEmpty"), QStringList{"docs.showEmpty.g1."});
}

TEST_F(DocsServiceTest, TheClipboardIsReplacedWhole) {
    StoreClient store(*session);
    DocsService docs(store);
    QSignalSpy changed(&docs, &DocsService::changed);
    EXPECT_FALSE(docs.clip());
    docs.setClip(DocsClip{"g1", false, "t1", "Buget", true});
    // An equal clip is not a change: the signal count stays at 1, and clearing the clip then
    // brings it to 2.
    docs.setClip(DocsClip{"g1", false, "t1", "Buget", true});
    EXPECT_EQ(changed.count(), 1);
    docs.setClip(std::nullopt);
    EXPECT_FALSE(docs.clip());
    EXPECT_EQ(changed.count(), 2);
}
