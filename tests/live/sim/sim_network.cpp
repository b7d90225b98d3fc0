/*
 * Simulates a whole tree of engines and their server in one process, on a clock that run() moves
 * in small steps. Messages in both directions wait as timers for the latency of the node
 * concerned, and some candidates are lost at random. All nodes share one fake stack, and a table
 * from connection name to node id lets the code follow a link to its far end. That walk decides
 * whether a node's byte counter grows, so a break high in the tree starves every node below it.
 */
#include "sim_network.h"

#include "run_task.h"

#include <QCoreApplication>

namespace quorvane::sim {

using rtc::fake::FakePeerConnection;
using rtc::fake::FakeTrack;

namespace {

// One node's view of the shared stack: it notes which node made each connection.
class NodeStack final : public rtc::RtcStack {
public:
    // The shared stack and the owner table are held by reference and must outlive this object.
    NodeStack(rtc::fake::FakeRtcStack& inner, QString owner, QHash<QString, QString>& owners,
              std::function<void(const std::shared_ptr<FakePeerConnection>&)> made)
        : m_inner(inner), m_owner(std::move(owner)), m_owners(owners), m_made(std::move(made)) {}

    // The owner is entered before the engine receives the connection, so the name can be looked up
    // from its first use. The cast holds because the inner stack is the fake one.
    QCoro::Task<rtc::PeerPtr> createPeerConnection(rtc::PeerConfig config) override {
        auto pc = co_await m_inner.createPeerConnection(std::move(config));
        auto fake = std::static_pointer_cast<FakePeerConnection>(pc);
        m_owners.insert(fake->name(), m_owner);
        m_made(fake);
        co_return pc;
    }
    QCoro::Task<rtc::StreamPtr> getUserMedia(Json c) override { return m_inner.getUserMedia(c); }
    QCoro::Task<rtc::StreamPtr> createLocalStream(QString label) override {
        return m_inner.createLocalStream(label);
    }
    rtc::RendererPtr createRenderer() override { return m_inner.createRenderer(); }
    QCoro::Task<> setPlayoutVolume(rtc::TrackPtr t, double v) override {
        return m_inner.setPlayoutVolume(t, v);
    }
    QCoro::Task<> setRelayAudioMode(bool on) override { return m_inner.setRelayAudioMode(on); }
    QCoro::Task<Json> createRelayAudioTrack() override { return m_inner.createRelayAudioTrack(); }
    rtc::TrackPtr localAudioTrack(const QString& id, const QString& label) override {
        return m_inner.localAudioTrack(id, label);
    }
    rtc::MixPtr createMixTrack(const QString& label) override {
        return m_inner.createMixTrack(label);
    }
    QCoro::Task<> initialize(Json options) override { return m_inner.initialize(options); }
    QCoro::Task<QList<rtc::DesktopSource>> desktopSources(QList<rtc::DesktopKind> kinds,
                                                          QSize thumbnailSize) override {
        return m_inner.desktopSources(kinds, thumbnailSize);
    }
    QCoro::Task<rtc::StreamPtr> getDisplayMedia(Json c) override {
        return m_inner.getDisplayMedia(c);
    }
    void setOwnWindow(std::function<QImage()> render) override {
        m_inner.setOwnWindow(std::move(render));
    }

private:
    rtc::fake::FakeRtcStack& m_inner;
    QString m_owner;
    QHash<QString, QString>& m_owners;
    std::function<void(const std::shared_ptr<FakePeerConnection>&)> m_made;
};

// 125 bytes are 1000 bits, and 1000 bits per millisecond are 1 Mbit/s.
constexpr qint64 kBytesPerMs = 125; // 1 Mbit/s of program
constexpr qint64 kStepMs = 50;

} // namespace

struct SimNetwork::Node {
    QString id;
    NodeSpec spec;
    bool source = false;
    bool alive = true;
    // Declared before the engine, which is built on it: members are destroyed in reverse order, so
    // the engine goes first.
    std::unique_ptr<NodeStack> stack;
    std::unique_ptr<P2PEngine> engine;
    rtc::StreamPtr camera;
};

SimNetwork::SimNetwork(unsigned seed)
    : m_server([this](const QString& to, const Json& m) { toNode(to, m); }, m_clock),
      m_random(seed) {
    // Candidates must be gathered for the loss in toServer() to have something to drop.
    m_stack.gatherCandidates = true;
}

// Every engine is disposed while all nodes still exist. The pending timers go next, as their
// callbacks hold this object's address.
SimNetwork::~SimNetwork() {
    for (auto& [id, node] : m_nodes)
        node->engine->dispose();
    m_inflight.clear();
}

// Counts an exception instead of letting it out, since dispatch() has nobody to pass it to.
QCoro::Task<> SimNetwork::guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        ++m_failedTasks;
    }
}

