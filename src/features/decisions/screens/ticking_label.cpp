/*
 * Fills the label on construction; each later tick() asks for the text and sets it only when it
 * differs.
 */
#include "ticking_label.h"

namespace quorvane {

TickingLabel::TickingLabel(std::function<QString()> text, QWidget* parent)
    : QLabel(parent), m_text(std::move(text)) {
    setWordWrap(true);
    tick();
}

void TickingLabel::tick() {
    const QString now = m_text ? m_text() : QString();
    if (now != text()) setText(now);
}

} // namespace quorvane
