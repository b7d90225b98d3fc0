/*
 * Builds DOCX, XLSX and PDF files in memory from string literals and the caller's texts. The
 * office builders write each XML part as a QByteArray and hand the list to zipArchive(), which
 * packs it through libzip; the PDF is plain bytes and does not go through the zip. Titles,
 * paragraphs, sheet names and cell texts given by a caller pass through xmlText() before they
 * enter the XML. Part names, relationship ids, style numbers and cell references are written by
 * hand and must agree from one part to the next.
 */
#include "sample_documents.h"

#include <QStringList>
#include <zip.h>

namespace quorvane::fake {

// The archive is written into a growable memory source and read back from that source once
// zip_close() has filled it.
QByteArray zipArchive(const std::vector<std::pair<std::string, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() gives up the archive's reference to the source. This extra reference keeps the
    // buffer alive for reading back, and zip_source_free() at the end releases it.
    zip_source_keep(out);
    // ZIP_TRUNCATE starts an empty archive; without it libzip would try to read the zero bytes of
    // the new buffer as an existing zip.
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the bytes owned by `entries`. libzip keeps just the pointer and reads
        // through it in zip_close(), so the vector must stay unchanged until then.
        zip_source_t* s =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        // With ZIP_FL_OVERWRITE a name given twice keeps one entry, holding the later data.
        // sampleWorkbook() depends on this when a test replaces a standard part.
        const zip_int64_t i = zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
        // The index also fits an entry that was replaced. Level 0 asks for the default deflate
        // level, not for storing without compression.
        zip_set_file_compression(archive, zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
    }
    // The entry buffers are read, compressed and written here, and `archive` is freed, so the
    // source has its content only after this call.
    zip_close(archive);
    zip_error_fini(&error);
    QByteArray bytes;
    zip_source_open(out);
    // The size is the position at the end of the source; the second seek goes back so that the
    // read starts at byte 0.
    zip_source_seek(out, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

namespace {

// Escapes <, >, & and the double quote, so the result fits both between tags and inside a
// double-quoted attribute, such as the sheet name in sampleXlsx(). "A & B" becomes "A &amp; B".
// UTF-8 matches the encoding each XML declaration names.
QByteArray xmlText(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// Each package declares this type for the "rels" extension, which covers the root relationships
// and those of the main part.
const QByteArray kRelsType = "application/vnd.openxmlformats-package.relationships+xml";

// The root relationships lead a reader to the main part. `target` is relative to the package root,
// has no leading slash and goes in unescaped.
QByteArray rootRels(const char* target) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")") +
           target + "\"/>\n</Relationships>";
}

} // namespace

// An empty list gives a document with the title alone. An empty string in the list still gives a
// paragraph, with no text in it.
QByteArray sampleDocx(const QString& title, const QStringList& paragraphs) {
    // Word counts w:sz in half-points, so 40 is a 20 point title.
    QByteArray body = "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"40\"/></w:rPr><w:t>" + xmlText(title) +
                      "</w:t></w:r></w:p>\n";
    // Without xml:space="preserve" a reader may strip spaces at the start or end of a paragraph's
    // text.
    for (const QString& p : paragraphs)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlText(p) + "</w:t></w:r></w:p>\n";
    // Three parts are enough here: the content types, the root relationships and the document. The
    // formatting stands in the runs themselves, so no styles part is needed.
    return zipArchive({
        {"[Content_Types].xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType=")") +
                                    kRelsType + R"("/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>)"},
        {"_rels/.rels", rootRels("word/document.xml")},
        {"word/document.xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
)") + body + "</w:body></w:document>"},
    });
}

// The parts refer to one another by id: w:pStyle and w:tblStyle name a styleId in styles.xml,
// numId 1 is defined in numbering.xml, and rId3 and rId4 are the header and the image in
// document.xml.rels. An id changed in one place must change in the other too.
QByteArray richSampleDocx() {
    // Put on the root element of the document, styles, numbering and header parts. The r prefix is
    // needed for r:id and r:embed in the body; the drawing's own prefixes are declared inside the
    // image XML.
    const QByteArray ns =
        R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                   "\r\n";
    // One list paragraph. All items share numId 1 at level 0, so they count on as one list: 1.,
    // 2., 3. The text is not escaped, so it must hold no & or < and must already be UTF-8.
    const auto item = [](const char* text) {
        return QByteArray(R"(<w:p><w:pPr><w:pStyle w:val="ListParagraph"/><w:numPr>)"
                          R"(<w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>)"
                          "<w:r><w:t>") +
               text + "</w:t></w:r></w:p>";
    };
    // One table cell; its text goes in unescaped, as in item(). The width of 4500 repeats the
    // w:gridCol value of the table's two columns, and the two should change together.
    const auto cell = [](const char* text) {
        return QByteArray(R"(<w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr><w:p><w:r>)"
                          "<w:t>") +
               text + "</w:t></w:r></w:p></w:tc>";
    };
    // An inline picture as one run. Its size stands twice, in wp:extent and in a:ext, in units of
    // 914400 to the inch: 457200 is half an inch each way. The picture's bytes are found through
    // r:embed, which must match the image relationship.
    const QByteArray image =
        R"(<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0" )"
        R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)"
        R"(<wp:extent cx="457200" cy="457200"/><wp:docPr id="1" name="Frunza"/>)"
        R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)"
        R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:nvPicPr><pic:cNvPr id="1" name="frunza.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
        R"(<pic:blipFill><a:blip r:embed="rId4"/><a:stretch><a:fillRect/></a:stretch>)"
        R"(</pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="457200" )"
        R"(cy="457200"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>)"
        R"(</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
    // The body in reading order: heading, mixed formatting, list, table, image. w:sectPr must come
    // last in w:body; it ties the header to rId3 and sets an A4 page, 11906 by 16838 twentieths of
    // a point, with margins of 1440, one inch.
    const QByteArray body =
        R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>)" +
        xmlText(QStringLiteral("Ghidul grădinii")) + "</w:t></w:r></w:p>" +
        R"(<w:p><w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space="preserve">)" +
        xmlText(QStringLiteral("Fiecare vecin are un strat ")) + "</w:t></w:r><w:r><w:t>" +
        xmlText(QStringLiteral("și îl îngrijește pe rând.")) + "</w:t></w:r></w:p>" +
        item("Udatul de dimineață") + item("Plivitul de sâmbătă") +
        item("Culesul la sfârșit de lună") +
        R"(<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/>)"
        R"(</w:tblPr><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/></w:tblGrid>)"
        "<w:tr>" +
        cell("Strat") + cell("Vecin") + "</w:tr><w:tr>" + cell("Nord") + cell("Ana") +
        "</w:tr><w:tr>" + cell("Sud") + cell("Elena") + "</w:tr></w:tbl>" +
        R"(<w:p><w:r><w:t xml:space="preserve">Frunza noastră: </w:t></w:r>)" + image + "</w:p>" +
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rId3"/><w:pgSz w:w="11906" )"
        R"(w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" )"
        R"(w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>)";
    // The common start of four content types; each override below adds its ending, such as
    // "styles+xml" or "header+xml".
    const QByteArray wordType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    // Each part needs a content type, by its extension or by an override with its full name, and
    // each part the document uses needs a relationship whose target is relative to word/. The
    // image bytes are given with an explicit length because they contain zeros, at which a length
    // found by scanning the string would stop.
    return zipArchive({
        {"[Content_Types].xml",
         declaration +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType=")" +
             kRelsType +
             R"("/><Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Default Extension="png" ContentType="image/png"/>)"
             R"(<Override PartName="/word/document.xml" ContentType=")" +
             wordType +
             R"(document.main+xml"/><Override PartName="/word/styles.xml" )"
             R"(ContentType=")" +
             wordType + R"(styles+xml"/><Override PartName="/word/numbering.xml" ContentType=")" +
             wordType + R"(numbering+xml"/><Override PartName="/word/header1.xml" ContentType=")" +
             wordType + R"(header+xml"/></Types>)"},
        {"_rels/.rels", rootRels("word/document.xml")},
        {"word/_rels/document.xml.rels",
         declaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
             R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)"
             R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
             R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/frunza.png"/>)"
             R"(</Relationships>)"},
        {"word/document.xml",
         declaration + "<w:document " + ns + "><w:body>" + body + "</w:body></w:document>"},
        {"word/styles.xml",
         declaration + "<w:styles " + ns +
             R"(><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name )"
             R"(w:val="Normal"/><w:rPr><w:sz w:val="22"/></w:rPr></w:style>)"
             R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>)"
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="240" w:after="120"/>)"
             R"(</w:pPr><w:rPr><w:b/><w:color w:val="2E7D32"/><w:sz w:val="36"/></w:rPr></w:style>)"
             R"(<w:style w:type="paragraph" w:styleId="ListParagraph"><w:name w:val="List )"
             R"(Paragraph"/><w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/></w:pPr>)"
             R"(</w:style><w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table )"
             R"(Grid"/><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left )"
             R"(w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right )"
             R"(w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV )"
             R"(w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style></w:styles>)"},
        {"word/numbering.xml",
         declaration + "<w:numbering " + ns +
             R"(><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>)"
             R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>)"
             R"(<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
             R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)"},
        {"word/header1.xml", declaration + "<w:hdr " + ns + "><w:p><w:r><w:t>" +
                                 xmlText(QStringLiteral("Grădina comună · uz intern")) +
                                 "</w:t></w:r></w:p></w:hdr>"},
        {"word/media/frunza.png",
         QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
                    "\x08\x00\x00\x00\x08\x08\x02\x00\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x1d\x49"
                    "\x44\x41\x54\x78\xda\x63\x38\xf1\xec\xa4\x5e\xad\x11\x10\xa1\x31\x18\xb0\x8a"
                    "\x42\x25\xb0\x6a\x62\x18\x48\xa3\x00\xfd\x91\x58\xe3\x03\x3b\xf3\xd0\x00\x00"
                    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                    86)},
    });
}

