/*
 * Builds line icons as vector drawings in code. The icon functions pair a colour with a small
 * drawing routine and hand both to make, which wraps them in an icon engine; Qt calls that engine
 * later, at whatever size and mode it needs. The engine sets the scale, a round-ended pen and an
 * empty brush before the routine runs, so routines work on a 24 × 24 grid with y growing
 * downwards, and touch the painter's state only for a fill or a font. Shapes shared by several
 * icons sit in file-local helpers.
 */
#include "icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <functional>

namespace quorvane {

namespace {

using Draw = std::function<void(QPainter&)>;

// Paints a 24 × 24 line drawing at any size, so icons stay sharp on every DPI.
class LineIconEngine final : public QIconEngine {
public:
    // The drawing is kept and run again at every paint, so it must hold its own copies of what it
    // uses, not references to a caller's locals.
    LineIconEngine(QColor color, Draw draw) : m_color(color), m_draw(std::move(draw)) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Lets a drawing change pen, brush or font freely: restore() below gives the caller its
        // painter back as it was.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The grid is fitted to the shorter side and centred: in a 40 × 20 rectangle side is 20,
        // the origin moves right by 10, and one grid unit is 20 / 24 of a pixel.
        const qreal side = qMin(rect.width(), rect.height());
        p->translate(rect.x() + (rect.width() - side) / 2.0,
                     rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 24.0, side / 24.0);
        QColor c = m_color;
        // Only the disabled mode changes the look; active and selected icons are drawn like normal
        // ones.
        if (mode == QIcon::Disabled) c.setAlphaF(0.35);
        // The width is in grid units, so lines thicken with the icon: at side 48 the pen is 3.8
        // pixels wide.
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
        // The pixmap has size × scale real pixels, but once its ratio is set the painter works in
        // logical units, so paint is given the unscaled size. For 20 × 20 at scale 2 that is 40 ×
        // 40 pixels, drawn as 20 × 20.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        // A new pixmap holds undefined pixels until it is filled.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // QIcon asks for a copy when a shared icon has to be detached; colour and drawing are the
    // engine's whole state.
    QIconEngine* clone() const override { return new LineIconEngine(m_color, m_draw); }

private:
    QColor m_color;
    Draw m_draw;
};

QIcon make(QColor color, Draw draw) {
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new LineIconEngine(color, std::move(draw)));
}

// The sheet, its header rule and two rings across the top edge. event and eventDone put their
// marks below the rule at y 9.5.
void calendarSheet(QPainter& p) {
    p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
    p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
    p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
}

} // namespace

namespace {

// Shared by mic and camera, so that their struck forms match.
void slash(QPainter& p) {
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
}

// This is the camera icon without its slash, and the whole of the video icon. The lens meets the
// body at x 15, its right edge (3 + 12), and widens from there.
void drawCamera(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 7, 12, 10), 2, 2);
    QPainterPath lens;
    lens.moveTo(15, 10.5);
    lens.lineTo(21, 7.5);
    lens.lineTo(21, 16.5);
    lens.lineTo(15, 13.5);
    lens.closeSubpath();
    p.drawPath(lens);
}

// A screen on its stand.
void drawMonitor(QPainter& p) {
    // The arrow of screen and the cross of stopScreen are placed inside this frame, between y 4
    // and 16; if it moves, they must move too.
    p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
    p.drawLine(QPointF(8, 20), QPointF(16, 20));
    p.drawLine(QPointF(12, 16), QPointF(12, 20));
}

} // namespace

QIcon Icons::mic(QColor color, bool struck) {
    // struck is captured by value because the drawing runs after this call has returned.
    return make(color, [struck](QPainter& p) {
        p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
        QPainterPath cup;
        cup.moveTo(6, 11);
        // With both control points at y 19 the curve only reaches y 17 (a quarter of 11 plus three
        // quarters of 19); the stem starts at 17.5, close enough for the two strokes to join.
        cup.cubicTo(6, 19, 18, 19, 18, 11);
        p.drawPath(cup);
        p.drawLine(QPointF(12, 17.5), QPointF(12, 21));
        if (struck) slash(p);
    });
}

QIcon Icons::camera(QColor color, bool struck) {
    return make(color, [struck](QPainter& p) {
        drawCamera(p);
        if (struck) slash(p);
    });
}

