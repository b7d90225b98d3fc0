/*
 * Shows a label and its value as one wrapping rich-text label, so both colours flow together
 * across lines.
 */
#include "info_line.h"

#include "theme.h"

namespace quorvane {

InfoLine::InfoLine(const QString& label, const QString& value, const QString& key, QWidget* parent)
    : QLabel(parent) {
    setObjectName(key.isEmpty() ? QStringLiteral("info-line") : key);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setContentsMargins(0, 3, 0, 3);
    // Both texts are escaped so that "<" in them shows as typed. The single arg call fills all
    // four places in one pass, so a "%3" inside the label is left alone.
    setText(QStringLiteral("<span style=\"color:%1\">%2: </span>"
                           "<span style=\"color:%3; font-weight:600\">%4</span>")
                .arg(Palette::of(Palette::muted).name(), label.toHtmlEscaped(),
                     Palette::of(Palette::text).name(), value.toHtmlEscaped()));
    setAccessibleName(label + QStringLiteral(": ") + value);
}

InfoView InfoLine::view(QString label, QString value, QString key) {
    return [label = std::move(label), value = std::move(value), key = std::move(key)] {
        return new InfoLine(label, value, key);
    };
}

} // namespace quorvane
