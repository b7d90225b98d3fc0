#pragma once

#include <QString>

namespace quorvane {

// Plain text from text taken from web pages: character references decoded,
// blanks folded per line, at most one empty line between paragraphs.
QString cleanHtmlText(const QString& text);

} // namespace quorvane
