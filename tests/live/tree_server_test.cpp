#include "manual_timers.h"
#include "tree_server.h"

#include <QHash>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The server alone: nodes are driven by the messages a client would send.
class TreeServerTest : public ::testing::Test {
public:
    test::ManualTimers clock;
    std::vector<std::pair<QString, Json>> sent;
    QHash<QString, QString> links;
    std::optional<TreeServer> m_server;

    void SetUp() override { fresh(); }
    // A new server, for the next case of a table.
    void fresh() {
        sent.clear();
        links.clear();
        m_server.emplace(
            [this](const QString& to, const Json& m) {
                sent.push_back({to, m});
                if (m["type"] == "assign" || (m["type"] == "standbyUse" && !m.contains("role")))
                    links[to] = qs(m["linkId"].get<std::string>());
            },
            clock);
    }
    TreeServer& server() { return *m_server; }

    void join(const QString& id, int maxChildren, bool connect = true) {
        server().join(id, maxChildren, id == "S");
        if (id != "S" && connect) connected(id);
    }

    // The link the server last gave the node connected.
    void connected(const QString& id) {
        server().receive(id, Json{{"type", "linkState"},
                                  {"linkId", ss(lastLink(id))},
                                  {"state", "connected"},
                                  {"kind", "upstream"}});
    }

    // The link the server last gave the node, kept as messages go out.
    QString lastLink(const QString& id) const { return links.value(id); }

    void metrics(const QString& id, int inboundKbps) {
        server().receive(id, Json{{"type", "metrics"}, {"inboundKbps", inboundKbps}});
    }

    void stalled(const QString& id) {
        server().receive(
            id, Json{{"type", "reattach"}, {"linkId", ss(lastLink(id))}, {"reason", "stalled"}});
    }

    // Time passes; every node but the silent ones is heard from, bytes
    // flowing except to the starved ones.
    void pass(qint64 ms, const QStringList& silent, const QStringList& starved = {}) {
        for (qint64 done = 0; done < ms; done += 1000) {
            clock.advance(1000);
            for (const auto& id : all)
                if (!silent.contains(id)) metrics(id, starved.contains(id) ? 0 : 800);
        }
    }

    QList<Json> to(const QString& id, const char* type) const {
        QList<Json> out;
        for (const auto& [at, m] : sent)
            if (at == id && m["type"] == type) out << m;
        return out;
    }

    // S (2 slots) with relays A, B (2 each) under it, C, D under A and E, F
    // under B, and the leaf G at the bottom, under C.
    const QStringList all{"A", "B", "C", "D", "E", "F", "G"};
    void smallTree() {
        join("S", 2);
        for (const auto& id : {"A", "B", "C", "D", "E", "F"})
            join(id, 2);
        join("G", 0);
    }
};

TEST_F(TreeServerTest, JoinersKeepRelaysOnTopAndLeavesAtTheBottom) {
    smallTree();
    const std::map<QString, QString> parents{{"A", "S"}, {"B", "S"}, {"C", "A"}, {"D", "A"},
                                             {"E", "B"}, {"F", "B"}, {"G", "C"}};
    for (const auto& [id, parent] : parents) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(server().parentOf(id), parent);
    }
    EXPECT_EQ(to("G", "assign").last()["depth"], 3);
    EXPECT_EQ(server().leavesMoved(), 0);

    // A leaf passes over a free slot of the source for one lower down, which
    // the next relay takes.
    fresh();
    join("S", 2);
    join("A", 2);
    join("X", 0);
    join("B", 2);
    EXPECT_EQ(server().parentOf("X"), "A");
    EXPECT_EQ(server().parentOf("B"), "S");
    EXPECT_EQ(server().leavesMoved(), 0);
}