void SimNetwork::later(qint64 ms, std::function<void()> fn) {
    m_inflight.push_back(m_clock.once(int(ms), std::move(fn)));
}

// The node enters the map before init() runs, because toServer() drops messages of unknown
// senders. A source starts its camera before its join is even queued. The id must be new: storing
// a second node under it would destroy the first.
void SimNetwork::add(const QString& id, NodeSpec spec, bool source) {
    auto node = std::make_unique<Node>();
    node->id = id;
    node->spec = spec;
    node->source = source;
    node->stack = std::make_unique<NodeStack>(
        m_stack, id, m_owners, [this](const std::shared_ptr<FakePeerConnection>& pc) {
            // Bytes grow while the far side feeds this one.
            std::weak_ptr<FakePeerConnection> weak = pc;
            // Both values must last from one reading to the next, so they live outside the
            // closure, which cannot change its own copies.
            auto bytes = std::make_shared<qint64>(0);
            auto last = std::make_shared<qint64>(m_clock.nowMs());
            pc->statsSource = [this, weak, bytes, last] {
                const auto self = weak.lock();
                const qint64 now = m_clock.nowMs();
                // The time of the last reading moves on even when nothing flows, so a silent
                // period is not added later. With flow, 2000 ms add 2000 * 125 = 250000 bytes.
                if (self && !self->closed) {
                    const QString far = ownerOf(self->farName());
                    const QString mine = ownerOf(self->name());
                    if (!far.isEmpty() && receives(far) && m_nodes.count(mine) &&
                        m_nodes.at(mine)->alive)
                        *bytes += (now - *last) * kBytesPerMs;
                }
                *last = now;
                return QList<rtc::StatsReport>{
                    {"in", "inbound-rtp", Json{{"kind", "video"}, {"bytesReceived", *bytes}}}};
            };
        });
    P2PEngine::Config c;
    c.audioSlots = 1;
    c.videoSlots = 0;
    c.isSource = source;
    c.nodeId = id;
    c.send = [this, id](const Json& m) { toServer(id, m); };
    node->engine = std::make_unique<P2PEngine>(std::move(c), *node->stack, m_audio, m_clock);
    // Stays valid after the move below, which hands over the pointer and leaves the node where it
    // is.
    auto& n = *node;
    m_nodes[id] = std::move(node);
    test::run(n.engine->init());
    if (source) {
        n.camera = m_stack.makeStream("cam-" + id, true, true);
        test::run(n.engine->startSource(n.camera));
    }
    later(spec.latencyMs,
          [this, id, spec, source] { m_server.join(id, spec.maxChildren, source); });
}

void SimNetwork::addSource(const QString& id, NodeSpec spec) {
    add(id, spec, true);
}

void SimNetwork::addViewer(const QString& id, NodeSpec spec) {
    add(id, spec, false);
}

// A dead sender is stopped here, but what it sent while alive still arrives. Only candidate
// signals can be lost: a loss of 0.25 drops those whose draw is below 0.25, while offers and
// answers get through. With a loss of 0 no random number is drawn.
void SimNetwork::toServer(const QString& from, const Json& message) {
    const auto it = m_nodes.find(from);
    if (it == m_nodes.end() || !it->second->alive) return;
    const NodeSpec spec = it->second->spec;
    if (message["type"] == "clog") return;
    if (message["type"] == "signal" && message.contains("candidate") && spec.loss > 0 &&
        std::uniform_real_distribution<double>(0, 1)(m_random) < spec.loss)
        return;
    later(spec.latencyMs, [this, from, message] { m_server.receive(from, message); });
}

