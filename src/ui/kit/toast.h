#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// Shows text in a floating bar over the page of `context` for 3 s, then fades it
// out over 300 ms. A new toast replaces the one still showing. Without a host
// (no context, or its window is not shown) nothing happens. The clock is
// timersOf() the window.
void showToast(QWidget* context, const QString& text);

struct ToastTiming {
    static constexpr int showMs = 3000;
    static constexpr int fadeMs = 300;
};

} // namespace quorvane
