#pragma once

#include "theme.h"

#include <QAbstractButton>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace quorvane {

// A rounded button the full width of its parent. Filled in `color` (half
// opacity while disabled) or outlined (white with a thin border). While busy a
// small ring replaces the label and presses are ignored; without onPressed the
// button is disabled.
class BigButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Args {
        QString label{};
        std::function<void()> onPressed{};
        QRgb color = Palette::accent;
        bool outlined = false;
        bool busy = false;
        int height = 48;
        std::optional<QRgb> textColor{};
        QString key{};
    };

    explicit BigButton(Args args, QWidget* parent = nullptr);

    bool busy() const { return m_args.busy; }
    void setBusy(bool busy);
    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString& label);
    QString label() const { return m_args.label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    Args m_args;
    QVariantAnimation* m_spin = nullptr;
};

} // namespace quorvane