// Rows are numbered from 1, with the header in row 1, the data from row 2 and the total right
// after the data. For the amounts 10 and 20 the data fills rows 2 and 3, and row 4 holds
// SUM(B2:B3) with the stored result 30.
QByteArray sampleXlsx(const QString& sheet, const std::vector<std::pair<QString, int>>& rows) {
    // Text is stored inline in the cell (t="inlineStr"), so the package needs no shared strings
    // part. `ref` must match the row that the cell is put in.
    const auto cellText = [](const char* ref, const QString& text) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + xmlText(text) +
               "</t></is></c>";
    };
    QByteArray data = "<row r=\"1\">" + cellText("A1", QStringLiteral("Cheltuială")) +
                      cellText("B1", QStringLiteral("Suma")) + "</row>\n";
    // Added up here because the file stores the formula's result beside the formula; the sum must
    // fit an int.
    int total = 0;
    // The next free row. After the loop it is the total's row, and r - 1 is the last data row.
    int r = 2;
    for (const auto& [text, amount] : rows) {
        const QByteArray n = QByteArray::number(r);
        // The temporary made by "A" + n lives until the end of the full statement, so the pointer
        // from constData() stays valid while cellText() copies it. The amount has no t attribute
        // and is therefore read as a number.
        data += "<row r=\"" + n + "\">" + cellText(("A" + n).constData(), text) + "<c r=\"B" + n +
                "\"><v>" + QByteArray::number(amount) + "</v></c></row>\n";
        total += amount;
        ++r;
    }
    const QByteArray n = QByteArray::number(r);
    // <f> holds the formula without its equals sign. <v> holds the result, for readers that show
    // stored values without calculating.
    data += "<row r=\"" + n + "\">" + cellText(("A" + n).constData(), QStringLiteral("Total")) +
            "<c r=\"B" + n + "\"><f>SUM(B2:B" + QByteArray::number(r - 1) + ")</f><v>" +
            QByteArray::number(total) + "</v></c></row>\n";
    // The chain is root relationships, workbook, rId1, sheet1.xml. The sheet's r:id in
    // workbook.xml must match the Id in workbook.xml.rels, whose target is relative to xl/.
    return zipArchive({
        {"[Content_Types].xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType=")") +
                                    kRelsType + R"("/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>)"},
        {"_rels/.rels", rootRels("xl/workbook.xml")},
        {"xl/workbook.xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name=")") + xmlText(sheet) +
                                R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)"},
        {"xl/worksheets/sheet1.xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
)") + data + "</sheetData></worksheet>"},
    });
}

