/*
 * Paints small icons in a given colour. Each function passes its strokes to draw, which prepares
 * the pixmap, grid and pen, runs them at once and wraps the result in a QIcon.
 */
#include "group_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace quorvane {

namespace {

// Draws on a 24 × 24 grid at 4× so the icon stays sharp when scaled down.
QIcon draw(QColor color, const std::function<void(QPainter&)>& paint) {
    // 96 pixels are 24 grid units times the scale of 4, so the 1.9 pen comes out 7.6 pixels wide.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(4, 4);
    p.setPen(QPen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    paint(p);
    // The painter has to release the pixmap before the icon takes it.
    p.end();
    return QIcon(pm);
}

} // namespace

QIcon GroupIcons::plus(QColor color) {
    return draw(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    });
}

QIcon GroupIcons::video(QColor color) {
    return draw(color, [](QPainter& p) {
        // The body ends at x = 15, where the lens begins, so the two shapes meet.
        p.drawRoundedRect(QRectF(3, 7, 12, 10), 2, 2);
        QPainterPath lens;
        lens.moveTo(15, 10.5);
        lens.lineTo(21, 7.5);
        lens.lineTo(21, 16.5);
        lens.lineTo(15, 13.5);
        lens.closeSubpath();
        p.drawPath(lens);
    });
}

QIcon GroupIcons::pin(QColor color) {
    return draw(color, [](QPainter& p) {
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(7, 15, 5, 12, 5, 9.5);
        // The circle's centre is (12, 9.5) and its radius 7. Starting at 180° puts the arc at (5,
        // 9.5), where the curve before ended, and the negative sweep runs over the top to (19,
        // 9.5).
        path.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
        path.cubicTo(19, 12, 17, 15, 12, 21);
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
    });
}

QIcon GroupIcons::briefcase(QColor color) {
    return draw(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(3, 7.5, 18, 12), 2, 2);
        // The handle's bottom, 4 + 3.5 = 7.5, is the top edge of the case.
        p.drawRoundedRect(QRectF(8.5, 4, 7, 3.5), 1, 1);
        p.drawLine(QPointF(3, 13), QPointF(21, 13));
    });
}

QIcon GroupIcons::dotsVertical(QColor color) {
    return draw(color, [color](QPainter& p) {
        // Dots are filled, not outlined: the pen from draw is switched off and the colour goes to
        // the brush, hence the capture.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (qreal y : {5.5, 12.0, 18.5})
            p.drawEllipse(QPointF(12, y), 1.8, 1.8);
    });
}

} // namespace quorvane
