#pragma once

// A reference tree server for tests and benchmarks: the server side of the
// live tree, which the client does not own, reduced to its placement rules.
//
// What it knows of a node: when it last heard from it (every message counts;
// "metrics" come every 4 s), whether it reported trouble ("reattach") and
// whether it delivers (its link to its parent connected, its "metrics" show
// bytes arriving). A node is healthy when it was heard from in the last
// 4.5 s, has no trouble outstanding and is not suspected (below). It is cut
// off when it or any node above it is unhealthy or stopped delivering; it is
// connected to the source when nothing above it is cut off and all deliver.
//
// Placement rules:
//  - A joining relay (maxChildren above 0) takes the free slot of least depth
//    under a node that is not cut off. When a leaf sits higher than that slot,
//    the relay takes the leaf's slot instead and the leaf moves down (below),
//    so relays stay on top and the tree stays shallow.
//  - A joining leaf goes to the bottom: under the deepest relay with a free
//    slot that is not cut off.
//  - A leaf that moves goes to the bottom, preferring relays connected to the
//    source; its old parent gets "closeLink" only once the new link is
//    connected, so the program never stops.
//  - An orphan (its parent left, was taken for dead, or its link failed) uses
//    its standby parent when it has a connected one that is itself connected
//    to the source and outside the orphan's subtree ("standbyUse" to both,
//    nothing negotiated). Otherwise it goes under its grandparent when that
//    one is connected to the source and has a free slot ("via"
//    "grandparent"), else under the connected node of least depth with a free
//    slot outside its own subtree ("via" "lateral"), else under the first
//    such node whose slot is only held for a standby (that standby is closed).
//    Cut-off nodes never take orphans. With no such parent it gets "waiting"
//    and is placed when a node heals (its link connects, or its "metrics"
//    show bytes again) or a slot frees up.
//  - "reattach" "stalled": the node stays where it is while its parent is in
//    trouble itself, had trouble in the last 3 s, or its "metrics" show no
//    bytes: it follows that parent as it heals, and so do its children. So
//    when a relay dies only its own children are orphans. A parent not heard
//    from for 4.5 s is taken for dead and all its children are orphans at
//    once. Otherwise the parent is suspected (it takes no children until
//    heard from again) and the node is an orphan: at once when it has no
//    connected standby (its stall took 10 s, so the parent's own report or
//    "metrics" would have come), else after a hold of 400 ms that lets the
//    parent's own report arrive (the standby stall takes 1.5 s, sampled
//    every 250 ms).
//  - A parent a node reports (stalled or otherwise) and then silent for 4.5 s
//    is taken for dead, even when nobody reports it again.
//  - "reattach" for any other reason makes the node an orphan at once; its
//    parent is suspected, or taken for dead when already silent for 4.5 s.
//  - Standby parents ("assignStandby", when asked): for a node below depth 1,
//    a relay connected to the source with a slot free (standby children hold
//    a slot), outside the subtree of the node's parent (which is what may
//    fail); one on another branch of the source is preferred, then the least
//    depth. A standby whose parent leaves or is taken for dead is closed.
//  - When a node leaves or is taken for dead and its slot is still free once
//    its children are placed (they healed on standbys or elsewhere), the
//    orphan with the tallest subtree moves up into it once it plays again
//    ("via" "rebalance"), keeping its old link until the new one connects.
//  - A clean leave ("leave") orphans the leaver's children at once.
//  - "signal" is relayed to its "to" with "from" added.
//
// The stage (the live room around this server opens the links): a speaker's
// stage peer is always the source. Its stage-up link goes to the source's
// node, which forwards the speaker into the program; never to a relay, so a
// stage link does not depend on where the speaker or anyone sits in the tree.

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
    // Gives a node a standby parent by the rule above; false when none fits.
    bool assignStandby(const QString& id);
    // A standby for every node below depth 1 that has none, or one that no
    // longer fits the rule; how many were given.
    int assignStandbys();

    std::optional<QString> parentOf(const QString& id) const;
    std::optional<QString> standbyParentOf(const QString& id) const;
    QStringList childrenOf(const QString& id) const;
    int depthOf(const QString& id) const;
    // The child of the source whose branch holds the node; empty when none.
    QString branchOf(const QString& id) const;
    QStringList waiting() const { return m_waiting; }
    qint64 messagesSent() const { return m_sent; }
    int leavesMoved() const { return m_moves; }

    static constexpr int kSilentMs = 4500;
    static constexpr int kStallHoldMs = 400;
    static constexpr int kFollowMs = 3000;
    // "metrics" cover the last 2 s: bytes they show after a report are new ones.
    static constexpr int kMetricsSpanMs = 2500;

private:
    struct Node {
        QString id;
        int maxChildren = 0;
        bool source = false;
        bool alive = true;
        bool placed = false;
        std::optional<QString> parent;
        QStringList children;
        QString linkId;
        qint64 heardAt = 0;
        std::optional<qint64> troubleAt;
        std::optional<qint64> lastTroubleAt;
        std::optional<qint64> suspectSince;
        bool delivering = false;
        bool everDelivered = false;
        // Stayed under a parent in trouble, to heal with it.
        bool following = false;
        QString standbyLink;
        QString standbyParent;
        bool standbyConnected = false;
        QStringList standbyChildren;
        // The parent and link a moved leaf leaves once its new link connects.
        QString retireParent;
        QString retireLink;
        // A slot higher up that it takes once it plays again.
        QString raiseTo;
    };

    void send(const QString& to, const Json& message);
    Node* find(const QString& id);
    const Node* find(const QString& id) const;
    bool heard(const Node& n) const;
    bool suspect(const Node& n) const;
    bool healthy(const Node& n) const;
    bool connected(const Node& n) const;
    int freeSlots(const Node& n) const;
    bool inSubtree(const QString& node, const QString& root) const;
    bool followsParent(const Node& n) const;
    // Nodes in breadth-first order from the source, skipping cut-off subtrees and skip's.
    QStringList reachable(const QString& skip) const;
    std::optional<QString> topSlot(const QString& skip, bool needConnected) const;
    std::optional<QString> bottomSlot(const QString& skip, bool preferConnected) const;
    void attach(const QString& child, const QString& parent, const char* via);
    void detach(const QString& child);
    void dropStandby(Node& n, bool tellChild);
    bool useStandby(Node& n);
    void placeJoiner(const QString& id);
    void moveLeaf(const QString& id, const QString& from);
    void rehome(const QString& id, std::optional<QString> grand = std::nullopt);
    void drop(const QString& id);
    int heightOf(const QString& id) const;
    void raise(Node& n);
    void stalled(const QString& id);
    void healFollowers(const Node& healed);
    void suspectParent(Node& p);
    void watchSilence(const Node& p);
    // Those of ids still waiting, in order.
    void placeWaiting(QStringList ids);

    Send m_send;
    Timers& m_timers;
    std::map<QString, Node> m_nodes;
    QString m_source;
    QStringList m_waiting;
    std::vector<Timer> m_holds;
    int m_seq = 0;
    qint64 m_sent = 0;
    int m_moves = 0;
};

} // namespace quorvane::sim