QIcon Icons::screen(QColor color) {
    return make(color, [](QPainter& p) {
        drawMonitor(p);
        p.drawLine(QPointF(12, 13), QPointF(12, 7));
        p.drawLine(QPointF(9.5, 9.5), QPointF(12, 7));
        p.drawLine(QPointF(14.5, 9.5), QPointF(12, 7));
    });
}

QIcon Icons::stopScreen(QColor color) {
    return make(color, [](QPainter& p) {
        drawMonitor(p);
        p.drawLine(QPointF(9.5, 7.5), QPointF(14.5, 12.5));
        p.drawLine(QPointF(14.5, 7.5), QPointF(9.5, 12.5));
    });
}

QIcon Icons::power(QColor color) {
    return make(color, [](QPainter& p) {
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. From 125° a
        // sweep of 290° ends at 415°, which is 55°, so the ring stays open for 70° around the top,
        // where the upright goes.
        p.drawArc(QRectF(4.5, 5, 15, 15), 125 * 16, 290 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 11));
    });
}

QIcon Icons::layout(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 1.5, 1.5);
        // The divider leaves one tall pane on the left and, with the next line, two stacked panes
        // on the right.
        p.drawLine(QPointF(13, 4), QPointF(13, 20));
        p.drawLine(QPointF(13, 12), QPointF(21, 12));
    });
}

QIcon Icons::stats(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath line;
        // y grows downwards, so the line rises from 17 to 6, with a dip at x 13.
        line.moveTo(3, 17);
        line.lineTo(9, 11);
        line.lineTo(13, 14);
        line.lineTo(21, 6);
        p.drawPath(line);
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
    });
}

QIcon Icons::heart(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath h;
        h.moveTo(12, 20);
        // Runs from the lower tip up the left side to the notch at (12, 8). The last two curves
        // mirror the first two about x 12, so a change to one half needs the same change in the
        // other.
        h.cubicTo(2, 13, 3, 5, 8, 5);
        h.cubicTo(10, 5, 11.5, 6.5, 12, 8);
        h.cubicTo(12.5, 6.5, 14, 5, 16, 5);
        h.cubicTo(21, 5, 22, 13, 12, 20);
        p.drawPath(h);
    });
}

QIcon Icons::hand(QColor color) {
    return make(color, [](QPainter& p) {
        // The outer two fingers start lower, at y 7 instead of 4. Comparing with == is exact here,
        // as 7.5 and 16.5 have exact binary forms. All four end at y 12, where the palm's sides
        // begin.
        for (const qreal x : {7.5, 10.5, 13.5, 16.5})
            p.drawLine(QPointF(x, x == 7.5 || x == 16.5 ? 7 : 4), QPointF(x, 12));
        QPainterPath palm;
        palm.moveTo(7.5, 12);
        palm.lineTo(7.5, 15);
        palm.cubicTo(7.5, 19, 10, 21, 12.5, 21);
        palm.cubicTo(15.5, 21, 16.5, 19, 16.5, 15);
        palm.lineTo(16.5, 12);
        p.drawPath(palm);
    });
}

QIcon Icons::hourglass(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(6, 3), QPointF(18, 3));
        p.drawLine(QPointF(6, 21), QPointF(18, 21));
        QPainterPath glass;
        glass.moveTo(7, 3);
        glass.cubicTo(7, 9, 12, 10, 12, 12);
        glass.cubicTo(12, 14, 7, 15, 7, 21);
        // A second moveTo starts a separate curve in the same path; the two sides touch only at
        // the waist, (12, 12).
        glass.moveTo(17, 3);
        glass.cubicTo(17, 9, 12, 10, 12, 12);
        glass.cubicTo(12, 14, 17, 15, 17, 21);
        p.drawPath(glass);
    });
}

QIcon Icons::bars(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
    });
}

QPixmap Icons::pixmap(const QIcon& icon, int side, const QWidget* on) {
    // The widget's ratio keeps the pixmap sharp on its screen: side 20 at ratio 2 asks for 40 real
    // pixels shown as 20. With no widget the ratio is 1.
    const qreal ratio = on ? on->devicePixelRatioF() : 1.0;
    return icon.pixmap(QSize(side, side), ratio);
}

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
        // At x 6 the roof line is at about y 8.9, so walls that begin at 9.5 meet it within the
        // pen's width.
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
        // The figure behind is only half drawn: open curves for the far side of its head and
        // shoulder, kept to the right of the first figure, whose body ends at x 15.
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
        // The dot is a fill with no outline, which would thicken it. The engine puts the colour
        // only on the pen, so it has to be captured for the brush.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.8), 1.25, 1.25);
    });
}

