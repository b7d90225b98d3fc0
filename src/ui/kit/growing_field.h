#pragma once

class QPlainTextEdit;

namespace quorvane {

// Makes a multi-line field as high as its text, lines wrapped at its width
// counted, from `minLines` to `maxLines` lines; past that it keeps its height
// and scrolls. It follows every edit and every change of width.
void growWithText(QPlainTextEdit* field, int minLines, int maxLines);

// The lines the field's text takes at its current width.
int shownLineCount(const QPlainTextEdit* field);

} // namespace quorvane
