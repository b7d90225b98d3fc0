/*
 * Gives a disabled card the plain base colour, even under the pointer.
 */
#include "card_fill.h"

#include "theme.h"

#include <QWidget>

namespace quorvane {

QColor cardFill(const QWidget* card, QRgb base) {
    const QColor fill = Palette::of(base);
    return card->underMouse() && card->isEnabled() ? fill.darker(104) : fill;
}

} // namespace quorvane