QIcon Icons::chevronLeft(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath path;
        // chevronRight is this path mirrored about x 12: 14.5 becomes 9.5 and 8.5 becomes 15.5.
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
        // Only the day dots may follow this line: with the pen off, the sheet's lines would not
        // show.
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
        // The right page mirrors the left about x 12, and both start and end on the spine drawn
        // last.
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
        // With the pen off, each dot is exactly as large as its radius of 1.7.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (qreal y : {6.0, 12.0, 18.0})
            p.drawEllipse(QPointF(12, y), 1.7, 1.7);
    });
}

QIcon Icons::plus(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    });
}

QIcon Icons::minus(QColor color) {
    return make(color, [](QPainter& p) { p.drawLine(QPointF(5, 12), QPointF(19, 12)); });
}

QIcon Icons::fit(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawRect(QRectF(9, 9, 6, 6));
    });
}

QIcon Icons::video(QColor color) {
    // drawCamera already takes just a painter, so it can serve as the drawing without a lambda.
    return make(color, drawCamera);
}

QIcon Icons::pin(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(7, 15, 5, 12, 5, 9.5);
        // arcTo takes whole degrees, unlike drawArc, and a negative sweep runs clockwise: from
        // 180° over the top to (19, 9.5). The arc begins at (5, 9.5), where the curve before it
        // ended, so no joining line is added.
        path.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
        path.cubicTo(19, 12, 17, 15, 12, 21);
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 9.5), 2.5, 2.5);
    });
}

QIcon Icons::briefcase(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(3, 7.5, 18, 12), 2, 2);
        // The handle's lower edge, 4 + 3.5, is the case's top edge at 7.5.
        p.drawRoundedRect(QRectF(8.5, 4, 7, 3.5), 1, 1);
        p.drawLine(QPointF(3, 13), QPointF(21, 13));
    });
}

QIcon Icons::search(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        // The rim's lower right point is at about (14.7, 14.7), so the handle starts on it.
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
    });
}

QIcon Icons::tree(QColor color) {
    return make(color, [](QPainter& p) {
        // A trunk with three boughs: the supergroup above its groups.
        p.drawEllipse(QPointF(12, 5.5), 2.5, 2.5);
        p.drawEllipse(QPointF(5.5, 18.5), 2.5, 2.5);
        p.drawEllipse(QPointF(12, 18.5), 2.5, 2.5);
        p.drawEllipse(QPointF(18.5, 18.5), 2.5, 2.5);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        QPainterPath boughs;
        // One path makes the crossbar and both outer drops; the trunk above is the middle one.
        // They stop at y 16, the top of the lower circles (18.5 - 2.5).
        boughs.moveTo(5.5, 16);
        boughs.lineTo(5.5, 12);
        boughs.lineTo(18.5, 12);
        boughs.lineTo(18.5, 16);
        p.drawPath(boughs);
    });
}

QIcon Icons::document(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath page;
        page.moveTo(14, 3.5);
        page.lineTo(6, 3.5);
        page.lineTo(6, 20.5);
        page.lineTo(18, 20.5);
        page.lineTo(18, 7.5);
        // Closing the path draws the cut corner, from (18, 7.5) back to (14, 3.5). pageOutline has
        // the same points, so keep the two in step.
        page.closeSubpath();
        p.drawPath(page);
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        p.drawLine(QPointF(9, 16), QPointF(15, 16));
    });
}

QIcon Icons::folder(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath path;
        path.moveTo(3.5, 18.5);
        path.lineTo(3.5, 5.5);
        path.lineTo(9.5, 5.5);
        path.lineTo(11.5, 8);
        path.lineTo(20.5, 8);
        path.lineTo(20.5, 18.5);
        // folderOutline repeats this shape for the folder icons that carry a mark.
        path.closeSubpath();
        p.drawPath(path);
    });
}

