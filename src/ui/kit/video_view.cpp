/*
 * Paints the latest frame over black, scaled to the widget in one of two ways. The setters store
 * state and schedule a repaint; all geometry is worked out in paintEvent() from the current size,
 * so a resize needs no bookkeeping.
 */
#include "video_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace quorvane {

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent() must fill the whole exposed area itself,
    // even with no frame.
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

void VideoView::setFit(Fit fit) {
    if (fit == m_fit) return;
    m_fit = fit;
    update();
}

// The smaller ratio wins: a 200x100 image in a 100x100 box scales by 0.5 and lands at (0, 25),
// sized 100x50.
QRectF VideoView::containTarget(const QSizeF& image, const QSizeF& box) {
    if (image.isEmpty() || box.isEmpty()) return {};
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(image.width() * scale, image.height() * scale);
    return QRectF(QPointF((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2),
                  shown);
}

// The larger ratio wins, and the result is in image pixels: 200x100 over 100x100 scales by 1 and
// keeps the 100x100 part from x = 50.
QRectF VideoView::coverSource(const QSizeF& image, const QSizeF& box) {
    if (image.isEmpty() || box.isEmpty()) return {};
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return QRectF(
        QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
}

void VideoView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    if (m_frame.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    if (m_fit == Fit::cover) {
        p.drawImage(QRectF(rect()), m_frame, coverSource(m_frame.size(), size()));
        return;
    }
    // Only the exposed part: a zoomed view is far larger than what is seen.
    const QRectF target = containTarget(m_frame.size(), size());
    QRectF exposed = target & QRectF(event->rect());
    if (m_mirrored) {
        const QRectF r = QRectF(event->rect());
        // The painter is flipped but the event's rectangle is not: in a 400 wide view, exposed x 0
        // to 100 is 300 to 400 here.
        exposed = target & QRectF(width() - r.right(), r.top(), r.width(), r.height());
    }
    if (exposed.isEmpty()) return;
    // Image pixels per widget pixel; the return above also rules out an empty target, so neither
    // division is by zero.
    const double sx = m_frame.width() / target.width(), sy = m_frame.height() / target.height();
    const QRectF source((exposed.left() - target.left()) * sx, (exposed.top() - target.top()) * sy,
                        exposed.width() * sx, exposed.height() * sy);
    p.drawImage(exposed, m_frame, source);
}

} // namespace quorvane
