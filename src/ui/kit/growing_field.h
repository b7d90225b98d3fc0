#pragma once

class QPlainTextEdit;

namespace quorvane {

// Makes a multi-line field as high as its text, lines wrapped at its width
// counted, from `minLines` to `maxLines` lines; past that it keeps its height
// and scrolls. It follows every edit and every change of width.
void growWithText(QPlainTextEdit* field, int minLines, int maxLines);

// Keeps the field's text to `maxChars` characters as a one-line field's
// maximum length does: of what is typed or pasted, only what fits goes in,
// where it was put, and the rest of the text and the cursor stay. Call it
// before connecting to the field's textChanged: those slots see the kept text.
void limitLength(QPlainTextEdit* field, int maxChars);

// The lines the field's text takes at its current width.
int shownLineCount(const QPlainTextEdit* field);

} // namespace quorvane
