/*
 * Draws a push button that can be filled or outlined and shows a turning ring while busy. Its
 * setters change the stored arguments and then call sync(), which brings the text, enabled state
 * and animation into line and asks for a repaint. paintEvent() draws from those arguments and the
 * animation's current angle.
 */
#include "big_button.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvane {

BigButton::BigButton(Args args, QWidget* parent)
    : QAbstractButton(parent), m_args(std::move(args)) {
    setObjectName(m_args.key.isEmpty() ? QStringLiteral("big-button") : m_args.key);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_args.height);
    setFont(kitFont(1, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_args.busy && m_args.onPressed) m_args.onPressed();
    });
    sync();
}

void BigButton::setBusy(bool busy) {
    m_args.busy = busy;
    sync();
}

void BigButton::setOnPressed(std::function<void()> onPressed) {
    m_args.onPressed = std::move(onPressed);
    // A button without a handler is disabled, so setting or clearing it changes the enabled state
    // too.
    sync();
}

void BigButton::setLabel(const QString& label) {
    m_args.label = label;
    sync();
}

void BigButton::sync() {
    // The label stays the accessible text even while the ring replaces it.
    setText(m_args.busy ? QString() : m_args.label);
    setAccessibleName(m_args.label);
    setEnabled(!m_args.busy && m_args.onPressed != nullptr);
    // The animation exists only while busy. Setting busy again keeps the running one, so the ring
    // does not jump back to its start.
    if (m_args.busy && !m_spin) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_spin->start();
    } else if (!m_args.busy && m_spin) {
        delete m_spin;
        m_spin = nullptr;
    }
    update();
}

QSize BigButton::sizeHint() const {
    // Measures the stored label rather than text(), which is empty while busy, so the preferred
    // width stays put. A 100-pixel label asks for 148.
    return {fontMetrics().horizontalAdvance(m_args.label) + 48, m_args.height};
}

QSize BigButton::minimumSizeHint() const {
    return {48, m_args.height};
}

void BigButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A corner cannot exceed half the height: a height of 48 gives 14, a height of 20 gives 10.
    const qreal radius = qMin<qreal>(14, height() / 2.0);
    QColor ink;
    if (m_args.outlined) {
        QColor bg = Palette::of(Palette::white);
        if (isEnabled() && isDown())
            bg = Palette::of(Palette::topButton);
        else if (isEnabled() && underMouse())
            bg = Palette::of(Palette::page);
        p.setPen(QPen(
            showsFocusRing(this) ? Palette::of(Palette::accent) : Palette::of(Palette::border), 1));
        p.setBrush(bg);
        p.drawRoundedRect(r, radius, radius);
        ink = m_args.textColor ? Palette::of(*m_args.textColor) : Palette::of(Palette::text);
        if (!isEnabled()) ink.setAlphaF(0.45);
    } else {
        QColor bg = Palette::of(m_args.color);
        // Busy buttons are disabled by sync(), so they take this faded fill as well; pressed is
        // tested before hover because both can hold together.
        if (!isEnabled())
            bg.setAlphaF(0.5);
        else if (isDown())
            bg = bg.darker(112);
        else if (underMouse())
            bg = bg.darker(105);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(r, radius, radius);
        if (showsFocusRing(this)) {
            p.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
        }
        ink = m_args.textColor ? Palette::of(*m_args.textColor) : Palette::of(Palette::white);
    }
    if (m_args.busy) {
        // The small white ring of a request in flight.
        const qreal side = 20;
        const QRectF ring(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        QColor ringColor =
            m_args.outlined ? Palette::of(Palette::muted) : Palette::of(Palette::white);
        p.setPen(QPen(ringColor, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise when positive. Negating
        // makes the ring turn clockwise: 90 degrees gives -1440. The fixed span of 270 degrees
        // leaves a quarter open.
        const int start = m_spin ? int(-m_spin->currentValue().toDouble() * 16) : 0;
        p.drawArc(ring, start, 270 * 16);
        return;
    }
    p.setPen(ink);
    p.setFont(font());
    // The 12-pixel margins on both sides match the 24 taken from the eliding width, so a long
    // label ends in an ellipsis instead of being clipped.
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter,
               fontMetrics().elidedText(m_args.label, Qt::ElideRight, width() - 24));
}

} // namespace quorvane
