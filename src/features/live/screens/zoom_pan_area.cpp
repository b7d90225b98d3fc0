#include "zoom_pan_area.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {
// One wheel notch (120 units) zooms by this much.
constexpr double kNotch = 1.25;
} // namespace

ZoomPanArea::ZoomPanArea(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content) {
    setObjectName(QStringLiteral("screen-view"));
    // The content always covers the area: nothing of the area's own shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    if (content) content->setParent(this);
    // The content only draws: the area takes every press and wheel.
    if (content) content->setAttribute(Qt::WA_TransparentForMouseEvents);
    grabGesture(Qt::PinchGesture);
    apply();
}

void ZoomPanArea::zoomAt(QPointF at, double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    const double next = std::clamp(m_scale * factor, 1.0, kMaxScale);
    if (next == m_scale) return;
    // The content point under `at` stays under it.
    const QPointF content = (at - m_offset) / m_scale;
    m_scale = next;
    m_offset = at - content * m_scale;
    clamp();
    apply();
}

void ZoomPanArea::panBy(QPointF delta) {
    if (m_scale == 1.0) return;
    m_offset += delta;
    clamp();
    apply();
}

void ZoomPanArea::reset() {
    m_scale = 1.0;
    m_offset = {};
    apply();
}

void ZoomPanArea::clamp() {
    const double minX = width() - width() * m_scale, minY = height() - height() * m_scale;
    m_offset.setX(std::clamp(m_offset.x(), std::min(minX, 0.0), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), std::min(minY, 0.0), 0.0));
}

void ZoomPanArea::apply() {
    if (!m_content) return;
    m_content->setGeometry(QRectF(m_offset, QSizeF(size()) * m_scale).toAlignedRect());
}

void ZoomPanArea::resizeEvent(QResizeEvent*) {
    clamp();
    apply();
}

void ZoomPanArea::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    zoomAt(event->position(), std::pow(kNotch, notches));
    event->accept();
}

void ZoomPanArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_drag = event->position();
}

void ZoomPanArea::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag) return;
    const QPointF at = event->position();
    panBy(at - *m_drag);
    m_drag = at;
}

void ZoomPanArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_drag.reset();
}

void ZoomPanArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    m_drag.reset();
    reset();
}

bool ZoomPanArea::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            zoomAt(mapFromGlobal(g->globalPosition()), 1.0 + g->value());
            return true;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            const QPointF centre = mapFromGlobal(pinch->centerPoint());
            zoomAt(centre, pinch->scaleFactor());
            panBy(pinch->centerPoint() - pinch->lastCenterPoint());
            g->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace quorvane
