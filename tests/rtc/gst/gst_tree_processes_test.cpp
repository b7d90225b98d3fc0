#include "live_node.h"
#include "manual_timers.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "tree_server.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <map>
#include <memory>

using namespace quorvane;
using quorvane::test::waitUntil;

namespace {

// The tree server from the engine's tests behind a loopback WebSocket, and
// one process per node, each a live session on the real stack. A node's
// "join" is answered with "joined" and places it in the tree; it then sends
// a "report" every half second; everything else goes to the tree server as
// it would to the real one.
class TreeProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList missing = rtc::gst::GstRtcStack::missingElements();
        if (!missing.isEmpty())
            GTEST_FAIL() << "GStreamer elements missing: " << missing.join(", ").toStdString();
        ASSERT_TRUE(m_ws.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_ws, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* s = m_ws.nextPendingConnection()) {
                // Handed over without an owner: the server's end goes with the server.
                s->setParent(&m_ws);
                QObject::connect(s, &QWebSocket::textMessageReceived, s,
                                 [this, s](const QString& t) { receive(s, t); });
            }
        });
    }

    void TearDown() override {
        // What the server said and heard, for a failure seen only under load.
        if (HasFailure())
            for (const auto& line : m_transcript)
                std::fprintf(stderr, "%s\n", qPrintable(line));
        if (HasFailure())
            for (const auto& [id, r] : m_reports)
                std::fprintf(stderr, "last report of %s: %s\n", qPrintable(id), r.dump().c_str());
        for (auto& [id, p] : m_processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    void start(const QString& id, bool source, int maxChildren) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The reports come over the socket; the printed ones are not read.
        p->setStandardOutputFile(QProcess::nullDevice());
        QStringList args{
            "--server",        QStringLiteral("ws://127.0.0.1:%1").arg(m_ws.serverPort()),
            "--token",         id,
            "--children",      QString::number(maxChildren),
            "--server-reports"};
        if (source) args << "--creator";
        p->start(QStringLiteral(QUORVANE_LIVE_NODE), args);
        ASSERT_TRUE(p->waitForStarted(5000));
        m_processes[id] = std::move(p);
    }

    void receive(QWebSocket* socket, const QString& text) {
        Json m = Json::parse(text.toStdString(), nullptr, false);
        if (!m.is_object()) return;
        const std::string type = m.value("type", std::string());
        if (type == "join") {
            const auto join = answerLiveNodeJoin(socket->requestUrl(), m);
            if (!join) return;
            m_sockets[join->id] = socket;
            m_ids[socket] = join->id;
            note(QStringLiteral("<- ") + join->id, m);
            deliver(join->id, join->joined);
            m_server.join(join->id, join->maxChildren, join->source);
            return;
        }
        const QString from = m_ids.value(socket);
        if (from.isEmpty()) return;
        if (type == "report") {
            m_reports[from] = m;
            return;
        }
        if (type != "signal" && type != "metrics") note(QStringLiteral("<- ") + from, m);
        if (type == "reattach")
            m_reattachReasons[from] << QString::fromStdString(m.value("reason", std::string()));
        if (type == "signal" && m.contains("sdp")) ++m_descriptions;
        m_server.receive(from, m);
    }

    void note(const QString& who, const Json& m) {
        m_transcript << QStringLiteral("%1 %2 %3")
                            .arg(Timers::system().nowMs())
                            .arg(who, QString::fromStdString(m.dump()));
    }

    void deliver(const QString& to, const Json& m) {
        if (m.value("type", std::string()) != "signal") note(QStringLiteral("-> ") + to, m);
        if (QWebSocket* s = m_sockets.value(to))
            s->sendTextMessage(QString::fromStdString(m.dump()));
    }

    Json report(const QString& id) const {
        auto it = m_reports.find(id);
        return it == m_reports.end() ? Json::object() : it->second;
    }
    // Frames the node's renderer got from its decoder.
    qint64 framesShown(const QString& id) const { return report(id).value("framesShown", 0); }
    QString parentOf(const QString& id) const {
        return QString::fromStdString(report(id).value("parent", std::string()));
    }
    // The node shows the program coming from parent: decoded frames of that
    // width, still growing.
    bool receivesFrom(const QString& id, const QString& parent, int width) {
        if (!waitUntil(
                [&] {
                    const Json r = report(id);
                    return parentOf(id) == parent && r.value("status", std::string()) == "live" &&
                           r.value("shownWidth", 0) == width && framesShown(id) > 0;
                },
                40000))
            return false;
        const qint64 seen = framesShown(id);
        return waitUntil([&] { return framesShown(id) > seen + 10; }, 20000);
    }

    QWebSocketServer m_ws{QStringLiteral("tree"), QWebSocketServer::NonSecureMode};
    sim::TreeServer m_server{[this](const QString& to, const Json& m) { deliver(to, m); },
                             Timers::system()};
    std::map<QString, std::unique_ptr<QProcess>> m_processes;
    QHash<QString, QWebSocket*> m_sockets;
    QHash<QWebSocket*, QString> m_ids;
    std::map<QString, Json> m_reports;
    QHash<QString, QStringList> m_reattachReasons;
    int m_descriptions = 0;
    QStringList m_transcript;
};

} // namespace

TEST_F(TreeProcesses, LeafReceivesThroughItsRelayAndFromTheSourceOnceTheRelayIsKilled) {
    // S takes one child, so the second viewer goes under the first.
    start("S", true, 1);
    ASSERT_TRUE(waitUntil([&] { return m_sockets.contains("S"); }, 20000));
    start("A", false, 1);
    ASSERT_TRUE(receivesFrom("A", "S", 640));
    start("B", false, 0);
    ASSERT_TRUE(receivesFrom("B", "A", 640));

    const Json b = report("B");
    EXPECT_EQ(b.value("dtlsState", std::string()), "connected");
    const std::string ice = b.value("iceState", std::string());
    EXPECT_TRUE(ice == "connected" || ice == "completed") << ice;
    // The sections of A's offer map to the program: main video and audio slot 0.
    EXPECT_EQ(b.value("videoMid", std::string()), b.value("videoMidSeen", std::string()));
    const std::string audioMid = b.value("audioMidSeen", std::string());
    ASSERT_FALSE(audioMid.empty());
    EXPECT_EQ(b["audioMids"].value(audioMid, -1), 0) << b.dump();
    EXPECT_TRUE(waitUntil([&] { return report("B").value("audioLevel", 0.0) > 0.01; }, 20000));

    // The source changes its camera: the senders switch on every hop, and
    // nobody negotiates again.
    const int descriptions = m_descriptions;
    deliver("S", Json{{"type", "switchCamera"}});
    EXPECT_TRUE(receivesFrom("B", "A", 320));
    EXPECT_EQ(m_descriptions, descriptions);

    // The relay dies without a word; the leaf finds the source.
    m_processes.at("A")->kill();
    ASSERT_TRUE(m_processes.at("A")->waitForFinished(5000));
    EXPECT_TRUE(receivesFrom("B", "S", 320));
    const QStringList reasons = m_reattachReasons.value("B");
    ASSERT_FALSE(reasons.isEmpty());
    EXPECT_TRUE(reasons.first() == "stalled" || reasons.first() == "parentLost")
        << reasons.join(",").toStdString();
}
