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
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Pill::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height() + 6;
    return {fm.horizontalAdvance(text()) + h, h};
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
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvane
