// One node of a live in a process of its own, for the multi-process test and
// the relay benchmark: a live session (its queue, its engine) on the real
// stack, talking to a tree server over a loopback WebSocket. Every half
// second it reports what it receives, on the same connection.
//
// arguments: <ws url> <node id> <source 0|1> <max children>
// QUORVANE_NODE_STAMP=1: the source stamps its frames with the time;
// QUORVANE_NODE_REENCODE=1: a relay decodes and encodes again.

#include "gst_node.h"

#include "core/app_config.h"
#include "core/device_info.h"
#include "core/json.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "live/audio_recording.h"
#include "live/live_session.h"
#include "live/p2p_engine.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "rtc/gst/gst_video_renderer.h"
#include "signaling/signaling_client.h"

#include <QDateTime>

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace quorvane;

namespace {

// The key is looked up first because indexing a const object with a missing key is undefined. A
// missing key and a value of another type both give an empty string.
QString text(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_string() ? QString::fromStdString(m[key].get<std::string>())
                                                 : QString();
}

// The order of the members matters: the live uses the session, the audio and the stack, and the
// settings file lies in dir. Members are destroyed in reverse, so each goes before what it was
// built on.
struct Node {
    QTemporaryDir dir;
    rtc::gst::GstRtcStack stack;
    AudioRecording audio{stack};
    AppConfig config{std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>()};
    Session session{config};
    std::unique_ptr<LiveSession> live;
    // Becomes null when the engine is deleted, so a new engine at the same address is not taken
    // for the one already watched.
    QPointer<P2PEngine> watched;
    bool reporting = false;
    QString id;
    bool source = false;
    int maxChildren = 0;
    QList<qint64> latencies; // source to screen, ms, the last frames

    P2PEngine* engine() const { return live ? live->engine() : nullptr; }
    rtc::gst::GstVideoRenderer* renderer() const {
        P2PEngine* e = engine();
        return e ? dynamic_cast<rtc::gst::GstVideoRenderer*>(e->videoRenderer()) : nullptr;
    }

    // Each engine the session builds gets its frames timed.
    void watchFrames() {
        // Runs on every change of the session, so an engine that is already watched is passed
        // over.
        if (!engine() || engine() == watched) return;
        watched = engine();
        auto* r = renderer();
        if (!r) return;
        r->onFrame = [this](const QImage& frame) {
            const auto stamped = rtc::gst::GstVideoRenderer::stampedTimeMs(frame);
            if (!stamped) return;
            // The low 32 bits of the clock, which wrap about every 50 days. The subtraction wraps
            // too: a stamp of 4294967290 read at 20 gives 26 ms. The signed cast keeps a stamp
            // slightly ahead of the clock a small negative number.
            const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
            latencies << qint64(qint32(now - *stamped));
            if (latencies.size() > 90) latencies.removeFirst();
        };
    }

    // Static because the constructor calls it to build the stack, before the later members exist.
    static rtc::gst::GstStackOptions options() {
        rtc::gst::GstStackOptions o;
        o.capture = rtc::gst::CaptureSource::test;
        o.audioSink = QStringLiteral("fakesink");
        o.loopbackOnly = true;
        // The stall watchdog (3 s) speaks first; the grace then ends the old link.
        o.silenceMs = 6000;
        // Only the number 1 turns a switch on; an unset or non-numeric variable reads as 0.
        o.stampTestPattern = qEnvironmentVariableIntValue("QUORVANE_NODE_STAMP") == 1;
        o.reencodeForwarded = qEnvironmentVariableIntValue("QUORVANE_NODE_REENCODE") == 1;
        return o;
    }

    Node() : stack(options()) {}

    void send(const Json& m) {
        // Without a live or its signaling client the message is dropped, not kept for later.
        if (live && live->signaling()) live->signaling()->send(m);
    }

    QCoro::Task<> start(QUrl server) {
        server.setScheme(QStringLiteral("http"));
        config.setServerUrl(server.toString());
        config.setVideoQuality(QStringLiteral("360p"));
        config.setMaxChildren(maxChildren);
        // A node with room for no children is a leaf and does not offer to relay.
        config.setAllowRelay(maxChildren > 0);
        session.api().setToken(id);
        LiveSession::Params p;
        p.liveId = QStringLiteral("live");
        p.isCreator = source;
        p.sourceMaxChildren = maxChildren;
        live = std::make_unique<LiveSession>(
            session, p, LiveSession::Deps{stack, audio, Timers::system(), DeviceProbe::system()});
        // Connected before start(), so that an engine built while it runs is not missed.
        QObject::connect(live.get(), &LiveSession::changed, [this] { watchFrames(); });
        co_await live->start();
        // A dropped connection ends the event loop with code 0, and the process with it.
        QObject::connect(live->signaling(), &SignalingClient::connectionChanged, [](bool up) {
            if (!up) QCoreApplication::quit();
        });
        QObject::connect(live->signaling(), &SignalingClient::messageReceived,
                         [this](const Json& m) {
                             // A QCoro task starts at once and runs on after its handle is gone,
                             // so dropping the handle does not cancel it.
                             auto task = control(m);
                             (void)task;
                         });
    }

    // What the test asks of the node itself; the session passes over these.
    QCoro::Task<> control(Json m) {
        if (text(m, "type") != "switchCamera" || !source) co_return;
        auto small = co_await stack.getUserMedia(Json::parse(
            R"({"audio":true,"video":{"width":{"ideal":320},"height":{"ideal":180}}})"));
        // The engine is looked up after the wait for the camera, since the session may have
        // replaced it meanwhile.
        if (QPointer<P2PEngine> e = engine()) co_await e->startSource(small);
    }

    QCoro::Task<> report() {
        // Guarded because the engine may be deleted while the stats are awaited; the pointer is
        // checked again before sending.
        QPointer<P2PEngine> engine = this->engine();
        // The timer does not wait for the stats. A tick that finds a report still under way is
        // skipped, so reports neither overlap nor pile up.
        if (reporting || !engine) co_return;
        reporting = true;
        Json r{{"type", "report"}, {"status", nodeStatusName(engine->status()).toStdString()}};
        r["children"] = engine->childLinks().size();
        if (auto* shown = renderer()) {
            // Decoded: what reached the screen, after the decoder.
            r["framesShown"] = shown->framesShown();
            r["shownWidth"] = shown->lastFrame().width();
        }
        if (!latencies.isEmpty()) {
            // Sorted in a copy, since the list itself must stay in order of arrival for the oldest
            // to be dropped. The median is sent: with 90 frames it is element 45, the upper of the
            // two in the middle.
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
            // A failing stats call costs only the fields read here. If the exception got out,
            // reporting would stay true and no report would follow.
            try {
                for (const auto& s : co_await up->pc->stats()) {
                    if (s.type == "transport") {
                        r["dtlsState"] = s.values.value("dtlsState", std::string());
                        r["iceState"] = s.values.value("iceState", std::string());
                    }
                    if (s.type != "inbound-rtp") continue;
                    const std::string kind = s.values.value("kind", std::string());
                    if (kind == "video") {
                        // Encoded: frames the depayloader put together.
                        r["videoFrames"] = s.values.value("framesReceived", 0);
                        r["frameWidth"] = s.values.value("frameWidth", 0);
                        // The section the media really came in on, as against videoMid, which is
                        // what the engine expects; the test compares the two.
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

// Returns 2 for too few arguments, 3 for missing GStreamer elements, 4 when the live does not
// start, and otherwise the code the event loop ended with.
int runGstNode(const QStringList& args) {
    if (args.size() < 5) return 2;
    Node node;
    node.id = args[2];
    node.source = args[3] == "1";
    node.maxChildren = args[4].toInt();
    if (!rtc::gst::GstRtcStack::missingElements().isEmpty()) return 3;

    // Put off until the event loop runs, because exit() does nothing before exec() and an early
    // failure would be lost.
    QTimer::singleShot(0, [&node, url = QUrl(args[1])] {
        // The inner lambda captures nothing and takes parameters instead: those live in the
        // coroutine, while captures would go with the lambda object at the first suspension.
        auto task = [](Node& node, QUrl url) -> QCoro::Task<> {
            try {
                co_await node.start(url);
            } catch (const std::exception& e) {
                qWarning("the live does not start: %s", e.what());
                QCoreApplication::exit(4);
            }
        }(node, url);
        (void)task;
    });
    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&node] {
        auto task = node.report();
        (void)task;
    });
    reports.start(500);
    return QCoreApplication::exec();
}
