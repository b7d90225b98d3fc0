/*
 * Configures a label that shows its text literally, so markup in it appears as typed, and that
 * wraps when the text is long.
 */
#include "field_label.h"

#include "theme.h"

namespace quorvane {

FieldLabel::FieldLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("field-label"));
    setTextFormat(Qt::PlainText);
    setFont(kitFont(0, QFont::Bold));
    setWordWrap(true);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::text));
    setPalette(pal);
    setContentsMargins(0, 4, 0, 2);
}

} // namespace quorvane
