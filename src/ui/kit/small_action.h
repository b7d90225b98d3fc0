#pragma once

#include "theme.h"

#include <QAbstractButton>
#include <functional>

namespace quorvane {

// A small chip with an extra bold label: filled in `color` with a white label,
// or white with a border and a dark label.
class SmallAction final : public QAbstractButton {
    Q_OBJECT
public:
    struct Args {
        QString label{};
        std::function<void()> onTap{};
        bool filled = false;
        QRgb color = Palette::green;
        QString key{};
    };

    explicit SmallAction(Args args, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Args m_args;
};

} // namespace quorvane
