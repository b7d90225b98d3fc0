/*
 * Draws a label and a thin line over the remaining width, with a height fixed from the label's
 * font.
 */
#include "info_divider.h"

#include "theme.h"

#include <QPainter>

namespace quorvane {

InfoDivider::InfoDivider(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    setObjectName(QStringLiteral("info-divider"));
    setFont(kitFont(-1, QFont::Bold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must follow setFont, as sizeHint measures with the widget's current font.
    setFixedHeight(sizeHint().height());
    setAccessibleName(label);
}

InfoView InfoDivider::view(QString label) {
    return [label = std::move(label)] { return new InfoDivider(label); };
}

QSize InfoDivider::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_label) + 40, fontMetrics().height() + 16};
}

void InfoDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(Palette::of(Palette::muted));
    const QFontMetrics fm = fontMetrics();
    const int textWidth = fm.horizontalAdvance(m_label);
    // Centres the text vertically: with ascent 12 and descent 4 the height is 32 and the baseline
    // 20, so the text spans 8 to 24.
    const int baseline = (height() + fm.ascent() - fm.descent()) / 2;
    p.drawText(0, baseline, m_label);
    // With no label the gap goes too, and the line starts at the left edge.
    const int x = textWidth + (m_label.isEmpty() ? 0 : 10);
    p.fillRect(QRect(x, height() / 2, width() - x, 1), Palette::of(Palette::border));
}

} // namespace quorvane
