#pragma once

#include "theme.h"

#include <QFrame>
#include <functional>
#include <optional>

class QLabel;

namespace quorvane {

// A tappable rounded card: bold title on one line (cut with "…" when long),
// muted subtitle (only when not empty), a trailing view at the right and an
// optional view below the row.
class InfoCard final : public QFrame {
    Q_OBJECT
public:
    struct Args {
        QString title{};
        QString subtitle{};
        QWidget* trailing = nullptr;
        std::function<void()> onTap{};
        QRgb color = Palette::white;
        std::optional<int> height{};
        QWidget* bottom = nullptr;
        QString key{};
    };

    explicit InfoCard(Args args, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; } // null when there is none

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap{};
    QRgb m_color;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace quorvane
