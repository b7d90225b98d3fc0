/*
 * Paints a tinted, outlined box around a short text, or stays empty and hidden when the
 * environment has no badge. The constructor settles text, colour and size once; paintEvent()
 * replaces the label's own painting and only reads them.
 */
#include "env_badge.h"

#include "theme.h"

#include <QPainter>

namespace quorvane {

QRgb EnvBadge::colorFor(AppEnv env) {
    return env == AppEnv::dev ? Palette::envDev : Palette::envOther;
}

EnvBadge::EnvBadge(AppEnv env, QWidget* parent) : QLabel(parent), m_color(colorFor(env)) {
    setObjectName(QStringLiteral("env-badge"));
    setAlignment(Qt::AlignCenter);
    setFont(kitFont(-2, QFont::ExtraBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto badge = Env::badge(env);
    if (!badge) {
        // Production shows nothing and takes no room.
        setFixedSize(0, 0);
        // An explicit hide: showing the parent later does not bring the badge back.
        setVisible(false);
        return;
    }
    setText(*badge);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Palette::of(m_color));
    setPalette(pal);
    const QFontMetrics fm(font());
    // Leaves 8 px at each side of the text and 3 px above and below.
    setFixedSize(fm.horizontalAdvance(*badge) + 16, fm.height() + 6);
}

void EnvBadge::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::of(m_color);
    fill.setAlphaF(0.12);
    p.setPen(QPen(Palette::of(m_color), 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the whole 1 px outline inside the widget and sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(Palette::of(m_color));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvane
