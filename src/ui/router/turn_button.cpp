/*
 * Draws a round button whose picture and label follow a shared ScreenTurn, with no checked state
 * of its own. A press runs turn(), which changes the ScreenTurn; its changed signal comes back
 * through follow(), which renews the label and repaints. The ScreenTurn is held by reference and
 * must outlive the button.
 */
#include "turn_button.h"

#include "screen_turn.h"
#include "ui/kit/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

TurnButton::TurnButton(ScreenTurn& turn, std::function<void(bool)> onTurn, QWidget* parent)
    : QAbstractButton(parent), m_turn(turn), m_onTurn(std::move(onTurn)) {
    setObjectName(QStringLiteral("video-turn"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &TurnButton::turn);
    connect(&m_turn, &ScreenTurn::changed, this, &TurnButton::follow);
    // The signal reports changes only, so the state already in force is read once here.
    follow(m_turn.on());
}

void TurnButton::follow(bool on) {
    const QString label = on ? QStringLiteral("Înapoi pe înalt") : QStringLiteral("Rotește pe lat");
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void TurnButton::turn() {
    // Read before the callback, which could itself change the turn; the branch below then still
    // acts on the state the press began with.
    const bool wasOn = m_turn.on();
    if (m_onTurn) m_onTurn(!wasOn);
    if (wasOn)
        m_turn.restore();
    else
        m_turn.landscape();
}

void TurnButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Alpha 115 of 255 is the 45 %; while pressed, 150 gives about 59 %.
    p.setBrush(QColor(0, 0, 0, isDown() ? 150 : 115)); // black at 45 %
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    if (showsFocusRing(this)) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }

    const QPointF c = QRectF(rect()).center();
    QPen pen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (m_turn.on()) {
        // A phone standing upright.
        p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 10, 12, 20), 2.5, 2.5);
        p.drawLine(QPointF(c.x() - 2, c.y() + 7), QPointF(c.x() + 2, c.y() + 7));
    } else {
        // A phone lying on its side, with the turning arrow around it.
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 4.5, 18, 9), 2.5, 2.5);
        QPainterPath arc;
        arc.arcMoveTo(QRectF(c.x() - 12, c.y() - 12, 24, 24), 200);
        // Qt counts angles counter-clockwise from three o'clock: from 200, left and a little below
        // the middle, a sweep of -110 runs clockwise to 90, the top, where the arrowhead is drawn.
        arc.arcTo(QRectF(c.x() - 12, c.y() - 12, 24, 24), 200, -110);
        p.drawPath(arc);
        const QPointF tip = arc.currentPosition();
        p.drawLine(tip, tip + QPointF(-3.5, -1.5));
        p.drawLine(tip, tip + QPointF(-1, 3.5));
    }
}

} // namespace quorvane
