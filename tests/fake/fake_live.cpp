#include "fake_live.h"

#include "fake_server.h"

#include <QWebSocket>

namespace quorvane::fake {

namespace {
void write(QWebSocket* ws, const Json& message) {
    if (ws && ws->state() == QAbstractSocket::ConnectedState)
        ws->sendTextMessage(QString::fromStdString(message.dump()));
}
} // namespace

FakeLive::FakeLive(FakeServer& server) : m_server(server) {
    auto previous = m_server.onSocketMessage;
    m_server.onSocketMessage = [this, previous](QWebSocket* ws, const Json& message) {
        if (previous) previous(ws, message);
        onMessage(ws, message);
    };
}

void FakeLive::onMessage(QWebSocket* ws, const Json& message) {
    if (!message.is_object()) return;
    const std::string type = message.value("type", std::string());
    if (type == "join") {
        m_joins << message;
        if (!answerJoins) return;
        const QString node = nextNodeId ? *nextNodeId : QStringLiteral("n%1").arg(++m_seq);
        nextNodeId.reset();
        m_nodes.insert(node, ws);
        m_lastNode = node;
        const bool creator = message.value("role", std::string()) == "creator";
        Json joined{{"type", "joined"},
                    {"nodeId", ss(node)},
                    {"isSource", creator},
                    {"role", creator ? "creator" : "viewer"},
                    {"iceServers", iceServers}};
        if (creator) m_source = ws;
        if (m_layout) joined["layout"] = *m_layout;
        for (const auto& [key, value] : joinedExtra.items())
            joined[key] = value;
        write(ws, joined);
    } else if (type == "stageLayout") {
        // Only the source arranges the stage of a live; every node follows.
        if (!ws || ws != m_source) return;
        m_layout = Json{{"layoutId", message.value("layoutId", Json())},
                        {"order", message.value("order", Json::array())}};
        const Json out{{"type", "stageLayout"},
                       {"layoutId", (*m_layout)["layoutId"]},
                       {"order", (*m_layout)["order"]}};
        for (const auto& node : m_nodes)
            write(node, out);
    } else if (type == "signal") {
        QString from;
        for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
            if (it.value() == ws) from = it.key();
        Json out = message;
        out.erase("to");
        out["from"] = ss(from);
        const auto to = message.find("to");
        if (to == message.end() || !to->is_string()) return;
        if (sendTo(qs(to->get<std::string>()), out)) m_relayed << out;
    }
}

bool FakeLive::sendTo(const QString& nodeId, const Json& message) {
    const auto ws = m_nodes.value(nodeId);
    if (!ws || ws->state() != QAbstractSocket::ConnectedState) return false;
    write(ws, message);
    return true;
}

void FakeLive::sendAll(const Json& message) {
    m_server.push(message);
}

} // namespace quorvane::fake
