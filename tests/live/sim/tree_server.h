#pragma once

// A reference tree server for tests and benchmarks: the server side of the
// live tree, which the client does not own, reduced to its placement rule.
//
// Placement rule:
//  - A joining node goes under the first parent, in breadth-first order from
//    the source, that is alive and has fewer children than the "maxChildren"
//    it announced ("via" "join").
//  - "reattach" for a node's current link rehomes that node: under its
//    grandparent when that one has a free slot ("via" "grandparent"), else
//    under the first free parent in breadth-first order ("via" "lateral"),
//    never inside the node's own subtree. With no free parent the node gets
//    "waiting" and is placed when a slot frees up.
//  - Its old parent gets "closeLink" for the old link when still alive.
//  - A "stalled" report is held for a moment: when meanwhile the node's parent
//    reported trouble itself (and has not delivered again since, as its
//    "metrics" tell), the node stays where it is, because its parent is
//    healing. So when a relay dies only its own children are orphans; their
//    subtrees stay under them and follow them.
//  - Only parents heard from (any message, "metrics" every 4 s included) in
//    the last 6 s take children, so a crashed node nobody reported yet is
//    passed over.
//  - A parent whose child is rehomed after silence while the parent reported
//    nothing is taken for dead: it loses its slot and gets no new children.
//  - "standbyFor(node, parent)" gives a node a standby parent; "reattach"
//    "stalled" from a node with a connected standby switches to it
//    ("standbyUse" to both sides), with no new negotiation.
//  - A clean leave ("leave") orphans the leaver's children at once.
//  - "signal" is relayed to its "to" with "from" added.

#include "core/json.h"
#include "core/timers.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace quorvane::sim {

class TreeServer final {
public:
    using Send = std::function<void(const QString& node, const Json& message)>;
    TreeServer(Send send, Timers& timers);

    void join(const QString& id, int maxChildren, bool source);
    void receive(const QString& from, const Json& message);
    void leave(const QString& id);
    void standbyFor(const QString& id, const QString& parent);

    std::optional<QString> parentOf(const QString& id) const;
    int depthOf(const QString& id) const;
    QStringList waiting() const { return m_waiting; }
    qint64 messagesSent() const { return m_sent; }
    static constexpr int kStallHoldMs = 1500;
    static constexpr int kTroubleWindowMs = 12000;
    static constexpr int kHeardWindowMs = 6000;

private:
    struct Node {
        QString id;
        int maxChildren = 0;
        bool source = false;
        bool alive = true;
        std::optional<QString> parent;
        QStringList children;
        QString linkId;
        std::optional<qint64> troubleAt;
        qint64 heardAt = 0;
        QString standbyLink;
        QString standbyParent;
        bool standbyConnected = false;
    };

    void send(const QString& to, const Json& message);
    std::optional<QString> freeParent(const QString& orphan) const;
    bool canTake(const Node& parent) const;
    bool inSubtree(const QString& node, const QString& root) const;
    bool parentInTrouble(const QString& id) const;
    void attach(const QString& child, const QString& parent, const char* via);
    void detach(const QString& child);
    void rehome(const QString& id, bool parentSilent);
    void placeWaiting();

    Send m_send;
    Timers& m_timers;
    std::map<QString, Node> m_nodes;
    QString m_source;
    QStringList m_waiting;
    std::vector<Timer> m_holds;
    int m_seq = 0;
    qint64 m_sent = 0;
};

} // namespace quorvane::sim
