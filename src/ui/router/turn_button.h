#pragma once

#include <QAbstractButton>
#include <functional>

namespace quorvane {

class ScreenTurn;

// The round button on players that turns the view to landscape and back. It
// follows the router's ScreenTurn; a press first tells onTurn the state it
// switches to. Control key "video-turn".
class TurnButton final : public QAbstractButton {
    Q_OBJECT
public:
    TurnButton(ScreenTurn& turn, std::function<void(bool landscape)> onTurn,
               QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool on);
    void turn();

    ScreenTurn& m_turn;
    std::function<void(bool)> m_onTurn;
};

} // namespace quorvane
