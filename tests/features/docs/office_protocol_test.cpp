/*
 * Checks the messages exchanged with the document page: which page a format opens in, the JSON
 * that carries a document there, the reader for what comes back, strict Base64 decoding and the
 * shape test on returned bytes. The tests share no state, and nearly all of them walk a table of
 * rows whose label or text is printed on failure. Json::parse serves as the reference on both
 * sides: it reads what loadMessage wrote, and it decides which texts readPageMessage has to
 * accept.
 */
#include "features/docs/office_protocol.h"
#include "sample_documents.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::office;

namespace {

TEST(OfficeProtocol, EachFormatHasItsPageOrNone) {
    const struct {
        DocFormat format;
        std::optional<QString> page;
    } rows[] = {
        {DocFormat::docx, "docs.html"},     {DocFormat::txt, "docs.html"},
        {DocFormat::xlsx, "sheets.html"},   {DocFormat::pdf, "pdf.html"},
        {DocFormat::pptx, std::nullopt},    {DocFormat::other, std::nullopt},
        {DocFormat::unknown, std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(pageOf(r.format), r.page) << int(r.format);
}

// A name travels inside JSON, the bytes as Base64: whatever either holds
// comes back exactly as it went.
TEST(OfficeProtocol, LoadCarriesAnyNameAndBytesIntact) {
    const struct {
        const char* what;
        QString name;
    } rows[] = {
        {"quotes", QStringLiteral("\"citat\" 'simplu'.txt")},
        {"backslashes", QStringLiteral("C:\\dosar\\a\\\\b.txt")},
        {"line breaks and tab", QStringLiteral("a\r\nb\nc\td.txt")},
        {"line and paragraph separators", QString::fromUtf16(u"a\u2028b\u2029c.txt")},
        {"NUL", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b.txt")},
        {"emoji and diacritics", QString::fromUtf8("ședință 🗳️.txt")},
        {"script", QStringLiteral("</script><script>alert(1)</script>.txt")},
    };
    // The explicit length of 10 keeps the leading NUL, which would otherwise end the C string at
    // once. The byte \xff is not valid UTF-8, so these bytes could not travel as plain JSON text.
    const QByteArray bytes("\x00\xff\x10 text\r\n", 10);
    for (const auto& r : rows) {
        for (const bool readOnly : {true, false}) {
            const QString text = loadMessage(r.name, bytes, readOnly);
            const Json j = Json::parse(text.toStdString());
            EXPECT_EQ(j["type"], "load") << r.what;
            EXPECT_EQ(qs(j["name"].get<std::string>()), r.name) << r.what;
            EXPECT_EQ(
                QByteArray::fromBase64(QByteArray::fromStdString(j["b64"].get<std::string>())),
                bytes)
                << r.what;
            EXPECT_EQ(j["readOnly"], readOnly) << r.what;
        }
    }
}

// The page's messages are read by a reader of our own (a document's Base64
// is tens of megabytes): it must take and refuse exactly what the JSON rules do.
TEST(OfficeProtocol, PageMessagesFollowTheJsonRules) {
    const char* const rows[] = {
        R"({"type":"exported","id":3,"b64":"QQ==","edit":true})",
        R"(  { "type" : "mode" , "edit" : false }  )",
        "{\"type\":\"ready\",\r\n\t\"engine\":\"x\"}",
        R"({})",
        R"({"b64":"AA=="})",
        R"({"t":"quote \" backslash \\ slash \/ \b\f\n\r\t"})",
        R"({"t":"\u0041\u00e9\u0103\u2028 \ud83d\uddf3"})",
        R"({"t":"ș ț 🗳️ raw"})",
        R"({"n":-0.5e3,"z":0,"big":12345678901234,"f":1.25})",
        R"({"o":{"a":[1,"}",{"b":"],{"}],"c":null},"l":[true,false,null]})",
        R"({"type":"a","type":"b"})",
        R"({"e":[],"o":{}})",
        // Refused alike:
        "not json",
        "[1,2]",
        R"("ready")",
        "",
        R"({"type":"x",})",
        R"({"type" "x"})",
        R"({"type":"x"} tail)",
        R"({"type":"x"}})",
        R"({"t":"unterminated})",
        "{\"t\":\"raw\nline\"}",
        R"({"t":"\x"})",
        R"({"t":"\u12"})",
        R"({"t":"\ud800"})",
        R"({"t":"\udc00\ud800"})",
        R"({"n":01})",
        R"({"n":1.})",
        R"({"n":tru})",
        R"({"n":})",
        R"({"o":{"a":1})",
        R"({"o":[1,2})",
        R"({"a":1 "b":2})",
        R"({1:2})",
    };
    for (const char* text : rows) {
        // The expectation is computed, not listed: a text that makes Json::parse throw, or that
        // parses to something other than an object such as [1,2], leaves this empty, and the
        // reader must then return nothing. A row added to the table therefore needs no expected
        // value.
        std::optional<Json> expected;
        try {
            Json j = Json::parse(text);
            if (j.is_object()) expected = std::move(j);
        } catch (const std::exception&) {
        }
        const auto m = readPageMessage(QString::fromUtf8(text));
        // An assertion that ends the test, because the lines below dereference both optionals and
        // may do so only when the two sides agree.
        ASSERT_EQ(m.has_value(), expected.has_value()) << text;
        if (!m) continue;
        EXPECT_EQ(m->body, *expected) << text;
        // An object without a type, such as {}, is still a message; its type is then the empty
        // string.
        EXPECT_EQ(m->type, qs(expected->value("type", std::string()))) << text;
    }
}