QIcon Icons::paperclip(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath clip;
        clip.moveTo(15.5, 7);
        clip.lineTo(15.5, 16);
        // A half turn clockwise round the bottom, from (15.5, 16) to (8.5, 16).
        clip.arcTo(QRectF(8.5, 12.5, 7, 7), 0, -180);
        clip.lineTo(8.5, 6.5);
        // This arc begins at (8.5, 5), while the path stands at (8.5, 6.5); arcTo first draws the
        // short line between them, then goes over the top to (13.5, 5).
        clip.arcTo(QRectF(8.5, 2.5, 5, 5), 180, -180);
        clip.lineTo(13.5, 15.5);
        p.drawPath(clip);
    });
}

QIcon Icons::person(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(12, 8), 3.5, 3.5);
        QPainterPath body;
        body.moveTo(5, 20);
        body.cubicTo(5, 15.5, 8.2, 13.8, 12, 13.8);
        body.cubicTo(15.8, 13.8, 19, 15.5, 19, 20);
        p.drawPath(body);
    });
}

QIcon Icons::ballot(QColor color) {
    return make(color, [](QPainter& p) {
        // A ballot going into a box.
        p.drawRoundedRect(QRectF(3.5, 13.5, 17, 7), 1.5, 1.5);
        p.drawLine(QPointF(6.5, 13.5), QPointF(17.5, 13.5));
        // The paper ends at y 13.5, the top of the box, so it seems to be partly inside.
        p.drawRect(QRectF(8, 4, 8, 9.5));
        QPainterPath tick;
        tick.moveTo(9.8, 8.6);
        tick.lineTo(11.4, 10.2);
        tick.lineTo(14.2, 7);
        p.drawPath(tick);
    });
}

QIcon Icons::bell(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath bell;
        bell.moveTo(5, 17);
        bell.lineTo(19, 17);
        // Up the right side to the crown at (12, 5), then down the left as its mirror image. The
        // last curve ends at the starting point, so the path needs no closing.
        bell.cubicTo(17.5, 15.5, 17, 14, 17, 11);
        bell.cubicTo(17, 7.5, 15, 5, 12, 5);
        bell.cubicTo(9, 5, 7, 7.5, 7, 11);
        bell.cubicTo(7, 14, 6.5, 15.5, 5, 17);
        p.drawPath(bell);
        p.drawLine(QPointF(10.5, 20), QPointF(13.5, 20));
    });
}

QIcon Icons::target(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        p.drawEllipse(QPointF(12, 12), 1.5, 1.5);
        // Each tick ends on the ring, which spans 5.5 to 18.5 both ways.
        p.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
        p.drawLine(QPointF(12, 18.5), QPointF(12, 21.5));
        p.drawLine(QPointF(2.5, 12), QPointF(5.5, 12));
        p.drawLine(QPointF(18.5, 12), QPointF(21.5, 12));
    });
}

QIcon Icons::copy(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(8.5, 8.5, 11.5, 11.5), 2, 2);
        QPainterPath under;
        // Only the visible edges of the rear sheet: nothing is filled, so a whole rectangle would
        // show through the front one.
        under.moveTo(15.5, 5.5);
        under.lineTo(15.5, 4);
        under.lineTo(4, 4);
        under.lineTo(4, 15.5);
        under.lineTo(5.5, 15.5);
        p.drawPath(under);
    });
}

QIcon Icons::branch(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(7, 5.5), 2.2, 2.2);
        p.drawEllipse(QPointF(7, 18.5), 2.2, 2.2);
        p.drawEllipse(QPointF(17, 7.5), 2.2, 2.2);
        p.drawLine(QPointF(7, 7.7), QPointF(7, 16.3));
        QPainterPath off;
        off.moveTo(17, 9.7);
        // Leaves the right node at its bottom (7.5 + 2.2) and joins the trunk at its lower end,
        // the top of the lower node (18.5 - 2.2).
        off.cubicTo(17, 14, 7, 12, 7, 16.3);
        p.drawPath(off);
    });
}

