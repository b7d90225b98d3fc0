#pragma once

#include "core/timers.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace quorvane {

// Whether the controls laid over reels and players are visible: hidden 4 s after
// they were last shown, and left visible when the last screen using them goes.
// Each router has one (Router::reelChrome()); its hide timer runs on the clock
// of the router (timersOf()).
class ReelChrome final : public QObject {
    Q_OBJECT
public:
    static constexpr int hideMs = 4000;

    explicit ReelChrome(QWidget* host);

    // The chrome of the router that shows `widget`; null when it is in none.
    static ReelChrome* of(const QWidget* widget);

    bool visible() const { return m_visible; }
    int userCount() const { return m_users; }

    void show();
    void attach();
    void detach();
    void stop();

signals:
    void visibleChanged(bool visible);

private:
    void setVisible(bool visible);

    QPointer<QWidget> m_host;
    bool m_visible = true;
    int m_users = 0;
    Timer m_hide;
};

} // namespace quorvane
