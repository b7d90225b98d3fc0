#pragma once

#include "core/json.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace quorvane {

// The pick step (the screen pick page): the source the user chose, or none
// when they cancelled.
using ScreenPick = std::function<QCoro::Task<std::optional<rtc::DesktopSource>>()>;

// Captures a screen or window for sharing.
class ScreenCapture final {
public:
    explicit ScreenCapture(rtc::RtcStack& stack) : m_stack(stack) {}

    static constexpr double kFrameRate = 30.0;
    // The display media constraints for one source.
    static Json constraints(const QString& sourceId);

    // The chosen source's stream, or null when the user cancelled. With ownApp
    // the app's own window is tried first, by its own source id: a lookup by
    // window title could present another program's window.
    QCoro::Task<rtc::StreamPtr> start(ScreenPick pick, bool ownApp = false);
    // Ends a platform capture service when one was started. None is started
    // here, so it completes at once; safe at any time, any number of times.
    QCoro::Task<> release();

private:
    rtc::RtcStack& m_stack;
};

} // namespace quorvane
