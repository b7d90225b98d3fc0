#pragma once

#include "fake_rtc_stack.h"
#include "live/p2p_engine.h"
#include "manual_timers.h"
#include "tree_server.h"

#include <QHash>
#include <map>
#include <memory>
#include <random>

namespace quorvane::sim {

// Many engines in one process on the fake WebRTC stack, under the reference
// tree server, on one virtual clock. Every message between a node and the
// server takes that node's latency; a lossy node loses that share of its
// candidate signals (descriptions are never lost: the fake needs no
// candidates to connect). Media is modelled as bytes: a link's receiver sees
// its byte count grow while its far side is alive and itself receives.
class SimNetwork final {
public:
    explicit SimNetwork(unsigned seed = 1);
    ~SimNetwork();

    struct NodeSpec {
        int maxChildren = 0;
        int latencyMs = 20;
        double loss = 0;
    };
    void addSource(const QString& id, NodeSpec spec);
    void addViewer(const QString& id, NodeSpec spec);
    // Crashes a node: it stops sending, receiving and answering; nobody is told.
    void kill(const QString& id);
    // Leaves cleanly: the server is told at once.
    void leave(const QString& id);
    // Runs the virtual clock for ms, in small steps.
    void run(qint64 ms);

    // The node is alive and bytes reach it from the source through live links.
    bool receives(const QString& id) const;
    // The video it shows is, hop by hop, the source's camera.
    bool showsProgram(const QString& id) const;
    P2PEngine& engine(const QString& id) const;
    TreeServer& server() { return m_server; }
    test::ManualTimers& clock() { return m_clock; }
    QStringList nodeIds() const;
    int failedTasks() const { return m_failedTasks; }

    struct Node;

private:
    void add(const QString& id, NodeSpec spec, bool source);
    void toServer(const QString& from, const Json& message);
    void toNode(const QString& to, const Json& message);
    void dispatch(Node& node, const Json& message);
    void later(qint64 ms, std::function<void()> fn);
    QCoro::Task<> guarded(QCoro::Task<> task);
    QString ownerOf(const QString& pcName) const { return m_owners.value(pcName); }
    QString parentNodeOf(const Node& node) const;

    test::ManualTimers m_clock;
    rtc::fake::FakeRtcStack m_stack;
    AudioRecording m_audio{m_stack};
    TreeServer m_server;
    std::map<QString, std::unique_ptr<Node>> m_nodes;
    QHash<QString, QString> m_owners;
    std::vector<Timer> m_inflight;
    std::mt19937 m_random;
    int m_failedTasks = 0;
};

} // namespace quorvane::sim
