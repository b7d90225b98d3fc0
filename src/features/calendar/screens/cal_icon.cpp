/*
 * Maps the calendar's icon values to the kit's icons and paints them, either into a given box or
 * as a fixed-size widget.
 */
#include "cal_icon.h"

#include "ui/kit/icons.h"

#include <QPainter>

namespace quorvane {

namespace {

QIcon iconFor(CalIcon icon, const QColor& color) {
    switch (icon) {
    case CalIcon::sensors:
        return Icons::broadcast(color);
    case CalIcon::event:
        return Icons::event(color);
    case CalIcon::eventAvailable:
        return Icons::eventDone(color);
    case CalIcon::howToVote:
        return Icons::ballot(color);
    case CalIcon::circle:
        break;
    }
    // Reached by circle and by a value outside the enum.
    return Icons::circle(color);
}

} // namespace

void paintCalIcon(QPainter& p, const QRectF& box, CalIcon icon, const QColor& color) {
    // Rounds outwards to whole pixels: a 10 by 10 box at (0.5, 0.5) becomes 11 by 11 at (0, 0).
    iconFor(icon, color).paint(&p, box.toAlignedRect());
}

void paintPlus(QPainter& p, const QRectF& box, const QColor& color) {
    Icons::plus(color).paint(&p, box.toAlignedRect());
}

CalIconView::CalIconView(CalIcon icon, QColor color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color) {
    setFixedSize(size, size);
}

void CalIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCalIcon(p, rect(), m_icon, m_color);
}

} // namespace quorvane
