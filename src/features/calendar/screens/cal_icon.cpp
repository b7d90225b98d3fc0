#include "cal_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {

void calendarSheet(QPainter& p) {
    p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
    p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
    p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
}

} // namespace

void paintCalIcon(QPainter& p, const QRectF& box, CalIcon icon, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(box.width(), box.height());
    p.translate(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2);
    p.scale(side / 24.0, side / 24.0);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case CalIcon::sensors:
        // A broadcast mark: a dot with two arcs on either side.
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6.5, 6.5, 11, 11), 135 * 16, 90 * 16);
        p.drawArc(QRectF(6.5, 6.5, 11, 11), -45 * 16, 90 * 16);
        p.drawArc(QRectF(2.5, 2.5, 19, 19), 135 * 16, 90 * 16);
        p.drawArc(QRectF(2.5, 2.5, 19, 19), -45 * 16, 90 * 16);
        break;
    case CalIcon::event:
        calendarSheet(p);
        p.drawRect(QRectF(13, 13.5, 4, 4));
        break;
    case CalIcon::eventAvailable: {
        calendarSheet(p);
        QPainterPath tick;
        tick.moveTo(8.5, 15);
        tick.lineTo(11, 17.5);
        tick.lineTo(15.5, 12.5);
        p.drawPath(tick);
        break;
    }
    case CalIcon::howToVote: {
        // A ballot going into a box.
        p.drawRoundedRect(QRectF(3.5, 13.5, 17, 7), 1.5, 1.5);
        p.drawLine(QPointF(6.5, 13.5), QPointF(17.5, 13.5));
        p.drawRect(QRectF(8, 4, 8, 9.5));
        QPainterPath tick;
        tick.moveTo(9.8, 8.6);
        tick.lineTo(11.4, 10.2);
        tick.lineTo(14.2, 7);
        p.drawPath(tick);
        break;
    }
    case CalIcon::circle:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        break;
    }
    p.restore();
}

void paintPlus(QPainter& p, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    const qreal r = qMin(box.width(), box.height()) * 0.32;
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.restore();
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
