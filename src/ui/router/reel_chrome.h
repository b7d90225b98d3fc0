#pragma once

#include "core/timers.h"

#include <QObject>

namespace quorvane {

// Whether the controls laid over reels and players are visible: hidden 4 s after
// they were last shown, and left visible when the last screen using them goes.
// One state for the process.
class ReelChrome final : public QObject {
    Q_OBJECT
public:
    static constexpr int hideMs = 4000;

    // The notifier: connect to visibleChanged().
    static ReelChrome& instance();

    static bool visible();
    static int userCount();

    static void show();
    static void attach();
    static void detach();
    static void stop();

    // The clock of the hide timer; null restores the system clock.
    static void setTimers(Timers* timers);

signals:
    void visibleChanged(bool visible);

private:
    ReelChrome() = default;
    void setVisible(bool visible);

    bool m_visible = true;
    int m_users = 0;
    Timer m_hide;
    Timers* m_timers = nullptr;
};

} // namespace quorvane
