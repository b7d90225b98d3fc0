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
// A PDF of one page per text, each line in Helvetica (Latin-1 only).
QByteArray samplePdf(const QStringList& pages);

} // namespace quorvane::fake
