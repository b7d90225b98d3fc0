#pragma once

#include "theme.h"

#include <QLabel>

namespace quorvane {

// A label chip with fully rounded ends: extra bold text on `color`.
class Pill final : public QLabel {
    Q_OBJECT
public:
    struct Args {
        QString text{};
        QRgb color = Palette::accent;
        QRgb textColor = Palette::white;
        int fontSize = 12; // pixels
    };

    explicit Pill(Args args, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
};

} // namespace quorvane