TEST_F(TreeServerTest, ARelayTakesTheSlotOfAHigherLeafWhichMovesWithoutAGap) {
    join("S", 2);
    join("L", 0); // the only place yet is under the source
    join("R", 3);
    EXPECT_EQ(server().parentOf("L"), "S");
    const QString oldLink = lastLink("L");
    sent.clear();

    join("R2", 3, false);
    EXPECT_EQ(server().parentOf("R2"), "S");
    EXPECT_EQ(server().parentOf("L"), "R");
    EXPECT_EQ(server().leavesMoved(), 1);
    ASSERT_EQ(to("L", "assign").size(), 1);
    EXPECT_EQ(to("L", "assign")[0]["parent"], "R");
    EXPECT_EQ(to("L", "assign")[0]["depth"], 2);
    // The old parent feeds the leaf until its new link is connected.
    EXPECT_TRUE(to("S", "closeLink").isEmpty());
    connected("L");
    ASSERT_EQ(to("S", "closeLink").size(), 1);
    EXPECT_EQ(to("S", "closeLink")[0]["linkId"], ss(oldLink));
}

TEST_F(TreeServerTest, OrphansGoOnlyUnderNodesConnectedToTheSource) {
    struct Case {
        const char* name;
        QStringList starved;
        QString cParent, dParent;
    };
    const std::vector<Case> cases{
        // C takes the grandparent's freed slot; D passes over C, whose subtree
        // is cut off while it heals, and goes to a relay that plays.
        {"grandparent, then the shallowest connected", {}, "S", "E"},
        // B's bytes stopped: E and F below it are cut off too, so D waits.
        {"cut-off subtree passed over", {"B"}, "S", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        smallTree();
        pass(5000, {"A"}, c.starved);
        stalled("C");
        // A was not heard from for 4.5 s: taken for dead, both its children move at once.
        EXPECT_EQ(server().parentOf("C").value_or(""), c.cParent);
        EXPECT_EQ(server().parentOf("D").value_or(""), c.dParent);
        EXPECT_EQ(server().parentOf("G"), "C");
        if (c.dParent.isEmpty()) {
            EXPECT_EQ(server().waiting(), QStringList{"D"});
            EXPECT_EQ(to("D", "waiting").size(), 1);
            // Once C heals it plays again and takes D.
            connected("C");
            EXPECT_EQ(server().parentOf("D"), "C");
            EXPECT_TRUE(server().waiting().isEmpty());
        }
    }
}

TEST_F(TreeServerTest, AStalledNodeFollowsAParentInTroubleAndIsMovedOtherwise) {
    struct Case {
        const char* name;
        std::function<void(TreeServerTest&)> before; // C's parent is A
        bool moves;
    };
    const std::vector<Case> cases{
        {"parent's metrics show no bytes", [](TreeServerTest& t) { t.metrics("A", 0); }, false},
        {"parent had trouble of its own in the last 3 s",
         [](TreeServerTest& t) {
             t.server().receive("A", Json{{"type", "reattach"},
                                          {"linkId", ss(t.lastLink("A"))},
                                          {"reason", "linkFailed"}});
             t.connected("A");
         },
         false},
        {"parent heard from and delivering: the link itself failed", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        smallTree();
        pass(2000, {});
        if (c.before) c.before(*this);
        sent.clear();
        stalled("C");
        EXPECT_EQ(!to("C", "assign").isEmpty(), c.moves);
        // Nothing else moves: D stays under A and G under C.
        EXPECT_EQ(server().parentOf("D"), "A");
        EXPECT_EQ(server().parentOf("G"), "C");
        EXPECT_TRUE(to("D", "assign").isEmpty());
        EXPECT_TRUE(to("G", "assign").isEmpty());
    }
}

TEST_F(TreeServerTest, StandbyParentsStayOutsideTheSubtreeAtRisk) {
    smallTree();
    pass(2000, {});
    // C's parent A may fail: D under it is no choice, the relays under B are.
    ASSERT_TRUE(server().assignStandby("C"));
    EXPECT_EQ(server().standbyParentOf("C"), "E");
    ASSERT_EQ(to("E", "standbyChild").size(), 1);
    EXPECT_EQ(to("C", "standbyAssign")[0]["parent"], "E");
    // Depth-1 nodes hang from the source and get none.
    EXPECT_FALSE(server().assignStandby("A"));

    // With B's subtree cut off nothing outside A's subtree plays: no standby.
    metrics("B", 0);
    EXPECT_FALSE(server().assignStandby("D"));
    EXPECT_FALSE(server().standbyParentOf("D"));
}

TEST_F(TreeServerTest, AShortStallWaitsForTheParentsOwnReportBeforeUsingTheStandby) {
    struct Case {
        const char* name;
        bool parentReports;
    };
    for (const auto& c : {Case{"the parent is cut off and says so: C follows it", true},
                          Case{"the parent says nothing: C goes to its standby", false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        smallTree();
        pass(2000, {});
        ASSERT_TRUE(server().assignStandby("C"));
        const QString standby = qs(to("C", "standbyAssign")[0]["linkId"].get<std::string>());
        server().receive("C", Json{{"type", "linkState"},
                                   {"linkId", ss(standby)},
                                   {"state", "connected"},
                                   {"kind", "standby"}});
        sent.clear();
        stalled("C");
        clock.advance(TreeServer::kStallHoldMs / 2);
        EXPECT_TRUE(to("C", "standbyUse").isEmpty());
        if (c.parentReports)
            server().receive(
                "A",
                Json{{"type", "reattach"}, {"linkId", ss(lastLink("A"))}, {"reason", "stalled"}});
        clock.advance(TreeServer::kStallHoldMs);
        if (c.parentReports) {
            EXPECT_TRUE(to("C", "standbyUse").isEmpty());
            EXPECT_EQ(server().parentOf("C"), "A");
        } else {
            ASSERT_EQ(to("C", "standbyUse").size(), 1);
            EXPECT_EQ(to("C", "standbyUse")[0]["linkId"], ss(standby));
            EXPECT_EQ(to("E", "standbyUse")[0]["role"], "parent");
            EXPECT_TRUE(to("C", "assign").isEmpty());
            EXPECT_EQ(server().parentOf("C"), "E");
            EXPECT_EQ(to("A", "closeLink").size(), 1);
        }
    }
}

TEST_F(TreeServerTest, AnOrphanHealedOnAStandbyMovesUpIntoTheFreedSlotWithoutAGap) {
    smallTree();
    pass(2000, {});
    for (const auto& id : {"C", "D"}) {
        ASSERT_TRUE(server().assignStandby(id));
        server().receive(id, Json{{"type", "linkState"},
                                  {"linkId", to(id, "standbyAssign")[0]["linkId"]},
                                  {"state", "connected"},
                                  {"kind", "standby"}});
    }
    ASSERT_EQ(server().standbyParentOf("C"), "E");
    ASSERT_EQ(server().standbyParentOf("D"), "E");
    const QString standby = qs(to("C", "standbyAssign")[0]["linkId"].get<std::string>());

    server().leave("A");
    // Both heal on their standbys at once, nothing negotiated.
    EXPECT_EQ(to("C", "standbyUse").size(), 1);
    EXPECT_EQ(to("D", "standbyUse").size(), 1);
    EXPECT_TRUE(to("C", "assign").size() == 1 && to("D", "assign").size() == 1);
    EXPECT_EQ(server().depthOf("G"), 4);

    // C, with a subtree, then takes A's old slot, keeping E's link until it moved.
    connected("C");
    ASSERT_EQ(to("C", "assign").size(), 2);
    EXPECT_EQ(to("C", "assign").last()["via"], "rebalance");
    EXPECT_EQ(to("C", "assign").last()["parent"], "S");
    EXPECT_TRUE(to("E", "closeLink").isEmpty());
    connected("C");
    ASSERT_EQ(to("E", "closeLink").size(), 1);
    EXPECT_EQ(to("E", "closeLink")[0]["linkId"], ss(standby));
    EXPECT_EQ(server().depthOf("G"), 2);
    EXPECT_EQ(server().parentOf("D"), "E");
    connected("D");
    EXPECT_EQ(to("D", "assign").size(), 1);
}

TEST_F(TreeServerTest, AnOrphanTakesASlotHeldForAStandbyRatherThanWait) {
    // S holds A and B (one slot); C and D under A, the leaves E under C and F
    // under D; E's standby holds B's only slot.
    join("S", 2);
    for (const auto& [id, count] : {std::pair{"A", 2}, {"B", 1}, {"C", 1}, {"D", 1}})
        join(id, count);
    join("E", 0);
    join("F", 0);
    ASSERT_EQ(server().parentOf("E"), "C");
    ASSERT_EQ(server().parentOf("F"), "D");
    ASSERT_TRUE(server().assignStandby("E"));
    ASSERT_EQ(server().standbyParentOf("E"), "B");

    server().leave("A");
    EXPECT_EQ(server().parentOf("C"), "S");
    EXPECT_EQ(server().parentOf("D"), "B");
    EXPECT_TRUE(server().waiting().isEmpty());
    EXPECT_FALSE(server().standbyParentOf("E"));
    EXPECT_EQ(to("E", "closeLink").size(), 1);
    EXPECT_EQ(to("B", "closeLink").size(), 1);
}

TEST_F(TreeServerTest, AParentReportedByItsChildIsTakenForDeadOnceSilent) {
    // S and A take one child each: once B loses A, only A's slot under S is left.
    struct Case {
        const char* name;
        const char* reason;
        bool parentStarved;     // A's last metrics showed no bytes: B follows it
        bool parentSpeaksAgain; // within the silence that makes it dead
    };
    const std::vector<Case> cases{
        {"stalled, the parent silent", "stalled", false, false},
        {"stalled under a starved parent that falls silent", "stalled", true, false},
        {"parent lost, the parent silent", "parentLost", false, false},
        {"parent lost, the parent heard from again in time", "parentLost", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        join("S", 1);
        join("A", 1);
        join("B", 0);
        ASSERT_EQ(server().parentOf("B"), "A");
        metrics("A", 800);
        if (c.parentStarved) metrics("A", 0);
        clock.advance(1000);
        sent.clear();
        server().receive(
            "B", Json{{"type", "reattach"}, {"linkId", ss(lastLink("B"))}, {"reason", c.reason}});
        // Heard from a second ago, A takes B back only if it is in trouble itself.
        EXPECT_TRUE(to("B", "assign").isEmpty());
        EXPECT_EQ(server().parentOf("B").value_or(""), c.parentStarved ? "A" : "");
        EXPECT_EQ(server().waiting(), c.parentStarved ? QStringList{} : QStringList{"B"});

        if (c.parentSpeaksAgain) metrics("A", 800);
        clock.advance(TreeServer::kSilentMs);
        if (c.parentSpeaksAgain) {
            EXPECT_EQ(server().parentOf("A"), "S");
            EXPECT_TRUE(to("S", "closeLink").isEmpty());
            continue;
        }
        ASSERT_EQ(to("B", "assign").size(), 1);
        EXPECT_EQ(to("B", "assign")[0]["parent"], "S");
        EXPECT_EQ(to("S", "closeLink").size(), 1);
        EXPECT_TRUE(server().waiting().isEmpty());
    }

    // Reported lost by its child long after it fell silent: dead at once.
    fresh();
    join("S", 1);
    join("A", 1);
    join("B", 0);
    clock.advance(TreeServer::kSilentMs + 1000);
    server().receive(
        "B", Json{{"type", "reattach"}, {"linkId", ss(lastLink("B"))}, {"reason", "parentLost"}});
    EXPECT_EQ(server().parentOf("B"), "S");
    EXPECT_EQ(to("B", "assign").last()["via"], "grandparent");
}

TEST_F(TreeServerTest, ANodeWaitingForAFullTreeIsPlacedWhenARelayPlaysAgain) {
    join("S", 1);
    join("A", 1);
    // A's first metrics come before it measured any bytes.
    metrics("A", 0);
    join("B", 0, false);
    EXPECT_EQ(server().waiting(), QStringList{"B"});
    EXPECT_EQ(to("B", "waiting").size(), 1);
    metrics("A", 800);
    EXPECT_EQ(server().parentOf("B"), "A");
    EXPECT_TRUE(server().waiting().isEmpty());
    // Further metrics place nothing twice.
    metrics("A", 800);
    EXPECT_EQ(to("B", "assign").size(), 1);
}

} // namespace