void SimNetwork::toNode(const QString& to, const Json& message) {
    const auto it = m_nodes.find(to);
    if (it == m_nodes.end()) return;
    // Whether the node is alive is asked on arrival, so a message on its way to a node that dies
    // meanwhile is dropped.
    later(it->second->spec.latencyMs, [this, to, message] {
        auto& node = *m_nodes.at(to);
        if (node.alive) dispatch(node, message);
    });
}

void SimNetwork::dispatch(Node& node, const Json& m) {
    P2PEngine& e = *node.engine;
    const std::string type = m.value("type", std::string());
    // An already finished task, so that "waiting" and unknown types pass through guarded() like
    // the rest.
    QCoro::Task<> task = []() -> QCoro::Task<> { co_return; }();
    if (type == "assign")
        task = e.onAssign(m);
    else if (type == "addChild")
        task = e.onAddChild(m);
    else if (type == "standbyAssign")
        task = e.onStandbyAssign(m);
    else if (type == "standbyChild")
        task = e.onStandbyChild(m);
    else if (type == "standbyUse")
        task = e.onStandbyUse(m);
    else if (type == "closeLink")
        task = e.onCloseLink(qs(m["linkId"].get<std::string>()));
    else if (type == "signal")
        task = e.onSignal(m);
    else if (type == "waiting")
        e.setStatus(NodeStatus::waiting, QStringLiteral("full"));
    auto running = guarded(std::move(task));
}

// The server is not told, unlike in leave(), so it can learn of the death only from what others
// send. The flag is cleared first, so messages sent during dispose() are dropped.
void SimNetwork::kill(const QString& id) {
    auto& node = *m_nodes.at(id);
    node.alive = false;
    node.engine->dispose();
}

void SimNetwork::leave(const QString& id) {
    kill(id);
    m_server.leave(id);
}

// Goes in whole steps, so run(120) advances 150 ms. Events are processed twice per step, which
// gives work posted by the first pass a chance to run before time moves again.
void SimNetwork::run(qint64 ms) {
    for (qint64 done = 0; done < ms; done += kStepMs) {
        m_clock.advance(kStepMs);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        std::erase_if(m_inflight, [](const Timer& t) { return !t || !t->active(); });
    }
}

// Empty unless the upstream is open and connected; a pending or standby link does not count.
QString SimNetwork::parentNodeOf(const Node& node) const {
    const auto up = node.engine->upstream();
    if (!up || up->closed || up->state != rtc::PeerState::connected) return {};
    const auto pc = std::static_pointer_cast<FakePeerConnection>(up->pc);
    return ownerOf(pc->farName());
}

// Climbs from parent to parent until it meets a live source. The bound ends the walk if parents
// form a ring, as when A feeds B and B feeds A, and the answer is then false.
bool SimNetwork::receives(const QString& id) const {
    QString at = id;
    for (int hops = 0; hops < 64; ++hops) {
        const auto it = m_nodes.find(at);
        if (it == m_nodes.end() || !it->second->alive) return false;
        if (it->second->source) return true;
        at = parentNodeOf(*it->second);
        if (at.isEmpty()) return false;
    }
    return false;
}

// Stricter than receives(): at each hop the track shown must stem from the very track the parent
// shows, up to the source showing its own camera. A node still showing an old parent's picture
// therefore fails.
bool SimNetwork::showsProgram(const QString& id) const {
    if (!receives(id)) return false;
    QString at = id;
    for (int hops = 0; hops < 64; ++hops) {
        const Node& node = *m_nodes.at(at);
        const auto shown = node.engine->programVideo();
        if (!shown) return false;
        if (node.source) return shown == node.camera->videoTracks().value(0);
        const auto received = std::dynamic_pointer_cast<FakeTrack>(shown);
        const QString parent = parentNodeOf(node);
        if (!received || parent.isEmpty()) return false;
        const auto parentShows = m_nodes.at(parent)->engine->programVideo();
        if (!parentShows || received->sourceId != parentShows->id()) return false;
        at = parent;
    }
    return false;
}

P2PEngine& SimNetwork::engine(const QString& id) const {
    return *m_nodes.at(id)->engine;
}

QStringList SimNetwork::nodeIds() const {
    QStringList ids;
    // Killed nodes are listed too, as kill() leaves them in the map.
    for (const auto& [id, node] : m_nodes)
        ids << id;
    return ids;
}

} // namespace quorvane::sim
