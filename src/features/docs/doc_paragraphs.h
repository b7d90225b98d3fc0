#pragma once

#include "doc_enums.h"

#include <QByteArray>
#include <QStringList>

namespace quorvane {

// The non-empty paragraphs of a txt or docx document, in order; empty for any
// other format. A docx that is not a readable archive or has no body gives an
// empty list; one that inflates past kMaxInflatedBytes or holds a paragraph
// longer than kMaxParagraphChars throws DocsError with a Romanian message.
// The scan is linear: no regular expression runs over the document's text.
QStringList readParagraphs(DocFormat format, const QByteArray& bytes);

constexpr qint64 kMaxInflatedBytes = 32 * 1024 * 1024;
constexpr qsizetype kMaxParagraphChars = 1024 * 1024;

} // namespace quorvane
