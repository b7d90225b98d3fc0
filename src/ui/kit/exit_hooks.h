#pragma once

#include "core/timers.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

class QWidget;

namespace quorvane {

// Work a screen must finish before the application closes (a live ended for
// everybody, say). The hook lives as long as its owner; the window's close
// waits for every hook, at most kLimitMs, then closes.
class ExitHook final : public QObject {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<>()>;
    static constexpr int kLimitMs = 3000;

    ExitHook(Work work, QObject* owner);
    ~ExitHook() override;

    static bool any();
    // Runs every hook at once; completes when all ended or the limit passed.
    static QCoro::Task<> runAll(Timers& timers, int limitMs = kLimitMs);

private:
    Work m_work;
};

// Holds the first close of `window` until the exit hooks have run.
void closeAfterExitHooks(QWidget& window, Timers& timers);

} // namespace quorvane