// The stored results must agree with the formulas: 120 + 80 = 200 in B4, 200 / 4 = 50 in B5, and
// 50 plus the 10 in Note!B1 = 60 in B6. A changed amount means changing each result that depends
// on it.
QByteArray sampleWorkbook(const WorkbookExtras& extras) {
    // `style` is an index into cellXfs in styles.xml. Index 0 is the default format, so the
    // attribute is left out for it.
    const auto text = [](const char* ref, const QString& value, int style = 0) {
        return QByteArray("<c r=\"") + ref + "\"" +
               (style ? " s=\"" + QByteArray::number(style) + "\"" : QByteArray()) +
               " t=\"inlineStr\"><is><t>" + xmlText(value) + "</t></is></c>";
    };
    // Styles used here: 1 title, 2 the 0.00 format, 3 date, 4 total. The date in C2 is a day
    // number: 46023 is 1 January 2026, and 104 days later is 46127, 15 April. B1 and C1 are empty
    // but carry the title's style because the merge covers them. `row7` and `sheetTail` go in as
    // raw XML: cells must follow A7 in column order, and the tail must be elements that the format
    // allows after mergeCells.
    const QByteArray sheet1 =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<dimension ref="A1:C7"/>
<cols><col min="1" max="1" width="24" customWidth="1"/><col min="2" max="2" width="12" customWidth="1"/><col min="3" max="3" width="14" customWidth="1"/></cols>
<sheetData>
<row r="1">)" +
        text("A1", QStringLiteral("Bugetul grădinii"), 1) +
        R"(<c r="B1" s="1"/><c r="C1" s="1"/></row>
