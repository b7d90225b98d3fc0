#pragma once

#include <QAbstractButton>
#include <functional>

namespace quorvane {

// The round button on players that turns the view to landscape and back. It
// follows ScreenTurn; a press first tells onTurn the state it switches to.
// Control key "video-turn".
class TurnButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit TurnButton(std::function<void(bool landscape)> onTurn, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool on);
    void turn();

    std::function<void(bool)> m_onTurn;
};

} // namespace quorvane
