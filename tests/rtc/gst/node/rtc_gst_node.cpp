// One node of a live in a process of its own, for the multi-process test:
// the engine on the real stack, talking to the test's tree server over a
// loopback WebSocket. Every half second it reports what it receives.
//
// rtc_gst_node <ws url> <node id> <source 0|1> <max children>

#include "core/json.h"
#include "live/audio_recording.h"
#include "live/p2p_engine.h"
#include "rtc/gst/gst_rtc_stack.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <deque>

using namespace quorvane;

namespace {

// An empty result covers both a missing key and a value that is no string, so a message without a
// usable type matches no branch of handle().
QString text(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_string() ? QString::fromStdString(m[key].get<std::string>())
                                                 : QString();
}

// Messages go from the socket into inbox, and one drain() at a time feeds them to the engine. The
// engine is declared after the stack and the audio it uses, so it is destroyed before them.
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

    static rtc::gst::GstStackOptions options() {
        rtc::gst::GstStackOptions o;
        o.capture = rtc::gst::CaptureSource::test;
        o.audioSink = QStringLiteral("fakesink");
        o.loopbackOnly = true;
        // The stall watchdog (3 s) speaks first; the grace then ends the old link.
        o.silenceMs = 6000;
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
        // Has to stay below silenceMs in options(), 6000, for the watchdog to come first.
        engine->stallTimeoutMs = 3000;
        co_await engine->init();
        if (source) {
            auto camera =
                co_await stack.getUserMedia(Json::parse(R"({"audio":true,"video":true})"));
            co_await engine->startSource(camera);
        }
        // Sent last: by the time the server hears of this node, its engine is set up and a source
        // has its camera running.
        send(Json{{"type", "hello"},
                  {"id", id.toStdString()},
                  {"source", source},
                  {"maxChildren", maxChildren}});
    }

    // One message at a time, as the session's queue hands them over.
    QCoro::Task<> drain() {
        // While handle() is suspended the event loop may deliver another message and call this
        // again. That second call returns at once, and the loop already running picks its message
        // up.
        if (busy) co_return;
        busy = true;
        while (!inbox.empty() && engine) {
            // Taken off the queue before it is handled, so a message that fails is not tried
            // again.
            Json m = std::move(inbox.front());
            inbox.pop_front();
            // Caught for each message, so one failure neither stops those behind it nor leaves
            // busy set, which would block the queue for good.
            try {
                co_await handle(std::move(m));
            } catch (const std::exception& e) {
                qWarning("message failed: %s", e.what());
            }
        }
        busy = false;
    }

    // Takes the message by value, so it lives in the coroutine across suspensions. The type is
    // copied out before the message is moved on. Unknown types are passed over in silence.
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
            // The new width is what the test looks for: viewers down the tree should go from 640
            // to 320.
            auto small = co_await stack.getUserMedia(Json::parse(
                R"({"audio":true,"video":{"width":{"ideal":320},"height":{"ideal":180}}})"));
            co_await engine->startSource(small);
        }
    }

    QCoro::Task<> report() {
        // Ticks before start() has built the engine send nothing, and neither does one that falls
        // into a report still waiting for its stats.
        if (reporting || !engine) co_return;
        reporting = true;
        Json r{{"type", "report"}, {"status", nodeStatusName(engine->status()).toStdString()}};
        r["children"] = engine->childLinks().size();
        if (auto up = engine->upstream()) {
            r["parent"] = up->to.toStdString();
            r["linkId"] = up->linkId.toStdString();
            r["videoMid"] = up->videoMid.toStdString();
            Json mids = Json::object();
            for (auto it = up->audioMids.begin(); it != up->audioMids.end(); ++it)
                mids[it.key().toStdString()] = it.value();
            r["audioMids"] = mids;
            // Stats that fail leave their fields out, but the report still goes and the flag below
            // is still cleared.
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
        // Checked again because the function may have been suspended since the first check.
        if (engine) send(r);
        reporting = false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    // Declared after the application object, so the socket and the stack are gone before it is.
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
        // Parsing without exceptions turns malformed text into a discarded value, which is no
        // object and is dropped on the next line.
        Json m = Json::parse(t.toStdString(), nullptr, false);
        if (!m.is_object()) return;
        // Queued even while the engine is still missing; drain() leaves it there, and a drain()
        // for a later message takes it in order.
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
    // Opened once the handlers are connected, so no signal of the connection can be missed.
    node.socket.open(QUrl(args[1]));
    return app.exec();
}
