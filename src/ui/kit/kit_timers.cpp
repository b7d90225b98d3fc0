/*
 * Stores a raw Timers pointer as a dynamic property on a widget and finds it by walking up the
 * parents; no ownership passes, so the clock must be taken back before it is destroyed.
 */
#include "kit_timers.h"

#include "core/timers.h"

#include <QVariant>
#include <QWidget>

namespace quorvane {

namespace {
const char* const kTimersProperty = "quorvane-timers";
}

Timers& timersOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kTimersProperty);
        if (v.isValid())
            if (auto* timers = static_cast<Timers*>(v.value<void*>())) return *timers;
    }
    return Timers::system();
}

void setTimersOf(QWidget* root, Timers* timers) {
    if (!root) return;
    root->setProperty(kTimersProperty,
                      timers ? QVariant::fromValue(static_cast<void*>(timers)) : QVariant());
}

} // namespace quorvane
