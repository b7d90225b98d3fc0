#pragma once

#include "theme.h"

#include <QLabel>

namespace quorvane {

// A label chip with fully rounded ends: extra bold text on `color`. Given less
// room than its text needs, it shrinks and cuts the text with an ellipsis.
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
    QSize minimumSizeHint() const override;
    // The text as it is painted at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
};

} // namespace quorvane
