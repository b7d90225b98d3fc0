/*
 * Draws three icons as vector strokes, so that one drawing serves every size. Each icon method
 * hands make() a colour and a drawing function, which a LineIcon keeps and the returned QIcon
 * owns. Direct painting and pixmap requests both end in paint(), which maps a 24-unit square onto
 * the target before it runs the function.
 */
#include "shell_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace quorvane {

namespace {

using Draw = std::function<void(QPainter&)>;

class LineIcon final : public QIconEngine {
public:
    LineIcon(QColor color, Draw draw) : m_color(color), m_draw(std::move(draw)) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The shorter side sets the scale and the drawing is centred along the longer one: in a 48
        // × 24 rect the side is 24, so the origin moves 12 to the right.
        const qreal side = qMin(rect.width(), rect.height());
        p->translate(rect.x() + (rect.width() - side) / 2.0,
                     rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 24.0, side / 24.0);
        QColor c = m_color;
        if (mode == QIcon::Disabled) c.setAlphaF(0.35);
        p->setPen(QPen(c, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        m_draw(*p);
        p->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // At scale 2 a 24 × 24 size gives 48 × 48 pixels. The ratio is set before the painter
        // opens, so paint() still works in logical units; a new pixmap's content is undefined
        // until filled.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new LineIcon(m_color, m_draw); }

private:
    QColor m_color;
    Draw m_draw;
};

QIcon make(QColor color, Draw draw) {
    return QIcon(new LineIcon(color, std::move(draw)));
}

} // namespace

QIcon ShellIcons::calendar(QColor color) {
    return make(color, [color](QPainter& p) {
        p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 3, 3);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        // The dots are filled, not stroked, so the pen goes off only after the outline is drawn.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(8.5, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(12, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(15.5, 14), 1.1, 1.1);
        p.drawEllipse(QPointF(8.5, 17), 1.1, 1.1);
    });
}

QIcon ShellIcons::book(QColor color) {
    return make(color, [](QPainter& p) {
        // The halves mirror each other about x = 12, their outer edges 8.5 units away at 3.5 and
        // 20.5.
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

QIcon ShellIcons::menu(QColor color) {
    return make(color, [color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(12, y), 1.7, 1.7);
    });
}

} // namespace quorvane
