#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace quorvane {

// Magnifies one child from 1× to 6×: the wheel (or a pinch) zooms about the
// pointer, a drag pans, a double click puts it back. The child is laid out at
// the zoomed size and moved; its edges never come inside the area, so the
// picture always fills what it filled unzoomed.
class ZoomPanArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxScale = 6.0;

    explicit ZoomPanArea(QWidget* content, QWidget* parent = nullptr);

    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool identity() const { return m_scale == 1.0 && m_offset.isNull(); }
    QWidget* content() const { return m_content; }

    // Multiplies the scale by factor, keeping the point at `at` in place.
    void zoomAt(QPointF at, double factor);
    void panBy(QPointF delta);
    void reset();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void clamp();
    void apply();

    QPointer<QWidget> m_content;
    double m_scale = 1.0;
    QPointF m_offset; // where the content's top left lies, zero or negative
    std::optional<QPointF> m_drag;
};

} // namespace quorvane
