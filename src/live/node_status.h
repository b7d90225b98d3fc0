#pragma once

#include <QString>
#include <optional>

namespace quorvane {

// Where this node stands in the tree; screens show the name.
enum class NodeStatus { idle, connecting, waiting, hold, live, failover, ended };
QString nodeStatusName(NodeStatus status);

// What moves a node's status; the server's own statuses (waiting, hold) are
// set directly.
enum class NodeEvent {
    linksReset,        // the links were reset, on a node other than the source
    assignedOnJoin,    // an assign by "join" while no upstream is connected
    assignedOtherwise, // an assign by any other way while no upstream is connected
    upstreamClosed,    // the server closed the upstream and nothing is pending
    sourceStarted,     // the source's own media started
    promoted,          // a pending or standby link became the upstream
    upstreamConnected, // the upstream reports connected again
    bytesResumed,      // the watchdog sees bytes arrive from the upstream
    parentLost,        // the parent link failed, or stayed disconnected beyond the grace
    manualReattach,    // the user asked for a new parent
    shutDown,
};

// The status event leads to from from; none when it changes nothing there.
std::optional<NodeStatus> nextStatus(NodeStatus from, NodeEvent event);

} // namespace quorvane
