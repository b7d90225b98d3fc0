#pragma once

#include <QColor>

class QWidget;

namespace quorvane {

// The fill of a card that paints itself and opens something when clicked: a
// shade darker while the pointer is over it. Such a card sets Qt::WA_Hover, so
// that entering and leaving repaint it.
QColor cardFill(const QWidget* card, QRgb base);

} // namespace quorvane
