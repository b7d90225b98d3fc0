#pragma once

#include <QFrame>

namespace quorvane {

// A rounded box filled with a light tint of a colour (or a plain fill), with an
// optional border; the decision screen's score boxes, banner, chips and pill.
class TintBox final : public QFrame {
    Q_OBJECT
public:
    struct Args {
        QRgb color = 0xFF667085;
        int tintAlpha = 30; // 255: the colour itself
        int radius = 10;
        int borderWidth = 0; // in the colour, none when 0
        QRgb borderColor = 0;
    };
    explicit TintBox(Args args, QWidget* parent = nullptr);
    const Args& args() const { return m_args; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Args m_args;
};

} // namespace quorvane
