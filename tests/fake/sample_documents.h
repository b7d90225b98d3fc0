#pragma once

// Small real documents of each office format, for the tests and the
// development data: the office pages open them as a user's files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::fake {

// A zip archive of the entries, deflated, in order.
QByteArray zipArchive(const std::vector<std::pair<std::string, QByteArray>>& entries);

// A Word document: a bold title, then one paragraph per line.
QByteArray sampleDocx(const QString& title, const QStringList& paragraphs);
// A Word document with what writing must keep: a heading style, a bold and
// italic paragraph, a numbered list, a table, a header and a small image.
QByteArray richSampleDocx();
// A workbook of one sheet: a header row, rows of a text and an amount, and a
// total with its formula and stored result.
QByteArray sampleXlsx(const QString& sheet, const std::vector<std::pair<QString, int>>& rows);
// What a test adds to the workbook below: parts of the package, and XML at
// the end of the first sheet.
struct WorkbookExtras {
    std::vector<std::pair<std::string, QByteArray>> parts;
    QByteArray sheetTail;
    // More cells of the first sheet's row 7 (after A7).
    QByteArray row7;
};
// A workbook of two sheets. "Buget": a merged title A1:C1 (bold, filled,
// centred), amounts B2 120 and B3 80 in the 0.00 format, a date in C2
// (15.04.2026), a chain of formulas B4 =SUM(B2:B3), B5 =B4/4,
// B6 =B5+Note!B1 with their results, bordered total, widths A 24, B 12, C 14.
// "Note": B1 10 and a text.
QByteArray sampleWorkbook(const WorkbookExtras& extras = {});
// A PDF of one page per text, each line in Helvetica (Latin-1 only).
QByteArray samplePdf(const QStringList& pages);

} // namespace quorvane::fake
