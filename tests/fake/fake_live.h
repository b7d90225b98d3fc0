#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWebSocket;

namespace quorvane::fake {

class FakeServer;

// The live side of the signalling WebSocket: answers "join" with "joined"
// (a node id, the ICE servers and the live's parameters), relays "signal"
// to the node named by "to", and lets a test send any tree or session
// message to one node or to every socket.
class FakeLive final {
public:
    explicit FakeLive(FakeServer& server);

    // Keys added to every "joined" after "nodeId" and "isSource"; a test may change any.
    Json joinedExtra = Json{{"audioSlots", 1}, {"videoSlots", 0}, {"maxSpeakers", 4}};
    Json iceServers = Json::array({Json{{"urls", "stun:127.0.0.1:3478"}}});
    bool answerJoins = true;
    // The node id the next "joined" carries; a fresh one ("n1", "n2"…) when none.
    std::optional<QString> nextNodeId;

    // Every "join" received, in order.
    const QList<Json>& joins() const { return m_joins; }
    // Every "signal" relayed, as it went out.
    const QList<Json>& relayed() const { return m_relayed; }
    std::optional<QString> lastNodeId() const { return m_lastNode; }

    // False when no open socket holds that node.
    bool sendTo(const QString& nodeId, const Json& message);
    void sendAll(const Json& message);

private:
    void onMessage(QWebSocket* ws, const Json& message);

    FakeServer& m_server;
    QList<Json> m_joins;
    QList<Json> m_relayed;
    QHash<QString, QPointer<QWebSocket>> m_nodes;
    std::optional<QString> m_lastNode;
    int m_seq = 0;
    QPointer<QWebSocket> m_source;
    std::optional<Json> m_layout; // the source's last "stageLayout", for "joined"
};

} // namespace quorvane::fake
