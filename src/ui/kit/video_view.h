#pragma once

#include <QImage>
#include <QWidget>

namespace quorvane {

// Draws video frames cropped to cover its box (or fitted inside it),
// centred, optionally mirrored (the own camera). It keeps the frame it is
// given as it is: no copy.
class VideoView final : public QWidget {
    Q_OBJECT
public:
    enum class Fit { cover, contain };

    explicit VideoView(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    QImage frame() const { return m_frame; }
    void setMirrored(bool on);
    bool mirrored() const { return m_mirrored; }
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }

    // Where a frame lands in the box when fitted inside it.
    static QRectF containTarget(const QSizeF& image, const QSizeF& box);

    // The part of an image that covers a box of the given size.
    static QRectF coverSource(const QSizeF& image, const QSizeF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    bool m_mirrored = false;
    Fit m_fit = Fit::cover;
};

} // namespace quorvane