QIcon Icons::broadcast(QColor color) {
    return make(color, [color](QPainter& p) {
        // A dot with two arcs on either side.
        p.drawArc(QRectF(6.5, 6.5, 11, 11), 135 * 16, 90 * 16);
        p.drawArc(QRectF(6.5, 6.5, 11, 11), -45 * 16, 90 * 16);
        // The outer pair has the same centre and angles as the inner one, with radius 9.5 instead
        // of 5.5. Each arc spans 45° either side of the horizontal.
        p.drawArc(QRectF(2.5, 2.5, 19, 19), 135 * 16, 90 * 16);
        p.drawArc(QRectF(2.5, 2.5, 19, 19), -45 * 16, 90 * 16);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 2, 2);
    });
}

QIcon Icons::event(QColor color) {
    return make(color, [](QPainter& p) {
        calendarSheet(p);
        p.drawRect(QRectF(13, 13.5, 4, 4));
    });
}

QIcon Icons::eventDone(QColor color) {
    return make(color, [](QPainter& p) {
        calendarSheet(p);
        QPainterPath tick;
        tick.moveTo(8.5, 15);
        tick.lineTo(11, 17.5);
        tick.lineTo(15.5, 12.5);
        p.drawPath(tick);
    });
}

QIcon Icons::circle(QColor color) {
    return make(color, [](QPainter& p) { p.drawEllipse(QPointF(12, 12), 8.5, 8.5); });
}

namespace {

// Marks added to the folder belong between its top edge at y 8 and its bottom at 18.5.
void folderOutline(QPainter& p) {
    QPainterPath path;
    path.moveTo(3.5, 18.5);
    path.lineTo(3.5, 5.5);
    path.lineTo(9.5, 5.5);
    path.lineTo(11.5, 8);
    path.lineTo(20.5, 8);
    path.lineTo(20.5, 18.5);
    path.closeSubpath();
    p.drawPath(path);
}

void pageOutline(QPainter& p) {
    QPainterPath page;
    page.moveTo(14, 3.5);
    page.lineTo(6, 3.5);
    page.lineTo(6, 20.5);
    page.lineTo(18, 20.5);
    page.lineTo(18, 7.5);
    page.closeSubpath();
    p.drawPath(page);
}

} // namespace

QIcon Icons::pencil(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath pen;
        pen.moveTo(4, 20);
        pen.lineTo(5, 15.5);
        pen.lineTo(15.5, 5);
        pen.lineTo(19, 8.5);
        pen.lineTo(8.5, 19);
        pen.closeSubpath();
        p.drawPath(pen);
        // Both ends lie on the long edges, where x + y is 20.5 and 27.5; keep those sums if the
        // line moves.
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    });
}

QIcon Icons::trash(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawLine(QPointF(14, 4), QPointF(14.5, 6.5));
        QPainterPath bin;
        // Left open at the top, because the lid line at y 6.5 already closes it.
        bin.moveTo(6.5, 6.5);
        bin.lineTo(7.5, 20);
        bin.lineTo(16.5, 20);
        bin.lineTo(17.5, 6.5);
        p.drawPath(bin);
        p.drawLine(QPointF(10.5, 10), QPointF(10.5, 16.5));
        p.drawLine(QPointF(13.5, 10), QPointF(13.5, 16.5));
    });
}

QIcon Icons::lock(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(5.5, 10.5, 13, 10), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(8.5, 10.5);
        shackle.lineTo(8.5, 7.5);
        // The half turn starts where the left leg ends, (8.5, 7.5), and comes down at (15.5, 7.5),
        // above the right leg.
        shackle.arcTo(QRectF(8.5, 4, 7, 7), 180, -180);
        shackle.lineTo(15.5, 10.5);
        p.drawPath(shackle);
    });
}

QIcon Icons::scissors(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawEllipse(QPointF(6.5, 17.5), 2.8, 2.8);
        p.drawEllipse(QPointF(17.5, 17.5), 2.8, 2.8);
        p.drawLine(QPointF(8.5, 15.5), QPointF(18, 3.5));
        p.drawLine(QPointF(15.5, 15.5), QPointF(6, 3.5));
    });
}

QIcon Icons::clipboard(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(5, 5, 14, 16), 2, 2);
        // The clip sits across the board's top edge at y 5, from 3 to 7.
        p.drawRoundedRect(QRectF(9, 3, 6, 4), 1, 1);
    });
}

