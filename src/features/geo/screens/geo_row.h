#pragma once

#include <QAbstractButton>
#include <functional>

class QLabel;

namespace quorvane {

class SmallAction;

// A row of a place or code list: a bold title, a grey subtitle, a chevron;
// a tap (or Space/Enter) runs its action. With a pick action it also shows
// the text button "Alege" (key "geo-pick"). set() gives a kept row its new
// texts and actions, so a list that updates by key keeps the widget.
class GeoRow final : public QAbstractButton {
    Q_OBJECT
public:
    struct Args {
        QString title{};
        QString subtitle{};
        std::function<void()> onTap{};
        std::function<void()> onPick{}; // none: no "Alege"
        QString key{};
    };

    explicit GeoRow(Args args, QWidget* parent = nullptr);

    void set(Args args);
    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Args m_args;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    SmallAction* m_pick = nullptr;
};

} // namespace quorvane
