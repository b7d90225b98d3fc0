#include "screen_turn.h"

#include <QMetaObject>

namespace quorvane {

ScreenTurn& ScreenTurn::instance() {
    static ScreenTurn* turn = new ScreenTurn; // lives as long as the process
    return *turn;
}

bool ScreenTurn::on() {
    return instance().m_on;
}

int ScreenTurn::holdCount() {
    return instance().m_holds;
}

void ScreenTurn::setOn(bool on) {
    if (m_on == on) return;
    m_on = on;
    emit changed(on);
}

// A desktop window has no preferred orientation or immersive mode.
void ScreenTurn::askLandscapeOrientations() {}
void ScreenTurn::askAllOrientations() {}

void ScreenTurn::landscape() {
    instance().setOn(true);
    askLandscapeOrientations();
}

void ScreenTurn::restore(bool later) {
    ScreenTurn& turn = instance();
    if (later) {
        // Not in the middle of a screen being built or torn down.
        QMetaObject::invokeMethod(
            &turn, [&turn] { turn.setOn(false); }, Qt::QueuedConnection);
    } else {
        turn.setOn(false);
    }
    askAllOrientations();
}

bool ScreenTurn::back() {
    if (!on()) return false;
    restore();
    return true;
}

void ScreenTurn::hold() {
    ++instance().m_holds;
}

void ScreenTurn::release() {
    ScreenTurn& turn = instance();
    if (turn.m_holds > 0) --turn.m_holds;
    if (turn.m_holds == 0 && turn.m_on) restore(true);
}

void ScreenTurn::leave() {
    if (instance().m_holds < 1) restore(true);
}

} // namespace quorvane