<row r="2">)" +
        text("A2", QStringLiteral("Semințe")) +
        R"(<c r="B2" s="2"><v>120</v></c><c r="C2" s="3"><v>46127</v></c></row>
<row r="3">)" +
        text("A3", QStringLiteral("Unelte")) + R"(<c r="B3" s="2"><v>80</v></c></row>
<row r="4">)" +
        text("A4", QStringLiteral("Total"), 4) +
        R"(<c r="B4" s="4"><f>SUM(B2:B3)</f><v>200</v></c></row>
<row r="5">)" +
        text("A5", QStringLiteral("Pe membru")) + R"(<c r="B5" s="2"><f>B4/4</f><v>50</v></c></row>
<row r="6">)" +
        text("A6", QStringLiteral("Cu rezervă")) +
        R"(<c r="B6" s="2"><f>B5+Note!B1</f><v>60</v></c></row>
<row r="7">)" +
        text("A7", QStringLiteral("Altele")) + extras.row7 + R"(</row>
</sheetData>
<mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells>
)" + extras.sheetTail +
        "</worksheet>";
    // The sheet that B6 reads across sheets; its name "Note" in workbook.xml must match the name
    // in that formula.
    const QByteArray sheet2 =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">)" +
        text("A1", QStringLiteral("Rezervă")) + R"(<c r="B1"><v>10</v></c></row>
<row r="2">)" +
        text("A2", QStringLiteral("Scop")) + text("B2", QStringLiteral("Unelte noi")) +
        "</row>\n</sheetData></worksheet>";
    // In styles.xml the entries of cellXfs are counted from 0 and refer in turn to fonts, fills
    // and borders by position, so new ones belong at the end. Spreadsheet programs reserve the
    // first two fills, which is why the title's colour is fill 2. Number format 2 is the built-in
    // 0.00 and 14 the built-in short date.
    std::vector<std::pair<std::string, QByteArray>> parts{
        {"[Content_Types].xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType=")") +
                                    kRelsType + R"("/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>)"},
        {"_rels/.rels", rootRels("xl/workbook.xml")},
        {"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Buget" sheetId="1" r:id="rId1"/><sheet name="Note" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)"},
        {"xl/styles.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFD9EAD3"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left/><right/><top style="thin"><color rgb="FF000000"/></top><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1"><alignment horizontal="center"/></xf><xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="2" fontId="1" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyFont="1" applyBorder="1"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>
</styleSheet>)"},
        {"xl/worksheets/sheet1.xml", sheet1},
        {"xl/worksheets/sheet2.xml", sheet2},
    };
    // Added after the standard parts, so that an extra with the name of one of them replaces it. A
    // part whose type is not covered above can thus come with its own [Content_Types].xml.
    for (const auto& part : extras.parts)
        parts.push_back(part);
    return zipArchive(parts);
}

// Object numbers are fixed by position: page i is object 4 + 2i and its content 5 + 2i. Two pages
// make seven objects, with the pages at 4 and 6 and their streams at 5 and 7. The order of the
// push_back calls must keep to this, since the references are written as numbers.
QByteArray samplePdf(const QStringList& pages) {
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content
    // stream for each text.
    std::vector<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                      QByteArray::number(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages.size(); ++i) {
        // Characters outside Latin-1 are lost in this conversion.
        QByteArray text = pages[i].toLatin1();
        // A PDF string stands in parentheses, so these three characters need a backslash. The
        // backslash is replaced first; done last, it would double those just added for the
        // parentheses. "f(x)" becomes "f\(x\)".
        text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        // Sets the text at 24 points, starting 60 points from the left edge and 720 from the
        // bottom of the A4 page.
        const QByteArray stream = "BT /F1 24 Tf 60 720 Td (" + text + ") Tj ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                          "<< /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R >>");
        // /Length counts the stream's bytes alone, without the line breaks next to the stream and
        // endstream keywords.
        objects.push_back("<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" +
                          stream + "\nendstream");
    }
    QByteArray out = "%PDF-1.4\n";
    // The cross-reference table needs the byte offset at which each object starts, so the position
    // is taken before the object is appended. The first is 9, the length of the header line.
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Taken before the table is written, because startxref must point at the word "xref" itself.
    const qsizetype xref = out.size();
    // The table has one entry more than there are objects: entry 0 is the head of the free list
    // and is always present.
    out +=
        "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, since readers jump to entry n by multiplication. Ten
    // digits, a space, five digits, a space, the letter, a space and the line break make 20;
    // offset 9 is written as 0000000009.
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Size is the number of table entries, again with entry 0, and /Root names the catalog,
    // object 1.
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace quorvane::fake
