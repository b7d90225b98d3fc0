// One relay forwarding 640x360 VP8 at 30 fps to 1, 3 and 6 children, each
// node a process of its own on 127.0.0.1. Prints the relay's CPU time per
// second of media and the latency each hop adds (source to screen at a child
// minus source to screen at the relay, read from the time the source stamps
// into its test pattern), with the relay forwarding without decoding and,
// for reference, decoding and encoding again per child.
//
// bench_relay [seconds per run, default 10]
// The nodes are quorvane-live-node processes.

#include "core/json.h"
#include "core/timers.h"
#include "live_node.h"
#include "tree_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

using namespace quorvane;

namespace {

// Hosts the tree server in this process and starts the nodes as child processes that connect back
// to it over a local WebSocket. Tree holds the sockets, the processes and the latest report of
// each node; measure builds one tree in a fixed order, source, relay, then leaves, and samples the
// relay's CPU around a timed window. Messages are handled from the event loop, so joins and
// reports get through only while pump or waitFor spins it. main repeats the run for each child
// count, forwarding first and then re-encoding.
void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is checked before the first pump, so one that already holds costs no delay. The
// time limit is checked between pumps, so a wait can overrun it by about 50 ms.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        pump(50);
    }
    return true;
}

// User and system CPU seconds of a process so far.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString line = QString::fromLatin1(f.readAll());
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // split starts two characters past the last ')'. Index 0 is then the process state, and
    // indexes 11 and 12 are utime and stime in clock ticks.
    const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    // At 100 ticks per second, 250 user and 50 system ticks give 3.0 seconds.
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Tree {
    QWebSocketServer ws{QStringLiteral("bench"), QWebSocketServer::NonSecureMode};
    sim::TreeServer server{[this](const QString& to, const Json& m) { deliver(to, m); },
                           Timers::system()};
    std::map<QString, std::unique_ptr<QProcess>> processes;
    // sockets and ids are the two directions of one mapping, filled together when a join is
    // accepted. A socket that is not in ids has not joined.
    QHash<QString, QWebSocket*> sockets;
    QHash<QWebSocket*, QString> ids;
    // Each report replaces the one before it, so live and latency see the node's latest state.
    std::map<QString, Json> reports;

    Tree() {
        // Port 0 lets the system pick a free port; start reads it back for the node's arguments.
        ws.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&ws, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* s = ws.nextPendingConnection())
                QObject::connect(s, &QWebSocket::textMessageReceived, s,
                                 [this, s](const QString& t) { receive(s, t); });
        });
    }
    // Runs before the members are destroyed, so the nodes end while ws still exists. Waiting for
    // each one keeps its CPU load out of the next run.
    ~Tree() {
        for (auto& [id, p] : processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // Returns once the process has started, not once it has joined; the caller waits for that
    // through sockets or live.
    void start(const QString& id, bool source, int maxChildren, bool reencode) {
        auto p = std::make_unique<QProcess>();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVANE_NODE_STAMP", source ? "1" : "0");
        env.insert("QUORVANE_NODE_REENCODE", reencode ? "1" : "0");
        env.insert("QT_LOGGING_RULES", "*.debug=false");
        p->setProcessEnvironment(env);
        // Node output is dropped instead of being buffered here; results come back as reports over
        // the socket.
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        QStringList args{
            "--server",        QStringLiteral("ws://127.0.0.1:%1").arg(ws.serverPort()),
            "--token",         id,
            "--children",      QString::number(maxChildren),
            "--server-reports"};
        if (source) args << "--creator";
        p->start(QStringLiteral(QUORVANE_LIVE_NODE), args);
        p->waitForStarted(5000);
        processes[id] = std::move(p);
    }

    void receive(QWebSocket* s, const QString& text) {
        // With exceptions off, malformed text parses to a discarded value, which is not an object
        // and is dropped by the next check.
        Json m = Json::parse(text.toStdString(), nullptr, false);
        if (!m.is_object()) return;
        const std::string type = m.value("type", std::string());
        if (type == "join") {
            const auto join = answerLiveNodeJoin(s->requestUrl(), m);
            if (!join) return;
            // The socket is registered first because deliver looks it up by id. The join reply is
            // sent before server.join, so it precedes whatever the tree server sends this node.
            sockets[join->id] = s;
            ids[s] = join->id;
            deliver(join->id, join->joined);
            server.join(join->id, join->maxChildren, join->source);
            return;
        }
        const QString from = ids.value(s);
        if (from.isEmpty()) return;
        if (type == "report")
            reports[from] = m;
        else
            server.receive(from, m);
    }

    void deliver(const QString& to, const Json& m) {
        // A message to an id without a socket is dropped.
        if (QWebSocket* s = sockets.value(to)) s->sendTextMessage(QString::fromStdString(m.dump()));
    }

    // Requires a decoded frame count and a latency as well as the status, so measuring does not
    // start on a node that has nothing to report yet.
    bool live(const QString& id) {
        const auto it = reports.find(id);
        return it != reports.end() && it->second.value("status", std::string()) == "live" &&
               it->second.value("videoFrames", 0) > 0 && it->second.contains("latencyMs");
    }
    // Call this after live(id) has held: the lookup inserts a null report for an unknown id, and
    // value throws on anything but an object.
    double latency(const QString& id) { return reports[id].value("latencyMs", 0.0); }
};

// The figures mean something only when ok is true. A cpuPerSecond of 0.25 is a quarter of one
// core; latencies are in milliseconds.
struct Result {
    bool ok = false;
    double cpuPerSecond = 0;
    double relayLatency = 0;
    double addedLatency = 0;
};

Result measure(int children, bool reencode, int seconds) {
    Tree tree;
    Result r;
    // The source has room for one child and the relay takes it before any leaf starts. The relay
    // then has exactly as many places as there are leaves, and leaves have none.
    tree.start("S", true, 1, false);
    if (!waitFor([&] { return tree.sockets.contains("S"); }, 20000)) return r;
    tree.start("R", false, children, reencode);
    if (!waitFor([&] { return tree.live("R"); }, 30000)) return r;
    QStringList leaves;
    for (int i = 0; i < children; ++i) {
        leaves << QStringLiteral("L%1").arg(i + 1);
        tree.start(leaves.last(), false, 0, false);
    }
    if (!waitFor(
            [&] {
                for (const auto& l : leaves)
                    if (!tree.live(l)) return false;
                return true;
            },
            60000))
        return r;
    pump(3000); // past the first key frames and buffer fills
    const qint64 pid = tree.processes.at("R")->processId();
    const double before = cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    pump(seconds * 1000);
    // Divides by the measured time because pump can run long: 2.5 CPU seconds over 10.05 s give
    // 0.249.
    r.cpuPerSecond = (cpuSeconds(pid) - before) / (double(wall.elapsed()) / 1000.0);
    r.relayLatency = tree.latency("R");
    double sum = 0;
    for (const auto& l : leaves)
        sum += tree.latency(l);
    // Both latencies count from the source's stamp, so their difference is the last hop. Leaves at
    // 130, 140 and 150 ms with the relay at 90 ms give 50 ms.
    r.addedLatency = sum / double(leaves.size()) - r.relayLatency;
    r.ok = true;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is not a number converts to 0 and is raised to the minimum of 2 seconds.
    const int seconds = args.size() > 1 ? std::max(2, args[1].toInt()) : 10;
    std::printf("relay: 640x360 VP8 30 fps from a source process to N child processes, "
                "%d s per run\n",
                seconds);
    std::printf("%-9s %-10s %18s %22s %20s\n", "children", "relay", "relay CPU s/s",
                "source->relay ms", "added per hop ms");
    for (int n : {1, 3, 6}) {
        for (bool reencode : {false, true}) {
            const Result r = measure(n, reencode, seconds);
            if (!r.ok) {
                std::printf("%-9d %-10s %18s\n", n, reencode ? "re-encode" : "forward",
                            "did not come up");
                continue;
            }
            std::printf("%-9d %-10s %18.3f %22.0f %20.0f\n", n, reencode ? "re-encode" : "forward",
                        r.cpuPerSecond, r.relayLatency, r.addedLatency);
            std::fflush(stdout);
        }
    }
    return 0;
}
