/*
 * Paints a banner in layers, back to front: the picture, a dark gradient, then the name. The clip
 * set first rounds the corners of what is painted after it, and the height follows from the width
 * at 16:9, so a width of 320 gives 180.
 */
#include "login_hero.h"

#include "welcome_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

LoginHero::LoginHero(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("login-hero"));
    setAccessibleName(QStringLiteral("Quorvane"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LoginHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    QPainterPath rounded;
    rounded.addRoundedRect(frame, radius, radius);
    p.setClipPath(rounded);

    // A little above centre keeps the rock's head in the frame.
    WelcomePicture::paint(p, frame, {0.5, 0.4});

    // The upper half stays clear, since the colour of the first stop also fills what lies before
    // it. From the middle down black grows to 204 of 255, or 80%, which keeps the white name
    // readable on a bright picture.
    QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
    shade.setColorAt(0.5, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 204));
    p.fillRect(frame, shade);

    QFont name = font();
    name.setPointSizeF(28);
    name.setWeight(QFont::Bold);
    p.setFont(name);
    p.setPen(Qt::white);
    const QRectF text = frame.adjusted(22, 0, -22, -18);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Quorvane"));
}

} // namespace quorvane
