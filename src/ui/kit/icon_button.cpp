/*
 * Paints a fixed 36 × 36 icon button by itself, without the style's frame: a rounded background,
 * darker on hover and more so when pressed, with the icon centred on top.
 */
#include "icon_button.h"

#include "theme.h"

#include <QPainter>

namespace quorvane {

IconButton::IconButton(const QString& key, const QString& label, const QIcon& icon, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(key);
    setToolTip(label);
    setAccessibleName(label);
    setIcon(icon);
    setIconSize(QSize(20, 20));
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = Palette::of(Palette::topButton);
    if (isDown())
        bg = bg.darker(110);
    else if (underMouse())
        bg = bg.darker(104);
    p.setPen(showsFocusRing(this) ? QPen(Palette::of(Palette::accent), 1.5) : Qt::NoPen);
    p.setBrush(bg);
    // Half a pixel inwards, to keep the outline within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QSize s = iconSize();
    icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

} // namespace quorvane
