#pragma once

#include "core/timers.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace quorvane {

class ReelChrome;

// Wraps controls laid over a reel or a player: they fade in or out over 300 ms
// as the reel chrome of their router changes visibility, and while hidden they
// let taps through to what lies beneath. The router is found once the controls
// are shown or moved, since they are built before their page is placed; outside
// every router they stay visible.
class ChromeFade final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 300;

    explicit ChromeFade(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    double opacity() const;

protected:
    bool event(QEvent* event) override;

private:
    void bind();
    void follow(bool visible);

    QWidget* m_child;
    QPointer<ReelChrome> m_chrome;
    QGraphicsOpacityEffect* m_effect = nullptr;
    Timer m_step;
    qint64 m_startMs = 0;
    double m_from = 1.0;
    double m_to = 1.0;
};

} // namespace quorvane
