#include "manual_timers.h"
#include "run_task.h"
#include "ui/kit/reload_queue.h"

#include <QCoroSignal>
#include <QObject>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A load that waits until the test lets it end.
class Gate final : public QObject {
    Q_OBJECT
public:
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

} // namespace

#include "reload_queue_test.moc"
