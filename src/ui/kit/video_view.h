#pragma once

#include <QImage>
#include <QWidget>

namespace quorvane {

// Draws video frames cropped to cover its box, centred, optionally mirrored
// (the own camera). It keeps the frame it is given as it is: no copy.
class VideoView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    QImage frame() const { return m_frame; }
    void setMirrored(bool on);
    bool mirrored() const { return m_mirrored; }

    // The part of an image that covers a box of the given size.
    static QRectF coverSource(const QSizeF& image, const QSizeF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    bool m_mirrored = false;
};

} // namespace quorvane
