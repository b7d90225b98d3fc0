/*
 * Keeps the node's status rules in one table: an event is looked up with the current status, and
 * the first row that matches both gives the new status. Source statuses are held as bit masks, so
 * one row can cover several of them.
 */
#include "node_status.h"

namespace quorvane {

namespace {

// Turns a status into its mask bit by enum position: hold is fourth, so it gives 1 << 3 = 8.
constexpr unsigned bit(NodeStatus s) {
    return 1u << unsigned(s);
}
constexpr unsigned kAny = bit(NodeStatus::idle) | bit(NodeStatus::connecting) |
                          bit(NodeStatus::waiting) | bit(NodeStatus::hold) | bit(NodeStatus::live) |
                          bit(NodeStatus::failover) | bit(NodeStatus::ended);

struct Transition {
    NodeEvent event;
    unsigned from; // the statuses it applies in
    NodeStatus to;
};

// Rows using kAny apply even in ended, so linksReset would move an ended node back to connecting.
// upstreamConnected leaves out live, so a reconnect there counts as no change.
constexpr Transition kTransitions[] = {
    {NodeEvent::linksReset, kAny, NodeStatus::connecting},
    {NodeEvent::assignedOnJoin, kAny, NodeStatus::connecting},
    {NodeEvent::assignedOtherwise, kAny, NodeStatus::failover},
    {NodeEvent::upstreamClosed, kAny, NodeStatus::waiting},
    {NodeEvent::sourceStarted, kAny, NodeStatus::live},
    {NodeEvent::promoted, kAny, NodeStatus::live},
    {NodeEvent::upstreamConnected, kAny & ~bit(NodeStatus::live), NodeStatus::live},
    {NodeEvent::bytesResumed, bit(NodeStatus::hold), NodeStatus::live},
    {NodeEvent::parentLost, kAny, NodeStatus::failover},
    {NodeEvent::manualReattach, kAny, NodeStatus::failover},
    {NodeEvent::shutDown, kAny, NodeStatus::ended},
};

} // namespace

QString nodeStatusName(NodeStatus status) {
    switch (status) {
    case NodeStatus::idle:
        return QStringLiteral("idle");
    case NodeStatus::connecting:
        return QStringLiteral("connecting");
    case NodeStatus::waiting:
        return QStringLiteral("waiting");
    case NodeStatus::hold:
        return QStringLiteral("hold");
    case NodeStatus::live:
        return QStringLiteral("live");
    case NodeStatus::failover:
        return QStringLiteral("failover");
    case NodeStatus::ended:
        return QStringLiteral("ended");
    }
    return QStringLiteral("idle");
}

// Empty when no row fits, such as bytesResumed while live.
std::optional<NodeStatus> nextStatus(NodeStatus from, NodeEvent event) {
    for (const auto& t : kTransitions)
        if (t.event == event && (t.from & bit(from))) return t.to;
    return std::nullopt;
}

} // namespace quorvane
