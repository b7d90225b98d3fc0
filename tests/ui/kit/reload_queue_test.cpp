/*
 * Tests how overlapping loads are ordered, using loads that wait on a signal so that the test
 * decides when each one ends. Emitting the signal lets the waiting loads finish, and settle() then
 * gives the coroutines a chance to resume before the counters are read.
 */
#include "manual_timers.h"
#include "run_task.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"

#include <QCoroSignal>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A load that waits until the test lets it end.
class Gate final : public QObject {
    Q_OBJECT
public:
    // Counts a start before waiting and an end after it, so the difference is the number of loads
    // in flight. One emission releases every load waiting at that moment; a load started later
    // needs another.
    QCoro::Task<> load() {
        ++started;
        co_await qCoro(this, &Gate::open);
        ++ended;
    }
    int started = 0;
    int ended = 0;
signals:
    void open();
};

TEST(ReloadQueue, ABurstOfTriggersDuringALoadRunsExactlyOneMore) {
    Gate gate;
    ReloadQueue queue([&gate] { return gate.load(); });
    queue.trigger();
    EXPECT_EQ(gate.started, 1);
    for (int i = 0; i < 5; ++i)
        queue.trigger();
    EXPECT_EQ(gate.started, 1);
    EXPECT_TRUE(queue.queued());
    emit gate.open();
    settle();
    // The one more load starts right after, without any wait of its own.
    EXPECT_EQ(gate.started, 2);
    EXPECT_FALSE(queue.queued());
    emit gate.open();
    settle();
    EXPECT_EQ(gate.started, 2);
    EXPECT_FALSE(queue.running());
}

// Both direct loads wait on the same gate, so a single emission ends the two of them. The queued
// trigger then makes the third start, and the final count shows that each load ran to its end.
TEST(ReloadQueue, NowRunsBesideARunningLoadAndTriggersWaitForBoth) {
    Gate gate;
    ReloadQueue queue([&gate] { return gate.load(); });
    queue.now();
    queue.now();
    EXPECT_EQ(gate.started, 2);
    queue.trigger();
    EXPECT_EQ(gate.started, 2);
    emit gate.open(); // both running loads end
    settle();
    EXPECT_EQ(gate.started, 3);
    emit gate.open();
    settle();
    EXPECT_EQ(gate.ended, 3);
}

// The second trigger leaves a load queued when the queue is destroyed. The gate outlives the
// queue, so the first load still resumes, and the count of 1 shows that the queued one was
// dropped.
TEST(ReloadQueue, ALoadEndingAfterTheQueueIsGoneStartsNothing) {
    Gate gate;
    auto queue = std::make_unique<ReloadQueue>([&gate] { return gate.load(); });
    queue->trigger();
    queue->trigger();
    queue.reset();
    emit gate.open();
    settle();
    EXPECT_EQ(gate.started, 1);
}

// Loads that end when their gate opens, with a value or a failure.
TEST(ScreenLoader, AFailureCountsOnlyWhileNoNewerLoadStarted) {
    QWidget owner;
    int shown = 0;
    // The callback counts how often the loader reports something to show.
    ScreenLoader<int> loader(owner, [&shown] { ++shown; });
    Gate first, second;
    auto failing = [](Gate& gate) {
        return [&gate]() -> QCoro::Task<int> {
            co_await gate.load();
            // Thrown after the wait, so the failure arrives when the test opens the gate and not
            // at the start.
            throw Failure(QStringLiteral("Serverul nu răspunde"));
        };
    };
    auto answering = [](Gate& gate, int value) {
        return [&gate, value]() -> QCoro::Task<int> {
            co_await gate.load();
            co_return value;
        };
    };

    // The older load fails while the newer one is pending, so neither an error nor a callback may
    // follow; the answer 2 then makes the first callback.
    auto older = loader.load(failing(first));
    auto newer = loader.load(answering(second, 2));
    emit first.open();
    settle();
    EXPECT_FALSE(loader.error.has_value());
    EXPECT_EQ(shown, 0);
    emit second.open();
    settle();
    EXPECT_EQ(loader.value, 2);
    EXPECT_EQ(shown, 1);

    // Alone, a failure is told and the last good value stays.
    auto alone = loader.load(failing(first));
    emit first.open();
    settle();
    EXPECT_EQ(loader.error, QStringLiteral("Serverul nu răspunde"));
    EXPECT_EQ(loader.value, 2);
    EXPECT_EQ(shown, 2);
}

} // namespace

#include "reload_queue_test.moc"
