#pragma once

#include "features/calendar/calendar_style.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quorvane {

// The calendar's icons, from the kit's set, scaled into `box`.
void paintCalIcon(QPainter& p, const QRectF& box, CalIcon icon, const QColor& color);
// A plus sign, for the button that schedules.
void paintPlus(QPainter& p, const QRectF& box, const QColor& color);

// One calendar icon as a small widget.
class CalIconView final : public QWidget {
    Q_OBJECT
public:
    CalIconView(CalIcon icon, QColor color, int size, QWidget* parent = nullptr);

    CalIcon icon() const { return m_icon; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalIcon m_icon;
    QColor m_color;
};

} // namespace quorvane
