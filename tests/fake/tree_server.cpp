/*
 * Keeps a tree of nodes that pass a stream down from one source, and repairs it as nodes join,
 * stall or leave. join(), receive() and leave() drive it: they change the records in m_nodes and
 * tell the nodes concerned through send(). Two tests guide the placing: healthy() looks at one
 * node, connected() at the whole path up to the source. A node in trouble goes through rehome(), a
 * dead one through drop(), which rehomes its children, and nodes without a place wait in m_waiting
 * until a slot opens. Timers settle whether a silent parent is dead.
 */
#include "tree_server.h"

namespace quorvane::sim {

namespace {

Json closeLink(const QString& linkId) {
    return Json{{"type", "closeLink"}, {"linkId", ss(linkId)}};
}

// Bounds the walks towards the source, and stands for "deeper than any slot" in placeJoiner().
constexpr int kMaxDepth = 64;

} // namespace

TreeServer::TreeServer(Send send, Timers& timers) : m_send(std::move(send)), m_timers(timers) {}

// Messages to unknown or dead nodes are dropped and not counted, so callers may close links
// without checking that the other end still lives.
void TreeServer::send(const QString& to, const Json& message) {
    const Node* n = find(to);
    if (!n || !n->alive) return;
    ++m_sent;
    m_send(to, message);
}

// Also finds dead nodes: drop() clears `alive` but keeps the record, so ids held by timers still
// resolve.
TreeServer::Node* TreeServer::find(const QString& id) {
    const auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

const TreeServer::Node* TreeServer::find(const QString& id) const {
    const auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

bool TreeServer::heard(const Node& n) const {
    return n.source || m_timers.nowMs() - n.heardAt <= kSilentMs;
}

// Nothing heard since the suspicion. Any later message ends it without touching suspectSince:
// suspected at 5000, a node heard at 4800 is suspect, one heard at 5200 is not.
bool TreeServer::suspect(const Node& n) const {
    return n.suspectSince && n.heardAt <= *n.suspectSince;
}

// A node that has not delivered yet still counts as healthy; one that delivered and then stopped
// does not.
bool TreeServer::healthy(const Node& n) const {
    if (n.source) return true;
    const bool stopped = n.everDelivered && !n.delivering;
    return n.alive && heard(n) && !n.troubleAt && !suspect(n) && !stopped;
}

// Stricter than healthy(): each node on the way up must be delivering, so a node that has just
// joined is not connected yet.
bool TreeServer::connected(const Node& n) const {
    const Node* at = &n;
    for (int hops = 0; at && hops < kMaxDepth; ++hops) {
        if (at->source) return true;
        if (!healthy(*at) || !at->delivering || !at->parent) return false;
        at = find(*at->parent);
    }
    return false;
}

// A standby reservation takes a slot just as a child does: of 3 slots, one child and one standby
// leave 1.
int TreeServer::freeSlots(const Node& n) const {
    if (!n.alive) return 0;
    return n.maxChildren - int(n.children.size()) - int(n.standbyChildren.size());
}

// A node is in its own subtree. Checked before a node goes under another, which would otherwise
// close a loop.
bool TreeServer::inSubtree(const QString& node, const QString& root) const {
    const Node* at = find(node);
    for (int hops = 0; at && hops < kMaxDepth; ++hops) {
        if (at->id == root) return true;
        at = at->parent ? find(*at->parent) : nullptr;
    }
    return false;
}

// True when trouble at the parent, now or within kFollowMs, explains the child's silence, so that
// the child need not move.
bool TreeServer::followsParent(const Node& n) const {
    const Node* p = n.parent ? find(*n.parent) : nullptr;
    if (!p || p->source || !p->alive) return false;
    const qint64 now = m_timers.nowMs();
    return p->troubleAt || (p->lastTroubleAt && now - *p->lastTroubleAt <= kFollowMs) ||
           (p->everDelivered && !p->delivering);
}

// The child of the source that `id` hangs under, or `id` itself; empty for the source and for
// nodes cut off from it.
QString TreeServer::branchOf(const QString& id) const {
    const Node* at = find(id);
    for (int hops = 0; at && hops < kMaxDepth; ++hops) {
        if (!at->parent) return {};
        const Node* up = find(*at->parent);
        if (up && up->source) return at->id;
        at = up;
    }
    return {};
}

// Breadth first from the source, so the ids come in order of depth; topSlot() and placeJoiner()
// depend on that order.
QStringList TreeServer::reachable(const QString& skip) const {
    QStringList out;
    if (m_source.isEmpty()) return out;
    out << m_source;
    // The list grows while it is walked, so it is read by index; appending could invalidate an
    // iterator.
    for (qsizetype i = 0; i < out.size(); ++i)
        for (const auto& c : m_nodes.at(out[i]).children) {
            const Node& child = m_nodes.at(c);
            // Below a cut-off node everything is cut off.
            if (c != skip && healthy(child)) out << c;
        }
    return out;
}

std::optional<QString> TreeServer::topSlot(const QString& skip, bool needConnected) const {
    for (const auto& id : reachable(skip)) {
        const Node& n = m_nodes.at(id);
        if (freeSlots(n) > 0 && (!needConnected || connected(n))) return id;
    }
    return std::nullopt;
}

// The deepest free slot, which leaves those near the source to relays. With preferConnected a
// connected node at depth 1 beats an unconnected one at depth 3; on a tie the first found stays.
std::optional<QString> TreeServer::bottomSlot(const QString& skip, bool preferConnected) const {
    std::optional<QString> best;
    std::pair<bool, int> bestKey{false, -1};
    for (const auto& id : reachable(skip)) {
        const Node& n = m_nodes.at(id);
        if (freeSlots(n) <= 0) continue;
        const std::pair<bool, int> key{preferConnected && connected(n), depthOf(id)};
        if (!best || key > bestKey) {
            best = id;
            bestKey = key;
        }
    }
    return best;
}

// Does not check for a free slot or leave the old parent: callers do both first. The parent is set
// before sending because depthOf() reads it.
void TreeServer::attach(const QString& child, const QString& parent, const char* via) {
    Node& c = m_nodes.at(child);
    Node& p = m_nodes.at(parent);
    c.parent = parent;
    c.placed = true;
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

// Just the parent is told; the child learns its new state from the message that follows. linkId
// stays as it was.
void TreeServer::detach(const QString& child) {
    Node& c = m_nodes.at(child);
    if (!c.parent) return;
    Node& p = m_nodes.at(*c.parent);
    p.children.removeAll(child);
    send(p.id, closeLink(c.linkId));
    c.parent.reset();
}

// tellChild is false when the child reported the loss itself, is dead, or is about to get a new
// standby.
void TreeServer::dropStandby(Node& n, bool tellChild) {
    if (n.standbyLink.isEmpty()) return;
    if (Node* s = find(n.standbyParent)) {
        s->standbyChildren.removeAll(n.id);
        send(s->id, closeLink(n.standbyLink));
    }
    if (tellChild) send(n.id, closeLink(n.standbyLink));
    n.standbyLink.clear();
    n.standbyParent.clear();
    n.standbyConnected = false;
}

// Fails without changing anything unless the standby link is up and its parent is connected and
// outside the node's own subtree.
bool TreeServer::useStandby(Node& n) {
    if (n.standbyLink.isEmpty() || !n.standbyConnected) return false;
    Node* s = find(n.standbyParent);
    if (!s || !connected(*s) || inSubtree(s->id, n.id)) return false;
    // The reserved slot becomes a live one; nothing is negotiated.
    s->standbyChildren.removeAll(n.id);
    // Must come before linkId is overwritten, since detach() closes the link by its old id.
    detach(n.id);
    n.parent = s->id;
    n.placed = true;
    n.linkId = n.standbyLink;
    s->children << n.id;
    n.standbyLink.clear();
    n.standbyParent.clear();
    n.standbyConnected = false;
    send(s->id, Json{{"type", "standbyUse"}, {"role", "parent"}, {"linkId", ss(n.linkId)}});
    send(n.id, Json{{"type", "standbyUse"},
                    {"linkId", ss(n.linkId)},
                    {"parent", ss(s->id)},
                    {"parentName", ss("Nod " + s->id)},
                    {"depth", depthOf(n.id)}});
    return true;
}

void TreeServer::join(const QString& id, int maxChildren, bool source) {
    Node n;
    n.id = id;
    n.maxChildren = maxChildren;
    n.source = source;
    n.heardAt = m_timers.nowMs();
    m_nodes[id] = n;
    if (source)
        m_source = id;
    else
        placeJoiner(id);
}

// A relay goes as high as it can, a node without slots as low as it can. Say the source is full
// with relay R and leaf L, and R has a free slot: a joining relay takes L's place at depth 1, and
// L moves to the lowest slot.
void TreeServer::placeJoiner(const QString& id) {
    Node& n = m_nodes.at(id);
    if (n.maxChildren > 0) {
        const auto slot = topSlot(id, false);
        const int slotDepth = slot ? depthOf(*slot) : kMaxDepth;
        // A leaf above the free slot gives its place up to the relay.
        for (const auto& at : reachable(id)) {
            const Node& leaf = m_nodes.at(at);
            if (leaf.source || leaf.maxChildren > 0 || !leaf.parent) continue;
            // Ids come by depth, so no later leaf is higher. A leaf at the slot's own depth still
            // qualifies, because a child of the slot would be one deeper.
            if (depthOf(at) > slotDepth) break;
            Node& holder = m_nodes.at(*leaf.parent);
            holder.children.removeAll(at);
            // The relay is attached before the leaf moves, so that in a full tree the leaf can go
            // under the relay itself.
            attach(id, holder.id, "join");
            moveLeaf(at, holder.id);
            return;
        }
        if (slot) {
            attach(id, *slot, "join");
            return;
        }
    } else if (const auto slot = bottomSlot(id, false)) {
        attach(id, *slot, "join");
        return;
    }
    m_waiting << id;
    send(id, Json{{"type", "waiting"}, {"reason", "full"}});
}

// The caller has already taken the leaf off its parent's list. Only one old link is kept at a
// time; if one is still waiting to close, the present link closes at once.
void TreeServer::moveLeaf(const QString& id, const QString& from) {
    Node& leaf = m_nodes.at(id);
    const QString oldLink = leaf.linkId;
    leaf.parent.reset();
    ++m_moves;
    const auto to = bottomSlot(id, true);
    if (to) attach(id, *to, "join");
    // A leaf that plays keeps its old link until the new one connects.
    if (to && leaf.delivering && leaf.retireParent.isEmpty()) {
        leaf.retireParent = from;
        leaf.retireLink = oldLink;
    } else {
        send(from, closeLink(oldLink));
    }
    if (!to) {
        m_waiting << id;
        send(id, Json{{"type", "waiting"}, {"reason", "full"}});
    }
}

// Tries in turn the node's standby, its grandparent, the highest connected slot and a slot
// reserved as a standby, and otherwise waits. The node's own children stay with it. drop() passes
// `grand` because its orphans have already lost their parent.
void TreeServer::rehome(const QString& id, std::optional<QString> grand) {
    Node& n = m_nodes.at(id);
    if (!n.alive) return;
    m_waiting.removeAll(id);
    if (useStandby(n)) return;
    // Read before detach(), which clears the parent.
    if (!grand && n.parent) grand = m_nodes.at(*n.parent).parent;
    detach(id);
    if (grand) {
        const Node& g = m_nodes.at(*grand);
        if (freeSlots(g) > 0 && connected(g) && !inSubtree(*grand, id)) {
            attach(id, *grand, "grandparent");
            return;
        }
    }
    if (const auto to = topSlot(id, true)) {
        attach(id, *to, "lateral");
        return;
    }
    // A node that plays nothing comes before a standby held for one that plays.
    for (const auto& at : reachable(id)) {
        Node& p = m_nodes.at(at);
        if (p.standbyChildren.isEmpty() || int(p.children.size()) >= p.maxChildren || !connected(p))
            continue;
        dropStandby(m_nodes.at(p.standbyChildren.first()), true);
        attach(id, at, "lateral");
        return;
    }
    m_waiting << id;
    send(id, Json{{"type", "waiting"}, {"reason", "full"}});
}

// Takes a node out and finds places for its children. A second call for the same node does
// nothing.
void TreeServer::drop(const QString& id) {
    Node& n = m_nodes.at(id);
    if (!n.alive) return;
    const auto grand = n.parent;
    detach(id);
    n.alive = false;
    m_waiting.removeAll(id);
    dropStandby(n, false);
    // Walks a copy, because dropStandby() removes entries from the original list.
    for (const auto& backed : QStringList(n.standbyChildren))
        dropStandby(m_nodes.at(backed), true);
    const QStringList orphans = std::exchange(n.children, {});
    // Taken before the orphans are rehomed, so that those who end up waiting are not tried again
    // below.
    const QStringList waiting = m_waiting;
    const qint64 now = m_timers.nowMs();
    // All are marked before any is moved: a marked node is not healthy, so no orphan is placed
    // under another that has not recovered.
    for (const auto& c : orphans) {
        Node& orphan = m_nodes.at(c);
        orphan.parent.reset();
        orphan.troubleAt = orphan.lastTroubleAt = now;
    }
    for (const auto& c : orphans)
        rehome(c, grand);
    // Its slot is free now: those waiting before come after its own orphans.
    placeWaiting(waiting);
    if (!grand || freeSlots(m_nodes.at(*grand)) <= 0) return;
    // The slot left free above goes to the orphan that healed elsewhere with
    // the tallest subtree, once it plays, so that the tree does not grow deeper.
    std::optional<QString> tallest;
    for (const auto& c : orphans) {
        const Node& orphan = m_nodes.at(c);
        if (orphan.alive && orphan.parent && orphan.parent != grand &&
            (!tallest || heightOf(c) > heightOf(*tallest)))
            tallest = c;
    }
    if (tallest) m_nodes.at(*tallest).raiseTo = *grand;
}

int TreeServer::heightOf(const QString& id) const {
    int height = 0;
    for (const auto& c : m_nodes.at(id).children)
        height = std::max(height, 1 + heightOf(c));
    return height;
}

// One attempt: raiseTo is cleared even if the move is refused. It must gain depth: with `to` at
// depth 1 a node at 3 moves up to 2, and a node already at 2 stays.
void TreeServer::raise(Node& n) {
    const QString to = std::exchange(n.raiseTo, {});
    const Node* up = find(to);
    if (!up || !n.parent || freeSlots(*up) <= 0 || !connected(*up) || inSubtree(to, n.id) ||
        depthOf(to) + 1 >= depthOf(n.id))
        return;
    // Make before break: the current parent feeds it until the new link connects.
    Node& from = m_nodes.at(*n.parent);
    // Off the old list and with the old link id saved before attach() gives a new one. receive()
    // closes the old link once the new one connects.
    from.children.removeAll(n.id);
    const QString oldLink = n.linkId;
    attach(n.id, to, "rebalance");
    n.retireParent = from.id;
    n.retireLink = oldLink;
}

// Decides who is at fault when a node gets no data: a silent parent is dropped, a parent in
// trouble is followed, and otherwise the node moves, at once or after a hold.
void TreeServer::stalled(const QString& id) {
    Node& n = m_nodes.at(id);
    Node* p = n.parent ? find(*n.parent) : nullptr;
    if (!p || p->source) {
        rehome(id);
        return;
    }
    if (!heard(*p)) {
        drop(p->id);
        return;
    }
    // Silent because its parent is: it follows that parent, and so do its children.
    if (followsParent(n)) {
        n.following = true;
        watchSilence(*p);
        return;
    }
    const qint64 now = m_timers.nowMs();
    if (!suspect(*p)) suspectParent(*p);
    // A node with a standby ready waits until kStallHoldMs after the parent was first suspected; a
    // suspicion 400 ms old leaves kStallHoldMs - 400.
    if (!n.standbyConnected || now - *p->suspectSince >= kStallHoldMs) {
        rehome(id);
        return;
    }
    // A short stall: the parent's own report may be on its way.
    const QString link = n.linkId;
    const QString parent = p->id;
    m_holds.push_back(
        m_timers.once(int(*p->suspectSince + kStallHoldMs - now), [this, id, link, parent] {
            // Things may have changed during the hold, so the timer carries ids and gives up if
            // the node is dead or has another link or parent.
            Node& held = m_nodes.at(id);
            if (!held.alive || held.linkId != link || held.parent != parent) return;
            if (!heard(m_nodes.at(parent)))
                drop(parent);
            else if (followsParent(held)) {
                held.following = true;
                watchSilence(m_nodes.at(parent));
            } else
                rehome(id);
        }));
}

// Callers check suspect() first, so that a running suspicion keeps its start time and the hold is
// not prolonged.
void TreeServer::suspectParent(Node& p) {
    p.suspectSince = m_timers.nowMs();
    watchSilence(p);
}

void TreeServer::watchSilence(const Node& p) {
    // Those it feeds may never say more: once silent for long enough it is taken for dead.
    const QString id = p.id;
    // The extra 1 is there because heard() still accepts a silence of exactly kSilentMs. Heard at
    // 2000 and watched from 2500, the timer runs for kSilentMs - 499.
    const qint64 due = p.heardAt + kSilentMs + 1 - m_timers.nowMs();
    const qint64 heardAt = p.heardAt;
    m_holds.push_back(m_timers.once(int(std::max<qint64>(0, due)), [this, id, heardAt] {
        const Node& silent = m_nodes.at(id);
        // Any message since then ends this watch.
        if (!silent.alive || silent.heardAt != heardAt) return;
        // A timer may fire a little early.
        if (heard(silent))
            watchSilence(silent);
        else
            drop(id);
    }));
}

// Goes down only through nodes marked as following; a child with trouble of its own stays marked,
// and so does what hangs below it.
void TreeServer::healFollowers(const Node& healed) {
    // The program reaches them again through the healed node.
    for (const auto& c : healed.children) {
        Node& child = m_nodes.at(c);
        if (!child.following) continue;
        child.following = false;
        child.troubleAt.reset();
        child.delivering = true;
        healFollowers(child);
    }
}

// Takes its list by value: callers pass m_waiting, which changes inside the loop. Nodes that queue
// up again are not retried in the same pass.
void TreeServer::placeWaiting(QStringList ids) {
    for (const auto& id : ids) {
        Node& n = m_nodes.at(id);
        // removeAll() returns 0 for a node that found a place meanwhile. One placed before needs a
        // connected parent, a first-time joiner does not.
        if (!n.alive || !m_waiting.removeAll(id)) continue;
        if (n.placed)
            rehome(id);
        else
            placeJoiner(id);
    }
}

void TreeServer::receive(const QString& from, const Json& m) {
    // Not from a timer's callback: the one that fired would go with it.
    std::erase_if(m_holds, [](const Timer& t) { return !t || !t->active(); });
    Node* n = find(from);
    if (!n || !n->alive) return;
    const qint64 now = m_timers.nowMs();
    // Every kind of message counts as a sign of life, even one that is ignored below.
    n->heardAt = now;
    const QString type = qs(m.value("type", std::string()));
    if (type == "signal") {
        Json relayed = m;
        const QString to = qs(m.value("to", std::string()));
        // The receiver sees who sent it, not the address: "to": "b" from a arrives at b as "from":
        // "a".
        relayed.erase("to");
        relayed["from"] = ss(from);
        send(to, relayed);
    } else if (type == "reattach") {
        const auto link = m.find("linkId");
        if (link != m.end() && link->is_string() && qs(link->get<std::string>()) != n->linkId)
            return; // about a link already replaced
        n->troubleAt = n->lastTroubleAt = now;
        n->delivering = false;
        n->following = false;
        if (m.value("reason", std::string()) == "stalled") {
            stalled(from);
        } else {
            // The parent it lost takes no children until heard from again.
            Node* p = n->parent ? find(*n->parent) : nullptr;
            if (p && !p->source && p->alive) {
                // drop() already rehomes this node among the orphans, hence the return.
                if (!heard(*p)) {
                    drop(p->id);
                    return;
                }
                if (!suspect(*p)) suspectParent(*p);
            }
            rehome(from);
        }
    } else if (type == "metrics") {
        const auto kbps = m.find("inboundKbps");
        const bool bytes = kbps != m.end() && kbps->is_number() && kbps->get<double>() > 0;
        // A report soon after trouble began may cover time before it, so bytes count only once
        // kMetricsSpanMs has passed.
        if (bytes && (!n->troubleAt || now - *n->troubleAt > kMetricsSpanMs)) {
            // Bytes flow again: whatever silenced the node is over.
            const bool healed = !n->delivering || n->troubleAt;
            n->delivering = n->everDelivered = true;
            n->troubleAt.reset();
            n->following = false;
            // A node that delivers again can offer its slots to those waiting.
            if (healed) placeWaiting(m_waiting);
        } else if (!bytes && n->everDelivered) {
            // Reached only by a node that delivered before, so a new one is not marked as stopped
            // while it starts.
            n->delivering = false;
        }
    } else if (type == "linkState") {
        const QString linkId = qs(m.value("linkId", std::string()));
        const bool up = m.value("state", std::string()) == "connected";
        const std::string kind = m.value("kind", std::string());
        if (kind == "upstream" && up && linkId == n->linkId) {
            n->troubleAt.reset();
            n->suspectSince.reset();
            n->delivering = n->everDelivered = true;
            healFollowers(*n);
            // The new link works, so the one kept from before the move can close. This comes
            // before raise(), which fills the same two fields.
            if (!n->retireParent.isEmpty()) {
                send(std::exchange(n->retireParent, {}), closeLink(n->retireLink));
                n->retireLink.clear();
            }
            // Before placeWaiting(), or a waiting node could take the slot meant for this one.
            if (!n->raiseTo.isEmpty()) raise(*n);
            placeWaiting(m_waiting);
        } else if (kind == "standby" && linkId == n->standbyLink && !linkId.isEmpty()) {
            if (up)
                n->standbyConnected = true;
            else
                dropStandby(*n, false);
        }
    }
}

// Reserves a second parent outside the present parent's subtree. Children of the source get none.
// An old standby is given up only when a new one is found.
bool TreeServer::assignStandby(const QString& id) {
    Node* n = find(id);
    if (!n || !n->alive || !n->parent) return false;
    const Node& parent = m_nodes.at(*n->parent);
    if (parent.source) return false;
    const QString branch = branchOf(id);
    std::optional<QString> best;
    // The higher place wins, and another branch only breaks a tie: depth 1 in the same branch
    // beats depth 2 in another.
    std::pair<int, bool> bestKey{0, false};
    for (const auto& at : reachable(parent.id)) {
        const Node& s = m_nodes.at(at);
        if (at == id || freeSlots(s) <= 0 || !connected(s)) continue;
        // reachable() skipped the parent's subtree, the one at risk.
        const std::pair<int, bool> key{-depthOf(at), branchOf(at) != branch};
        if (!best || key > bestKey) {
            best = at;
            bestKey = key;
        }
    }
    if (!best) return false;
    dropStandby(*n, false);
    Node& s = m_nodes.at(*best);
    n->standbyLink = QStringLiteral("S%1").arg(++m_seq);
    n->standbyParent = s.id;
    n->standbyConnected = false;
    s.standbyChildren << id;
    send(id, Json{{"type", "standbyAssign"},
                  {"linkId", ss(n->standbyLink)},
                  {"parent", ss(s.id)},
                  {"parentName", ss("Nod " + s.id)}});
    send(s.id, Json{{"type", "standbyChild"}, {"linkId", ss(n->standbyLink)}, {"child", ss(id)}});
    return true;
}

// Gives a standby to each reachable node from depth 2 down that has no valid one, and returns how
// many were newly assigned.
int TreeServer::assignStandbys() {
    int given = 0;
    for (const auto& id : reachable(QString())) {
        const Node& n = m_nodes.at(id);
        if (depthOf(id) < 2) continue;
        // The tree moves: a standby parent may have come under the node's parent since.
        const Node* s = n.standbyLink.isEmpty() ? nullptr : find(n.standbyParent);
        const bool valid = s && connected(*s) && !inSubtree(s->id, *n.parent);
        if (!valid && assignStandby(id)) ++given;
    }
    return given;
}

void TreeServer::leave(const QString& id) {
    drop(id);
}

std::optional<QString> TreeServer::parentOf(const QString& id) const {
    return m_nodes.at(id).parent;
}

std::optional<QString> TreeServer::standbyParentOf(const QString& id) const {
    const Node& n = m_nodes.at(id);
    if (n.standbyParent.isEmpty()) return std::nullopt;
    return n.standbyParent;
}

QStringList TreeServer::childrenOf(const QString& id) const {
    return m_nodes.at(id).children;
}

// 0 for the source, but also for a node without a parent, so depth alone does not show that a node
// is attached.
int TreeServer::depthOf(const QString& id) const {
    int depth = 0;
    const Node* at = &m_nodes.at(id);
    while (at->parent && depth < kMaxDepth) {
        ++depth;
        at = &m_nodes.at(*at->parent);
    }
    return depth;
}

} // namespace quorvane::sim
