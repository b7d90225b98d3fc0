#pragma once

#include <QFrame>
#include <functional>

namespace quorvane {

class ElidedLabel;

// The red band that announces running lives: a white dot, a bold title and a
// lighter subtitle (each on one line), the action word and a chevron. A click
// anywhere runs the tap action.
class LiveBand final : public QFrame {
    Q_OBJECT
public:
    struct Args {
        QString title{};
        QString subtitle{};
        QString action{};
        std::function<void()> onTap{};
        QString key{};
    };

    explicit LiveBand(Args args, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString action() const { return m_args.action; }
    void setTexts(const QString& title, const QString& subtitle);
    // Runs the tap action, as a click does.
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Args m_args;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_subtitle = nullptr;
};

} // namespace quorvane
