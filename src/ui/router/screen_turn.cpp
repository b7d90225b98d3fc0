#include "screen_turn.h"

#include <QMetaObject>
#include <QPointer>

namespace quorvane {

void ScreenTurn::setOn(bool on) {
    if (m_on == on) return;
    m_on = on;
    emit changed(on);
}

// A desktop window has no preferred orientation or immersive mode.
void ScreenTurn::askLandscapeOrientations() {}
void ScreenTurn::askAllOrientations() {}

void ScreenTurn::landscape() {
    setOn(true);
    askLandscapeOrientations();
}

void ScreenTurn::restore(bool later) {
    if (later) {
        // Not in the middle of a screen being built or torn down.
        QMetaObject::invokeMethod(
            this, [this] { setOn(false); }, Qt::QueuedConnection);
    } else {
        setOn(false);
    }
    askAllOrientations();
}

bool ScreenTurn::back() {
    if (!on()) return false;
    restore();
    return true;
}

void ScreenTurn::hold() {
    ++m_holds;
}

void ScreenTurn::release() {
    if (m_holds > 0) --m_holds;
    if (m_holds == 0 && m_on) restore(true);
}

void ScreenTurn::leave() {
    if (m_holds < 1) restore(true);
}

} // namespace quorvane
