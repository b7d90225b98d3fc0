/*
 * Paints one picture to cover a frame, or a vertical gradient when the pixmap is null or the frame
 * is empty. The pixmap sits in a cache shared by the whole process: the first request loads it,
 * and a change of source only empties it until the next request.
 */
#include "welcome_picture.h"

#include <QLinearGradient>
#include <QPainter>

namespace quorvane {

namespace {
struct Cache {
    QString source = WelcomePicture::defaultSource();
    bool loaded = false;
    QPixmap pixmap;
};

Cache& cache() {
    static Cache c;
    return c;
}
} // namespace

QPixmap WelcomePicture::pixmap() {
    Cache& c = cache();
    if (!c.loaded) {
        c.pixmap = QPixmap(c.source);
        // Set even when the load failed, so a missing file is tried once and not on every repaint.
        c.loaded = true;
    }
    return c.pixmap;
}

void WelcomePicture::setSource(const QString& source) {
    Cache& c = cache();
    c.source = source;
    c.loaded = false;
    c.pixmap = QPixmap();
}

void WelcomePicture::paint(QPainter& painter, const QRectF& frame, QPointF focus) {
    const QPixmap picture = pixmap();
    if (picture.isNull() || frame.isEmpty()) {
        paintFallback(painter, frame);
        return;
    }
    const QSizeF size = QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // Focus splits the overflow: a 400x200 picture in a 100x100 frame scales to 200x100, and focus
    // x 0.5 starts it 50 left of the frame.
    const double x = frame.left() - (size.width() - frame.width()) * focus.x();
    const double y = frame.top() - (size.height() - frame.height()) * focus.y();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.drawPixmap(QRectF(QPointF(x, y), size), picture, QRectF(picture.rect()));
    painter.restore();
}

void WelcomePicture::paintFallback(QPainter& painter, const QRectF& frame) {
    QLinearGradient g(frame.topLeft(), frame.bottomLeft());
    g.setColorAt(0.0, QColor(0x2F, 0x6F, 0xED));
    g.setColorAt(1.0, QColor(0x0B, 0x16, 0x3A));
    painter.fillRect(frame, g);
}

} // namespace quorvane
