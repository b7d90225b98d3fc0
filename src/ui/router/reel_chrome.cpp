#include "reel_chrome.h"

namespace quorvane {

ReelChrome& ReelChrome::instance() {
    static ReelChrome* chrome = new ReelChrome; // lives as long as the process
    return *chrome;
}

bool ReelChrome::visible() {
    return instance().m_visible;
}

int ReelChrome::userCount() {
    return instance().m_users;
}

void ReelChrome::setTimers(Timers* timers) {
    ReelChrome& c = instance();
    c.m_hide.reset();
    c.m_timers = timers;
}

void ReelChrome::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void ReelChrome::show() {
    ReelChrome& c = instance();
    c.setVisible(true);
    c.m_hide.reset();
    Timers& timers = c.m_timers ? *c.m_timers : Timers::system();
    c.m_hide = timers.once(hideMs, [&c] { c.setVisible(false); });
}

void ReelChrome::attach() {
    ++instance().m_users;
    show();
}

void ReelChrome::detach() {
    ReelChrome& c = instance();
    if (c.m_users > 0) --c.m_users;
    if (c.m_users == 0) stop();
}

void ReelChrome::stop() {
    ReelChrome& c = instance();
    c.m_hide.reset();
    c.setVisible(true);
}

} // namespace quorvane
