#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>

class QPainter;
class QRectF;

namespace quorvane {

// The welcome picture of the splash, the sign-in hero and the home hub, drawn to
// cover a frame; the blue-to-navy gradient stands in when it cannot be loaded.
class WelcomePicture final {
public:
    static QString defaultSource() { return QStringLiteral(":/assets/images/welcome_sfinx.jpg"); }

    // The picture, read once per source; null when it cannot be loaded.
    static QPixmap pixmap();
    // Where the picture is read from (tests point it at a missing file).
    static void setSource(const QString& source);

    // Fills `frame` with the picture scaled to cover it, cropped around
    // `focus` (0..1 on each axis), or with the fallback gradient.
    static void paint(QPainter& painter, const QRectF& frame, QPointF focus = {0.5, 0.5});
    static void paintFallback(QPainter& painter, const QRectF& frame);
};

} // namespace quorvane
