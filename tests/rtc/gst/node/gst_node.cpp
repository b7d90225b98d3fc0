// One node of a live in a process of its own, for the multi-process test and
// the relay benchmark: the engine on the real stack, talking to a tree server
// over a loopback WebSocket. Every half second it reports what it receives.
//
// arguments: <ws url> <node id> <source 0|1> <max children>
// QUORVANE_NODE_STAMP=1: the source stamps its frames with the time;
// QUORVANE_NODE_REENCODE=1: a relay decodes and encodes again.

#include "gst_node.h"

#include "core/json.h"
#include "live/audio_recording.h"
#include "live/p2p_engine.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "rtc/gst/gst_video_renderer.h"

#include <QDateTime>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <deque>

using namespace quorvane;

namespace {

QString text(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_string() ? QString::fromStdString(m[key].get<std::string>())
                                                 : QString();
}

struct Node {
    QWebSocket socket;
    rtc::gst::GstRtcStack stack;
    AudioRecording audio{stack};
    std::unique_ptr<P2PEngine> engine;
    std::deque<Json> inbox;
    bool busy = false;
    bool reporting = false;
    QString id;
    bool source = false;
    int maxChildren = 0;
    QList<qint64> latencies; // source to screen, ms, the last frames

    void watchFrames() {
        auto* renderer = dynamic_cast<rtc::gst::GstVideoRenderer*>(engine->videoRenderer());
        if (!renderer) return;
        renderer->onFrame = [this](const QImage& frame) {
            const auto stamped = rtc::gst::GstVideoRenderer::stampedTimeMs(frame);
            if (!stamped) return;
            const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
            latencies << qint64(qint32(now - *stamped));
            if (latencies.size() > 90) latencies.removeFirst();
        };
    }

    static rtc::gst::GstStackOptions options() {
        rtc::gst::GstStackOptions o;
        o.capture = rtc::gst::CaptureSource::test;
        o.audioSink = QStringLiteral("fakesink");
        o.loopbackOnly = true;
        // The stall watchdog (3 s) speaks first; the grace then ends the old link.
        o.silenceMs = 6000;
        o.stampTestPattern = qEnvironmentVariableIntValue("QUORVANE_NODE_STAMP") == 1;
        o.reencodeForwarded = qEnvironmentVariableIntValue("QUORVANE_NODE_REENCODE") == 1;
        return o;
    }

    Node() : stack(options()) {}

    void send(const Json& m) { socket.sendTextMessage(QString::fromStdString(m.dump())); }

    QCoro::Task<> start() {
        P2PEngine::Config c;
        c.audioSlots = 1;
        c.videoSlots = 0;
        c.isSource = source;
        c.nodeId = id;
        c.send = [this](const Json& m) { send(m); };
        co_await audio.configure(source);
        engine = std::make_unique<P2PEngine>(std::move(c), stack, audio);
        engine->stallTimeoutMs = 3000;
        co_await engine->init();
        watchFrames();
        if (source) {
            auto camera =
                co_await stack.getUserMedia(Json::parse(R"({"audio":true,"video":true})"));
            co_await engine->startSource(camera);
        }
        send(Json{{"type", "hello"},
                  {"id", id.toStdString()},
                  {"source", source},
                  {"maxChildren", maxChildren}});
    }

    // One message at a time, as the session's queue hands them over.
    QCoro::Task<> drain() {
        if (busy) co_return;
        busy = true;
        while (!inbox.empty() && engine) {
            Json m = std::move(inbox.front());
            inbox.pop_front();
            try {
                co_await handle(std::move(m));
            } catch (const std::exception& e) {
                qWarning("message failed: %s", e.what());
            }
        }
        busy = false;
    }

    QCoro::Task<> handle(Json m) {
        const QString type = text(m, "type");
        if (type == "assign")
            co_await engine->onAssign(std::move(m));
        else if (type == "addChild")
            co_await engine->onAddChild(std::move(m));
        else if (type == "closeLink")
            co_await engine->onCloseLink(text(m, "linkId"));
        else if (type == "signal")
            co_await engine->onSignal(std::move(m));
        else if (type == "waiting")
            engine->setStatus(NodeStatus::waiting, text(m, "reason"));
        else if (type == "switchCamera" && source) {
            auto small = co_await stack.getUserMedia(Json::parse(
                R"({"audio":true,"video":{"width":{"ideal":320},"height":{"ideal":180}}})"));
            co_await engine->startSource(small);
        }
    }

    QCoro::Task<> report() {
        if (reporting || !engine) co_return;
        reporting = true;
        Json r{{"type", "report"}, {"status", nodeStatusName(engine->status()).toStdString()}};
        r["children"] = engine->childLinks().size();
        if (!latencies.isEmpty()) {
            QList<qint64> sorted = latencies;
            std::sort(sorted.begin(), sorted.end());
            r["latencyMs"] = sorted[sorted.size() / 2];
        }
        if (auto up = engine->upstream()) {
            r["parent"] = up->to.toStdString();
            r["linkId"] = up->linkId.toStdString();
            r["videoMid"] = up->videoMid.toStdString();
            Json mids = Json::object();
            for (auto it = up->audioMids.begin(); it != up->audioMids.end(); ++it)
                mids[it.key().toStdString()] = it.value();
            r["audioMids"] = mids;
            try {
                for (const auto& s : co_await up->pc->stats()) {
                    if (s.type == "transport") {
                        r["dtlsState"] = s.values.value("dtlsState", std::string());
                        r["iceState"] = s.values.value("iceState", std::string());
                    }
                    if (s.type != "inbound-rtp") continue;
                    const std::string kind = s.values.value("kind", std::string());
                    if (kind == "video") {
                        r["videoFrames"] = s.values.value("framesReceived", 0);
                        r["frameWidth"] = s.values.value("frameWidth", 0);
                        r["videoMidSeen"] = s.values.value("mid", std::string());
                    } else if (kind == "audio") {
                        r["audioLevel"] = s.values.value("audioLevel", 0.0);
                        r["audioMidSeen"] = s.values.value("mid", std::string());
                    }
                }
            } catch (const std::exception&) {
            }
        }
        if (engine) send(r);
        reporting = false;
    }
};

} // namespace

int runGstNode(const QStringList& args) {
    if (args.size() < 5) return 2;
    QCoreApplication& app = *QCoreApplication::instance();
    Node node;
    node.id = args[2];
    node.source = args[3] == "1";
    node.maxChildren = args[4].toInt();
    if (!rtc::gst::GstRtcStack::missingElements().isEmpty()) return 3;

    QObject::connect(&node.socket, &QWebSocket::connected, [&node] {
        auto task = node.start();
        (void)task;
    });
    QObject::connect(&node.socket, &QWebSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&node.socket, &QWebSocket::textMessageReceived, [&node](const QString& t) {
        Json m = Json::parse(t.toStdString(), nullptr, false);
        if (!m.is_object()) return;
        node.inbox.push_back(std::move(m));
        auto task = node.drain();
        (void)task;
    });
    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&node] {
        auto task = node.report();
        (void)task;
    });
    reports.start(500);
    node.socket.open(QUrl(args[1]));
    return app.exec();
}
