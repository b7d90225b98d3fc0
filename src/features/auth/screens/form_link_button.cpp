/*
 * Draws a button as bare text and reads its look from the state at paint time: enabled, pressed,
 * focused and hovered. Enter and leave events only record the hover and ask for a repaint; clicks
 * and the pressed state come from QAbstractButton.
 */
#include "form_link_button.h"

#include "ui/kit/theme.h"

#include <QPainter>

namespace quorvane {

FormLinkButton::FormLinkButton(const QString& text, const QString& key, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(key);
    setText(text);
    setAccessibleName(text);
    setFont(kitFont(0, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FormLinkButton::sizeHint() const {
    const QFontMetrics fm(font());
    // Leaves 8 pixels at each side and 7 above and below: text 100 wide and 17 high gives 116 by
    // 31.
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 14};
}

void FormLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = Palette::of(Palette::accent);
    if (!isEnabled())
        ink.setAlphaF(0.45);
    else if (isDown())
        ink = ink.darker(120);
    if (showsFocusRing(this)) {
        p.setPen(QPen(Palette::of(Palette::accent), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-pixel line on whole pixels and keeps it inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    QFont f = font();
    // Underlines a copy, so the font that sizeHint() measures stays as it was.
    f.setUnderline(m_hover && isEnabled());
    p.setFont(f);
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, text());
}

void FormLinkButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FormLinkButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorvane
