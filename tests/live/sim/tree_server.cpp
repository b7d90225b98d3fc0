/*
 * Keeps a tree of nodes in memory and answers their messages with orders about links. Each node
 * records its parent and each parent lists its children, and the two must agree. Reports come in
 * through receive; those that mean a lost parent lead to rehome, at once or after a hold on a
 * timer. Nodes that find no slot wait in a list that is tried again when an upstream link
 * connects. Dead nodes are marked but stay in the map, so lookups by id still find them.
 */
#include "tree_server.h"

namespace quorvane::sim {

TreeServer::TreeServer(Send send, Timers& timers) : m_send(std::move(send)), m_timers(timers) {}

// Messages for unknown or dead nodes are dropped here, so callers need not check, and m_sent
// counts just those that pass.
void TreeServer::send(const QString& to, const Json& message) {
    const auto it = m_nodes.find(to);
    if (it == m_nodes.end() || !it->second.alive) return;
    ++m_sent;
    m_send(to, message);
}

void TreeServer::join(const QString& id, int maxChildren, bool source) {
    Node n;
    n.id = id;
    n.maxChildren = maxChildren;
    n.source = source;
    n.heardAt = m_timers.nowMs();
    m_nodes[id] = n;
    if (source) {
        m_source = id;
        return;
    }
    if (auto parent = freeParent(id))
        attach(id, *parent, "join");
    else {
        m_waiting << id;
        send(id, Json{{"type", "waiting"}, {"reason", "full"}});
    }
}

// The source is exempt from the heard window. A relay last heard 6000 ms ago still passes, one at
// 6001 is refused even with free slots.
bool TreeServer::canTake(const Node& p) const {
    return p.alive && int(p.children.size()) < p.maxChildren &&
           (p.source || m_timers.nowMs() - p.heardAt <= kHeardWindowMs);
}

std::optional<QString> TreeServer::freeParent(const QString& orphan) const {
    if (m_source.isEmpty()) return std::nullopt;
    QStringList queue{m_source};
    while (!queue.isEmpty()) {
        const QString id = queue.takeFirst();
        const Node& n = m_nodes.at(id);
        // A skipped node takes its whole subtree out of the search, because its children are not
        // queued.
        if (!n.alive || id == orphan) continue;
        if (canTake(n)) return id;
        queue << n.children;
    }
    return std::nullopt;
}

bool TreeServer::inSubtree(const QString& node, const QString& root) const {
    for (std::optional<QString> at = node; at; at = m_nodes.at(*at).parent)
        if (*at == root) return true;
    return false;
}

bool TreeServer::parentInTrouble(const QString& id) const {
    const auto parent = m_nodes.at(id).parent;
    if (!parent) return false;
    const Node& p = m_nodes.at(*parent);
    return p.alive && p.troubleAt && m_timers.nowMs() - *p.troubleAt <= kTroubleWindowMs;
}

void TreeServer::attach(const QString& child, const QString& parent, const char* via) {
    Node& c = m_nodes.at(child);
    Node& p = m_nodes.at(parent);
    c.parent = parent;
    // A fresh id for each attachment lets receive tell a late report about an earlier link from
    // one about the current link.
    c.linkId = QStringLiteral("L%1").arg(++m_seq);
    p.children << child;
    send(child, Json{{"type", "assign"},
                     {"linkId", ss(c.linkId)},
                     {"parent", ss(parent)},
                     {"parentName", ss("Nod " + parent)},
                     {"via", via},
                     {"depth", depthOf(child)}});
    send(parent, Json{{"type", "addChild"}, {"linkId", ss(c.linkId)}, {"child", ss(child)}});
}

void TreeServer::detach(const QString& child) {
    Node& c = m_nodes.at(child);
    if (!c.parent) return;
    Node& p = m_nodes.at(*c.parent);
    p.children.removeAll(child);
    send(p.id, Json{{"type", "closeLink"}, {"linkId", ss(c.linkId)}});
    c.parent.reset();
}

void TreeServer::rehome(const QString& id, bool parentSilent) {
    Node& n = m_nodes.at(id);
    const auto old = n.parent;
    // A parent that said nothing while its child went silent is taken for dead.
    if (parentSilent && old && !m_nodes.at(*old).source && !m_nodes.at(*old).troubleAt) {
        Node& p = m_nodes.at(*old);
        p.alive = false;
        // Frees the slot the dead parent held, so the first orphan can move up into it. p.parent
        // itself is kept: the next orphan still finds the same grandparent through it and, if that
        // one is full by now, goes on to the breadth-first search.
        if (p.parent) m_nodes.at(*p.parent).children.removeAll(p.id);
    }
    const std::optional<QString> grand = old ? m_nodes.at(*old).parent : std::nullopt;
    detach(id);
    if (grand && canTake(m_nodes.at(*grand)) && !inSubtree(*grand, id)) {
        attach(id, *grand, "grandparent");
        return;
    }
    // Breadth-first, outside the orphan's own subtree.
    QStringList queue{m_source};
    while (!queue.isEmpty()) {
        const QString at = queue.takeFirst();
        const Node& p = m_nodes.at(at);
        if (!p.alive || at == id) continue;
        if (canTake(p)) {
            attach(id, at, "lateral");
            return;
        }
        queue << p.children;
    }
    m_waiting << id;
    send(id, Json{{"type", "waiting"}, {"reason", "full"}});
}

void TreeServer::placeWaiting() {
    // rehome puts a node back into m_waiting when there is still no room, so the list is emptied
    // first and the loop runs over its own copy.
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const auto& id : waiting)
        if (m_nodes.at(id).alive) rehome(id, false);
}

void TreeServer::receive(const QString& from, const Json& m) {
    const auto it = m_nodes.find(from);
    if (it == m_nodes.end() || !it->second.alive) return;
    it->second.heardAt = m_timers.nowMs();
    const QString type = qs(m.value("type", std::string()));
    if (type == "signal") {
        Json relayed = m;
        const QString to = qs(m.value("to", std::string()));
        relayed.erase("to");
        relayed["from"] = ss(from);
        send(to, relayed);
    } else if (type == "reattach") {
        Node& n = it->second;
        const QString linkId =
            m["linkId"].is_string() ? qs(m["linkId"].get<std::string>()) : QString();
        if (linkId != n.linkId && linkId != n.standbyLink) return; // stale
        // Noted before any hold, so that when a child's hold runs out, parentInTrouble can see
        // that this node is healing.
        n.troubleAt = m_timers.nowMs();
        const bool stalled = m["reason"] == "stalled";
        if (stalled && n.standbyConnected) {
            // The standby takes over: both sides switch, nothing is negotiated.
            const QString parent = n.standbyParent;
            // detach comes first because it closes the link named by n.linkId, which is replaced
            // just below.
            detach(from);
            n.parent = parent;
            n.linkId = n.standbyLink;
            m_nodes.at(parent).children << from;
            send(parent,
                 Json{{"type", "standbyUse"}, {"role", "parent"}, {"linkId", ss(n.linkId)}});
            send(from, Json{{"type", "standbyUse"},
                            {"linkId", ss(n.linkId)},
                            {"parent", ss(parent)},
                            {"depth", depthOf(from)}});
            n.standbyLink.clear();
            n.standbyConnected = false;
            return;
        }
        if (!stalled) {
            rehome(from, false);
            return;
        }
        const QString link = n.linkId;
        // Example: V reports at 0 ms and its parent R at 400, with no bytes reported by R in
        // between. V's hold ends at 1500, finds R's trouble 1100 ms old and leaves V in place; R's
        // own hold ends at 1900 and moves R with V still under it. The link id is captured so that
        // a node given a new link during the hold is not moved again.
        m_holds.push_back(m_timers.once(kStallHoldMs, [this, from, link] {
            Node& held = m_nodes.at(from);
            if (!held.alive || held.linkId != link) return;
            // Silent because its parent is: it follows that parent, and so do its children.
            if (parentInTrouble(from)) return;
            rehome(from, true);
        }));
    } else if (type == "metrics") {
        // Bytes flow again: whatever silenced the node is over.
        if (m.value("inboundKbps", 0) > 0) it->second.troubleAt.reset();
    } else if (type == "linkState") {
        Node& n = it->second;
        if (m["kind"] == "upstream" && m["state"] == "connected") {
            n.troubleAt.reset();
            placeWaiting();
        } else if (m["kind"] == "standby") {
            n.standbyConnected = m["state"] == "connected";
        }
    }
}

void TreeServer::standbyFor(const QString& id, const QString& parent) {
    Node& n = m_nodes.at(id);
    n.standbyLink = QStringLiteral("S%1").arg(++m_seq);
    n.standbyParent = parent;
    n.standbyConnected = false;
    send(id,
         Json{{"type", "standbyAssign"}, {"linkId", ss(n.standbyLink)}, {"parent", ss(parent)}});
    send(parent, Json{{"type", "standbyChild"}, {"linkId", ss(n.standbyLink)}, {"child", ss(id)}});
}

void TreeServer::leave(const QString& id) {
    Node& n = m_nodes.at(id);
    if (n.parent) m_nodes.at(*n.parent).children.removeAll(id);
    n.alive = false;
    // The leaver is already marked dead, so the search passes it over. Its child list is copied
    // and cleared before anyone moves. Each orphan's parent is reset before rehome, which then
    // sends no closeLink and, knowing no grandparent, searches breadth-first from the source.
    const QStringList orphans = n.children;
    n.children.clear();
    for (const auto& c : orphans) {
        m_nodes.at(c).parent.reset();
        // Marks the orphan as healing, so that its own children, silent along with it, stay under
        // it.
        m_nodes.at(c).troubleAt = m_timers.nowMs();
        rehome(c, false);
    }
}

std::optional<QString> TreeServer::parentOf(const QString& id) const {
    return m_nodes.at(id).parent;
}

int TreeServer::depthOf(const QString& id) const {
    int depth = 0;
    for (auto at = m_nodes.at(id).parent; at; at = m_nodes.at(*at).parent)
        ++depth;
    return depth;
}

} // namespace quorvane::sim
