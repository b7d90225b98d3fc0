/*
 * Paints a rounded fill, and a border when its width is above zero, from the arguments kept at
 * construction.
 */
#include "tint_box.h"

#include <QPainter>

namespace quorvane {

TintBox::TintBox(Args args, QWidget* parent) : QFrame(parent), m_args(args) {}

void TintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(m_args.color);
    fill.setAlpha(m_args.tintAlpha);
    // Half the pen falls outside the outline: a border of 2 needs an inset of 1 to stay in the
    // widget.
    const qreal inset = m_args.borderWidth / 2.0;
    if (m_args.borderWidth > 0)
        p.setPen(QPen(QColor::fromRgba(m_args.borderColor ? m_args.borderColor : m_args.color),
                      m_args.borderWidth));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_args.radius,
                      m_args.radius);
}

} // namespace quorvane
