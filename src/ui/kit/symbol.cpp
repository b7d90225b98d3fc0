/*
 * Maps certain symbols to drawn icons and puts them on labels or buttons, falling back to the
 * plain text when the lookup gives a null icon.
 */
#include "symbol.h"

#include "icons.h"

#include <QAbstractButton>
#include <QLabel>
#include <utility>

namespace quorvane {

QIcon symbolIcon(const QString& symbol, const QColor& color) {
    using Make = QIcon (*)(QColor);
    static const std::pair<const char*, Make> table[] = {
        {"🎥", &Icons::video},    {"👥", &Icons::people},    {"🌳", &Icons::tree},
        {"📍", &Icons::pin},      {"💼", &Icons::briefcase}, {"🔍", &Icons::search},
        {"📄", &Icons::document}, {"📁", &Icons::folder},    {"📎", &Icons::paperclip},
        {"👤", &Icons::person},   {"🗳", &Icons::ballot}, {"🔔", &Icons::bell},
        {"⌖", &Icons::target},   {"⧉", &Icons::copy},      {"⑂", &Icons::branch},
        {"📅", &Icons::calendar},
    };
    const QString trimmed = symbol.trimmed();
    // Apart from surrounding whitespace the whole text must match, so a symbol followed by a word
    // finds no icon.
    for (const auto& [text, make] : table)
        if (trimmed == QString::fromUtf8(text)) return make(color);
    return {};
}

void setSymbol(QLabel* label, const QString& symbol, const QColor& color, int side) {
    const QIcon icon = symbolIcon(symbol, color);
    if (icon.isNull()) {
        label->setText(symbol);
        return;
    }
    // A QLabel shows either text or a pixmap, so setting the pixmap also drops the text.
    label->setPixmap(Icons::pixmap(icon, side, label));
}

void setSymbol(QAbstractButton* button, const QString& symbol, const QColor& color, int side) {
    const QIcon icon = symbolIcon(symbol, color);
    if (icon.isNull()) {
        button->setText(symbol);
        return;
    }
    // Unlike a label, a button can show text and icon together, so the text is cleared first.
    button->setText({});
    button->setIcon(icon);
    button->setIconSize(QSize(side, side));
}

} // namespace quorvane
