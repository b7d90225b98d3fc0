/*
 * Counts the screens using the overlay controls and runs one hide countdown for all of them.
 */
#include "reel_chrome.h"

#include "router.h"
#include "ui/kit/kit_timers.h"

#include <QWidget>

namespace quorvane {

ReelChrome::ReelChrome(QWidget* host) : QObject(host), m_host(host) {}

ReelChrome* ReelChrome::of(const QWidget* widget) {
    Router* router = Router::of(widget);
    return router ? &router->reelChrome() : nullptr;
}

void ReelChrome::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void ReelChrome::show() {
    setVisible(true);
    // Drops the running countdown, so each call grants the full 4 s again.
    m_hide.reset();
    m_hide = timersOf(m_host).once(hideMs, [this] { setVisible(false); });
}

void ReelChrome::attach() {
    ++m_users;
    show();
}

void ReelChrome::detach() {
    if (m_users > 0) --m_users;
    // Remaining users keep the current countdown; only the last one leaving ends it.
    if (m_users == 0) stop();
}

void ReelChrome::stop() {
    m_hide.reset();
    setVisible(true);
}

} // namespace quorvane
