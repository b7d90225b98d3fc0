/*
 * Runs a small relay tree on a virtual clock, crashes one relay and checks who moves and how soon.
 * The fixture builds the tree in its constructor, so the test body starts with thirteen nodes
 * already placed. The test notes the children of two relays before the crash, then steps the clock
 * and records when each orphan shows the program again.
 */
#include "sim_network.h"

#include <gtest/gtest.h>
#include <map>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The source, three relays and nine leaves, placed breadth-first.
struct SmallTree {
    SimNetwork net;
    QStringList relays{"R1", "R2", "R3"};
    QStringList leaves;

    SmallTree() {
        net.addSource("S", {.maxChildren = 3, .latencyMs = 10});
        for (int i = 0; i < 3; ++i)
            net.addViewer(relays[i], {.maxChildren = 4, .latencyMs = 20 + 10 * i, .loss = 0.2});
        // The relays have to be placed before the first leaf arrives: V1 has a latency of 22 ms,
        // less than R2's 30 and R3's 40, and could otherwise take one of the three slots under the
        // source.
        net.run(200);
        for (int i = 1; i <= 9; ++i) {
            leaves << QStringLiteral("V%1").arg(i);
            net.addViewer(leaves.last(), {.maxChildren = 0, .latencyMs = 15 + 7 * i, .loss = 0.1});
            net.run(100);
        }
        net.run(3000);
    }

    QStringList childrenOf(const QString& parent) {
        QStringList out;
        for (const auto& id : leaves + relays)
            if (net.server().parentOf(id) == parent) out << id;
        return out;
    }
};

} // namespace

TEST(SimNetwork, EveryLeafGetsTheProgramAgainAfterARelayDies) {
    SmallTree t;
    for (const auto& id : t.relays + t.leaves) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(t.net.showsProgram(id));
        EXPECT_EQ(t.net.engine(id).status(), NodeStatus::live);
    }
    // Breadth-first: the relays under the source, the leaves filling the relays in turn.
    EXPECT_EQ(t.childrenOf("S"), t.relays);
    EXPECT_EQ(t.childrenOf("R2").size(), 4);
    // Copied before the crash, since the server's parent records change as the tree heals. V5 to
    // V8 are here, R1 is full with V1 to V4, and R3 holds V9. The four orphans just fit: one in
    // the slot R2 leaves under S, three under R3.
    const QStringList orphans = t.childrenOf("R2");

    const QStringList othersUnderR1 = t.childrenOf("R1");

    // A crash: nobody is told, the orphans notice the silence.
    t.net.kill("R2");
    const qint64 killedAt = t.net.clock().nowMs();
    std::map<QString, qint64> healedAfter;
    while (t.net.clock().nowMs() - killedAt < 25000) {
        t.net.run(250);
        for (const auto& id : orphans)
            if (!healedAfter.count(id) && t.net.showsProgram(id))
                healedAfter[id] = t.net.clock().nowMs() - killedAt;
    }
    for (const auto& id : t.leaves) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(t.net.showsProgram(id));
        EXPECT_EQ(t.net.engine(id).status(), NodeStatus::live);
    }
    for (const auto& id : orphans) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_NE(t.net.server().parentOf(id), "R2");
        EXPECT_EQ(t.net.engine(id).failovers(), 1);
        // Healed within the stall threshold, its sampling and one negotiation.
        ASSERT_TRUE(healedAfter.count(id));
        EXPECT_LT(healedAfter[id], 10000 + 1000 + 1000);
    }
    // Nobody else moved.
    for (const auto& id : othersUnderR1)
        EXPECT_EQ(t.net.server().parentOf(id), "R1");
    EXPECT_EQ(t.net.failedTasks(), 0);
    EXPECT_TRUE(t.net.server().waiting().isEmpty());
}
