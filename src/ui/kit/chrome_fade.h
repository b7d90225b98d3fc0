#pragma once

#include "core/timers.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace quorvane {

// Wraps controls laid over a reel or a player: they fade in or out over 300 ms
// as ReelChrome's visibility changes, and while hidden they let taps through
// to what lies beneath.
class ChromeFade final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 300;

    explicit ChromeFade(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    double opacity() const;

private:
    void follow(bool visible);

    QWidget* m_child;
    QGraphicsOpacityEffect* m_effect = nullptr;
    Timer m_step;
    qint64 m_startMs = 0;
    double m_from = 1.0;
    double m_to = 1.0;
};

} // namespace quorvane
