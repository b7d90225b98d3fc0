#include "sample_documents.h"

#include <QStringList>
#include <zip.h>

namespace quorvane::fake {

QByteArray zipArchive(const std::vector<std::pair<std::string, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        zip_source_t* s =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
        zip_set_file_compression(archive, zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
    }
    zip_close(archive);
    zip_error_fini(&error);
    QByteArray bytes;
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    bytes.resize(qsizetype(zip_source_tell(out)));
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

namespace {

QByteArray xmlText(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

const QByteArray kRelsType = "application/vnd.openxmlformats-package.relationships+xml";

QByteArray rootRels(const char* target) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")") +
           target + "\"/>\n</Relationships>";
}

} // namespace

QByteArray sampleDocx(const QString& title, const QStringList& paragraphs) {
    QByteArray body = "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"40\"/></w:rPr><w:t>" + xmlText(title) +
                      "</w:t></w:r></w:p>\n";
    for (const QString& p : paragraphs)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlText(p) + "</w:t></w:r></w:p>\n";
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

QByteArray sampleXlsx(const QString& sheet, const std::vector<std::pair<QString, int>>& rows) {
    const auto cellText = [](const char* ref, const QString& text) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + xmlText(text) +
               "</t></is></c>";
    };
    QByteArray data = "<row r=\"1\">" + cellText("A1", QStringLiteral("Cheltuială")) +
                      cellText("B1", QStringLiteral("Suma")) + "</row>\n";
    int total = 0;
    int r = 2;
    for (const auto& [text, amount] : rows) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\">" + cellText(("A" + n).constData(), text) + "<c r=\"B" + n +
                "\"><v>" + QByteArray::number(amount) + "</v></c></row>\n";
        total += amount;
        ++r;
    }
    const QByteArray n = QByteArray::number(r);
    data += "<row r=\"" + n + "\">" + cellText(("A" + n).constData(), QStringLiteral("Total")) +
            "<c r=\"B" + n + "\"><f>SUM(B2:B" + QByteArray::number(r - 1) + ")</f><v>" +
            QByteArray::number(total) + "</v></c></row>\n";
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

QByteArray sampleWorkbook(const WorkbookExtras& extras) {
    const auto text = [](const char* ref, const QString& value, int style = 0) {
        return QByteArray("<c r=\"") + ref + "\"" +
               (style ? " s=\"" + QByteArray::number(style) + "\"" : QByteArray()) +
               " t=\"inlineStr\"><is><t>" + xmlText(value) + "</t></is></c>";
    };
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
    const QByteArray sheet2 =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">)" +
        text("A1", QStringLiteral("Rezervă")) + R"(<c r="B1"><v>10</v></c></row>
<row r="2">)" +
        text("A2", QStringLiteral("Scop")) + text("B2", QStringLiteral("Unelte noi")) +
        "</row>\n</sheetData></worksheet>";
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
    for (const auto& part : extras.parts)
        parts.push_back(part);
    return zipArchive(parts);
}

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
        QByteArray text = pages[i].toLatin1();
        text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        const QByteArray stream = "BT /F1 24 Tf 60 720 Td (" + text + ") Tj ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                          "<< /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" +
                          stream + "\nendstream");
    }
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out +=
        "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace quorvane::fake