TEST(OfficeProtocol, MembersReadByKind) {
    const auto m =
        readPageMessage(u"{\"type\":\"exported\",\"id\":3,\"b64\":\"QQ==\",\"edit\":true}");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->number("id"), 3);
    EXPECT_EQ(m->text("b64"), "QQ==");
    EXPECT_EQ(m->utf8("b64"), "QQ==");
    EXPECT_EQ(m->flag("edit"), true);
    EXPECT_EQ(m->text("missing"), "");
    // A member of another kind is not converted: the number 3 has no text, and the text "QQ==" has
    // no number.
    EXPECT_TRUE(m->utf8("id").isEmpty());
    EXPECT_FALSE(m->number("b64"));
}

TEST(OfficeProtocol, OnlyStrictBase64Decodes) {
    // An empty text decodes to empty bytes, which is a result and differs from the nullopt of a
    // refusal. In "QQ==" each Q stands for 16, or 010000; the first eight of the twelve bits are
    // 01000001, the letter A.
    const struct {
        const char* text;
        std::optional<QByteArray> bytes;
    } rows[] = {
        {"", QByteArray()},
        {"QQ==", QByteArray("A")},
        {"QUI=", QByteArray("AB")},
        {"QUJD", QByteArray("ABC")},
        {"+/+/", QByteArray::fromBase64("+/+/")},
        {"QQ", std::nullopt},       // no padding
        {"QQ=", std::nullopt},      // short padding
        {"Q===", std::nullopt},     // three pads
        {"QQ==QQ==", std::nullopt}, // padding inside
        {"QU I=", std::nullopt},    // whitespace
        {"QUI=\n", std::nullopt},   // line break
        {"-_-_", std::nullopt},     // the URL alphabet
        {"QUJD!", std::nullopt},    // a stray character
    };
    for (const auto& r : rows) {
        // The text and the byte overload go through the same rows, so they must accept and refuse
        // alike.
        EXPECT_EQ(strictBase64(QString::fromLatin1(r.text)), r.bytes) << r.text;
        EXPECT_EQ(strictBase64(QByteArrayView(r.text)), r.bytes) << r.text;
    }
    // Outside ASCII nothing is Base64, whatever the low byte says.
    EXPECT_FALSE(strictBase64(QStringView(u"QUĲD")));
    // The literal is split because a hex escape swallows the hex digits after it: written
    // together, \xc1D would be one escape. Without its top bit \xc1 would be the letter A, which
    // is in the alphabet.
    EXPECT_FALSE(strictBase64(QByteArrayView("QU\xc1"
                                             "D")));
    // 300004 bytes leave one over after the groups of three, so this long input also ends in two
    // padding signs, at 400008 characters.
    const QByteArray big = QByteArray(300000, '\x9c') + "tail";
    EXPECT_EQ(strictBase64(QString::fromLatin1(big.toBase64())), big);
}

TEST(OfficeProtocol, PageBytesAreStoredOnlyInTheirFormsShape) {
    const QByteArray docx = fake::zipArchive({{"word/document.xml", "<w:document/>"}});
    // Only the 22-byte end record of a zip with no entry before it. The length is given because
    // the literal is full of NULs.
    const QByteArray emptyZip("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
    // The spreadsheet row passes with the bytes of the Word archive, so for these formats the
    // check concerns the archive and not which parts it holds. Text has no shape to fail, be it
    // empty or not UTF-8. A zip keeps its directory at the end, so the front half of one has lost
    // it.
    const struct {
        const char* what;
        DocFormat format;
        QByteArray bytes;
        bool valid;
    } rows[] = {
        {"an empty text", DocFormat::txt, {}, true},
        {"any text", DocFormat::txt, "\xff\xfe not UTF-8", true},
        {"a Word document", DocFormat::docx, docx, true},
        {"a spreadsheet", DocFormat::xlsx, docx, true},
        {"an empty Word document", DocFormat::docx, {}, false},
        {"an archive without entries", DocFormat::xlsx, emptyZip, false},
        {"text as a Word document", DocFormat::docx, "just text", false},
        {"a cut archive", DocFormat::docx, docx.left(docx.size() / 2), false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(validPageBytes(r.format, r.bytes), r.valid) << r.what;
}

} // namespace
