#include "exit_hooks.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace quorvane {

namespace {

QList<ExitHook*>& hooks() {
    static QList<ExitHook*> list;
    return list;
}

// Counts the hooks still running; done() once none is left or time is up.
class ExitRound final : public QObject {
    Q_OBJECT
public:
    int left = 0;
    bool over = false;
    void finishOne() {
        if (--left <= 0) finish();
    }
    void finish() {
        if (over) return;
        over = true;
        emit done();
    }
signals:
    void done();
};

QCoro::Task<> runOne(ExitHook::Work work, QPointer<ExitRound> round) {
    try {
        co_await work();
    } catch (...) {
        // A hook that fails lets the others finish; the window closes anyway.
    }
    if (round) round->finishOne();
}

class CloseGate final : public QObject {
public:
    CloseGate(QWidget& window, Timers& timers) : QObject(&window), m_timers(timers) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || m_closing || !ExitHook::any()) return false;
        event->ignore();
        m_closing = true;
        closeLater(qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    QCoro::Task<> closeLater(QPointer<QWidget> window) {
        co_await ExitHook::runAll(m_timers);
        // Hooks that end at once finish inside this close; the window takes
        // the next one only after it.
        if (window) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }

    Timers& m_timers;
    bool m_closing = false;
};

} // namespace

ExitHook::ExitHook(Work work, QObject* owner) : QObject(owner), m_work(std::move(work)) {
    hooks().append(this);
}

ExitHook::~ExitHook() {
    hooks().removeAll(this);
}

bool ExitHook::any() {
    return !hooks().isEmpty();
}

QCoro::Task<> ExitHook::runAll(Timers& timers, int limitMs) {
    const QList<ExitHook*> now = hooks();
    if (now.isEmpty()) co_return;
    auto round = std::make_unique<ExitRound>();
    QPointer<ExitRound> guard(round.get());
    round->left = int(now.size());
    Timer limit = timers.once(limitMs, [guard] {
        if (guard) guard->finish();
    });
    for (ExitHook* hook : now)
        runOne(hook->m_work, guard);
    if (!round->over) co_await qCoro(round.get(), &ExitRound::done);
}

void closeAfterExitHooks(QWidget& window, Timers& timers) {
    new CloseGate(window, timers);
}

} // namespace quorvane

#include "exit_hooks.moc"
