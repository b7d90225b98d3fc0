#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;
class QLabel;

namespace quorvane {

// The kit's icon for a symbol that the shipped fonts do not draw (emoji and
// rare signs would show as empty boxes); a null icon for any other text.
QIcon symbolIcon(const QString& symbol, const QColor& color);

// Shows `symbol` as the kit's icon of `side` pixels when it has one, else as text.
void setSymbol(QLabel* label, const QString& symbol, const QColor& color, int side);
void setSymbol(QAbstractButton* button, const QString& symbol, const QColor& color, int side);

} // namespace quorvane
