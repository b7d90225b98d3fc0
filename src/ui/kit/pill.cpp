/*
 * Draws the chip itself instead of leaving it to QLabel. The constructor sets the font and
 * colours, the size hints and shownText() measure with that font and the same padding, and
 * paintEvent() paints the background before the text that shownText() says will fit.
 */
#include "pill.h"

#include <QPainter>

namespace quorvane {

Pill::Pill(Args args, QWidget* parent) : QLabel(args.text, parent), m_color(args.color) {
    setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("pill"));
    QFont f = kitFont(0, QFont::ExtraBold);
    if (args.fontSize > 0) f.setPixelSize(args.fontSize);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Palette::of(args.textColor));
    setPalette(pal);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize Pill::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height() + 6;
    // The width gains one full height, half for either rounded end: a font height of 16 and a text
    // 40 wide give 62 by 22.
    return {fm.horizontalAdvance(text()) + h, h};
}

QSize Pill::minimumSizeHint() const {
    const QSize full = sizeHint();
    // Room for the rounded ends and an ellipsis, never more than the whole text.
    const int least = full.height() + fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2;
    return {qMin(full.width(), least), full.height()};
}

QString Pill::shownText() const {
    const QFontMetrics fm = fontMetrics();
    const int room = width() - (fm.height() + 6);
    if (fm.horizontalAdvance(text()) <= room) return text();
    // A pill narrower than its two ends has negative room, which counts as 0.
    return fm.elidedText(text(), Qt::ElideRight, qMax(0, room));
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::of(m_color));
    const QRectF r = QRectF(rect());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

} // namespace quorvane
