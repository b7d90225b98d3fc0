#include "icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace quorvane {

namespace {

using Draw = std::function<void(QPainter&)>;

// Paints a 24 × 24 line drawing at any size, so icons stay sharp on every DPI.
class LineIconEngine final : public QIconEngine {
public:
    LineIconEngine(QColor color, Draw draw) : m_color(color), m_draw(std::move(draw)) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        p->translate(rect.x() + (rect.width() - side) / 2.0,
                     rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 24.0, side / 24.0);
        QColor c = m_color;
        if (mode == QIcon::Disabled) c.setAlphaF(0.35);
        QPen pen(c, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        m_draw(*p);
        p->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new LineIconEngine(m_color, m_draw); }

private:
    QColor m_color;
    Draw m_draw;
};

QIcon make(QColor color, Draw draw) {
    return QIcon(new LineIconEngine(color, std::move(draw)));
}

} // namespace

QIcon Icons::back(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        QPainterPath head;
        head.moveTo(11, 6);
        head.lineTo(5, 12);
        head.lineTo(11, 18);
        p.drawPath(head);
    });
}

QIcon Icons::home(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath roof;
        roof.moveTo(3.5, 11);
        roof.lineTo(12, 4);
        roof.lineTo(20.5, 11);
        p.drawPath(roof);
        QPainterPath house;
        house.moveTo(6, 9.5);
        house.lineTo(6, 20);
        house.lineTo(18, 20);
        house.lineTo(18, 9.5);
        p.drawPath(house);
        QPainterPath door;
        door.moveTo(10, 20);
        door.lineTo(10, 14.5);
        door.lineTo(14, 14.5);
        door.lineTo(14, 20);
        p.drawPath(door);
    });
}

QIcon Icons::people(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(9, 8.5), 3.2, 3.2);
        QPainterPath body;
        body.moveTo(3, 19.5);
        body.cubicTo(3, 15.5, 5.8, 13.8, 9, 13.8);
        body.cubicTo(12.2, 13.8, 15, 15.5, 15, 19.5);
        p.drawPath(body);
        QPainterPath second;
        second.moveTo(15.2, 5.6);
        second.cubicTo(17.4, 5.6, 18.7, 7.2, 18.7, 8.8);
        second.cubicTo(18.7, 10.5, 17.4, 11.9, 15.6, 12);
        p.drawPath(second);
        QPainterPath secondBody;
        secondBody.moveTo(17, 14.2);
        secondBody.cubicTo(19.4, 14.7, 21, 16.4, 21, 19.5);
        p.drawPath(secondBody);
    });
}

QIcon Icons::close(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
    });
}

QIcon Icons::info(QColor color) {
    return make(color, [color](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 8.6, 8.6);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.8), 1.25, 1.25);
    });
}

QIcon Icons::chevronLeft(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath path;
        path.moveTo(14.5, 6);
        path.lineTo(8.5, 12);
        path.lineTo(14.5, 18);
        p.drawPath(path);
    });
}

QIcon Icons::chevronRight(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath path;
        path.moveTo(9.5, 6);
        path.lineTo(15.5, 12);
        path.lineTo(9.5, 18);
        p.drawPath(path);
    });
}

QIcon Icons::calendar(QColor color) {
    return make(color, [color](QPainter& p) {
        p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 3, 3);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(8.5, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(12, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(15.5, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(8.5, 17), 1.1, 1.1);
    });
}

QIcon Icons::book(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath left;
        left.moveTo(12, 7);
        left.cubicTo(10, 5.4, 7, 5, 3.5, 5.5);
        left.lineTo(3.5, 18.5);
        left.cubicTo(7, 18, 10, 18.4, 12, 20);
        p.drawPath(left);
        QPainterPath right;
        right.moveTo(12, 7);
        right.cubicTo(14, 5.4, 17, 5, 20.5, 5.5);
        right.lineTo(20.5, 18.5);
        right.cubicTo(17, 18, 14, 18.4, 12, 20);
        p.drawPath(right);
        p.drawLine(QPointF(12, 7), QPointF(12, 20));
    });
}

QIcon Icons::menu(QColor color) {
    return make(color, [color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(12, y), 1.7, 1.7);
    });
}

} // namespace quorvane
