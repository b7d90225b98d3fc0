#pragma once

#include "manual_timers.h"

#include <QLabel>
#include <QWidget>

namespace quorvane::test {

// The text of the toast showing over `window`; empty when none shows. A toast
// replaced by a newer one may linger hidden until it is deleted.
inline QString shownToast(const QWidget* window) {
    if (!window) return {};
    for (QLabel* t : window->findChildren<QLabel*>(QStringLiteral("toast")))
        if (t->isVisible()) return t->text();
    return {};
}

// Waits until that toast shows over `window`.
inline bool waitToast(const QWidget* window, const QString& text) {
    return waitUntil([&] { return shownToast(window) == text; });
}

} // namespace quorvane::test