QIcon Icons::openInto(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(6, 4), QPointF(6, 14));
        p.drawLine(QPointF(6, 14), QPointF(18.5, 14));
        QPainterPath head;
        head.moveTo(14.5, 10);
        head.lineTo(18.5, 14);
        head.lineTo(14.5, 18);
        p.drawPath(head);
    });
}

QIcon Icons::download(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        QPainterPath head;
        head.moveTo(7.5, 10.5);
        head.lineTo(12, 15);
        head.lineTo(16.5, 10.5);
        p.drawPath(head);
        p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
    });
}

QIcon Icons::upload(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 15), QPointF(12, 4));
        QPainterPath head;
        // Shaft and base line are those of download; only the head differs, with its tip at the
        // top end.
        head.moveTo(7.5, 8.5);
        head.lineTo(12, 4);
        head.lineTo(16.5, 8.5);
        p.drawPath(head);
        p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
    });
}

QIcon Icons::history(QColor color) {
    return make(color, [](QPainter& p) {
        // A clock face open on its left, with the arrow that turns it back.
        p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -310 * 16);
        // The arc above runs clockwise from 200° through 310° to 250°, leaving 50° open at the
        // lower left. The arrowhead sits near its starting end.
        QPainterPath head;
        head.moveTo(3, 9.5);
        head.lineTo(4.6, 13);
        head.lineTo(8, 11.4);
        p.drawPath(head);
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
    });
}

QIcon Icons::folderPlus(QColor color) {
    return make(color, [](QPainter& p) {
        folderOutline(p);
        p.drawLine(QPointF(12, 10.5), QPointF(12, 16));
        p.drawLine(QPointF(9.25, 13.25), QPointF(14.75, 13.25));
    });
}

QIcon Icons::folderStar(QColor color) {
    return make(color, [](QPainter& p) {
        folderOutline(p);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36° apart alternate between the outer and inner radius, which makes five
            // tips. Starting at -90° puts the first one straight up, at (12, 10).
            const qreal r = i % 2 ? 1.5 : 3.4;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(12 + r * std::cos(a), 13.4 + r * std::sin(a));
            // The first point must be a moveTo, or the path would begin with a line from (0, 0).
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    });
}

QIcon Icons::topic(QColor color) {
    return make(color, [](QPainter& p) {
        QPainterPath bubble;
        bubble.moveTo(4, 19.5);
        bubble.lineTo(4, 5);
        bubble.lineTo(20, 5);
        bubble.lineTo(20, 16);
        bubble.lineTo(7.5, 16);
        // Closing the path draws the slanted side of the tail, from (7.5, 16) to (4, 19.5).
        bubble.closeSubpath();
        p.drawPath(bubble);
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(8, 12.5), QPointF(13, 12.5));
    });
}

QIcon Icons::grid(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawLine(QPointF(4, 9.5), QPointF(20, 9.5));
        p.drawLine(QPointF(4, 14.5), QPointF(20, 14.5));
        p.drawLine(QPointF(9.5, 4), QPointF(9.5, 20));
        p.drawLine(QPointF(14.5, 4), QPointF(14.5, 20));
    });
}

QIcon Icons::slides(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(3.5, 5, 17, 13), 1.5, 1.5);
        QPainterPath play;
        // The triangle is centred on y 11.5, the middle of the frame (5 + 13 / 2).
        play.moveTo(10.5, 8.5);
        play.lineTo(14.5, 11.5);
        play.lineTo(10.5, 14.5);
        play.closeSubpath();
        p.drawPath(play);
    });
}

QIcon Icons::lines(QColor color) {
    return make(color, [](QPainter& p) {
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(4, 14), QPointF(20, 14));
        // Shorter than the rest, like the last line of a paragraph.
        p.drawLine(QPointF(4, 18), QPointF(14, 18));
    });
}

QIcon Icons::pdf(QColor color) {
    return make(color, [](QPainter& p) {
        pageOutline(p);
        QFont f = p.font();
        // The painter is scaled, so this size is in grid units too: at side 48 the letters are set
        // at 10 pixels.
        f.setPixelSize(5);
        f.setBold(true);
        p.setFont(f);
        // The box spans the page's full width, x 6 to 18, and the text takes its colour from the
        // engine's pen.
        p.drawText(QRectF(6, 11, 12, 7), Qt::AlignCenter, QStringLiteral("PDF"));
    });
}

} // namespace quorvane
