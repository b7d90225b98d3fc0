/*
 * Implements a small push button that paints itself from its Args and runs onTap when clicked. Its
 * size is fixed to the hint, which follows the label and font set in the constructor.
 */
#include "small_action.h"

#include <QPainter>

namespace quorvane {

SmallAction::SmallAction(Args args, QWidget* parent)
    : QAbstractButton(parent), m_args(std::move(args)) {
    // Reads m_args because args has already been moved from.
    setObjectName(m_args.key.isEmpty() ? QStringLiteral("small-action") : m_args.key);
    setText(m_args.label);
    setAccessibleName(m_args.label);
    setFont(kitFont(-1, QFont::ExtraBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_args.onTap) m_args.onTap();
    });
}

QSize SmallAction::sizeHint() const {
    // Leaves 14 pixels on each side of the label and 7 above and below; a label 40 wide and 16
    // high gives 68 by 30.
    return {fontMetrics().horizontalAdvance(text()) + 28, fontMetrics().height() + 14};
}

void SmallAction::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5); // e.g. busy while its request runs
    const QColor color = Palette::of(m_args.color);
    QColor bg = m_args.filled ? color : Palette::of(Palette::white);
    if (isDown())
        bg = bg.darker(108);
    else if (underMouse())
        bg = bg.darker(103);
    p.setPen(QPen(m_args.filled ? color : Palette::of(Palette::border), 1));
    p.setBrush(bg);
    // The half-pixel inset centres the one-pixel border on whole pixels, keeping it sharp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, 10, 10);
    if (showsFocusRing(this)) {
        // Inside the edge, in a colour that shows on the filled look too.
        p.setPen(
            QPen(m_args.filled ? Palette::of(Palette::white) : Palette::of(Palette::accent), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
    }
    p.setPen(m_args.filled ? Palette::of(Palette::white) : Palette::of(Palette::text));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvane
