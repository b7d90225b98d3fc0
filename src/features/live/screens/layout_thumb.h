#pragma once

#include "features/live/stage_layouts.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// The drawing of one layout: a dark portrait frame (4⁄3 as high as wide) with
// each seat filled in its person's colour, small pictures in the corner.
class LayoutThumb final : public QWidget {
    Q_OBJECT
public:
    struct Params {
        StageLayout layout;
        QList<qint64> order;
        PipCorner corner = PipCorner::bottomRight;
        std::function<QColor(qint64)> colorOf;
        double width = 60;
        bool selected = false;
        std::function<QString(qint64)> initialOf{}; // text in a cell; none without
        std::optional<qint64> picked{};
        std::function<void(int)> onCell{}; // cells react only with it
        std::function<void()> onTap{};     // a tap on the whole thumbnail
    };
    static constexpr QRgb kMark = 0xFFEE3D6C;

    explicit LayoutThumb(Params params, QWidget* parent = nullptr);
    const Params& params() const { return m_params; }
    // The rectangle of a seat's cell, or an empty one.
    QRectF cellRect(int seat) const;
    int cells() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Params m_params;
};

} // namespace quorvane
