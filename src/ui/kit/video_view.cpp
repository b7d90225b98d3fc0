#include "video_view.h"

#include <QPainter>

namespace quorvane {

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::setFrame(const QImage& frame) {
    m_frame = frame;
    update();
}

void VideoView::setMirrored(bool on) {
    if (on == m_mirrored) return;
    m_mirrored = on;
    update();
}

QRectF VideoView::coverSource(const QSizeF& image, const QSizeF& box) {
    if (image.isEmpty() || box.isEmpty()) return {};
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return QRectF(
        QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.drawImage(QRectF(rect()), m_frame, coverSource(m_frame.size(), size()));
}

} // namespace quorvane
