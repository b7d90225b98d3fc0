// Opening a live and watching it, on 127.0.0.1 with the real GStreamer stack:
// the fake platform runs in this process, the creator is a live node process
// (a blue camera, a 440 Hz tone), and this process watches as another user.
//
// Open: the live page from the router's push to the first painted frame of
// its program picture, against that open's upstream link from its creation
// to connected (the time the engine stamps on it), over several opens, the
// page left and its session gone between them; medians and their ratio.
//
// Watching: this process's CPU time over a stretch of watching the page with
// its controls shown and a chat message a second, against a session of the
// same live with no page whose program renderer paints into a bare video
// view of the program picture's size, with the same chat.
//
// bench_live_open [opens, default 10] [seconds of watching, default 30]

#include "core/app_config.h"
#include "core/json.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "core/timers.h"
#include "fake_platform.h"
#include "features/live/screens/live_body.h"
#include "features/live/screens/live_routes.h"
#include "features/live/screens/live_screen.h"
#include "live/audio_recording.h"
#include "live/live_session.h"
#include "live/low_latency.h"
#include "live/p2p_engine.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "run_task.h"
#include "ui/app_context.h"
#include "ui/kit/video_view.h"
#include "ui/router/router.h"

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace quorvane;

namespace {

// User and system CPU seconds of this process so far, every thread.
double selfCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop (not a sleeping poll, which would slow what is timed)
// until done() holds; false past ms.
bool waitFor(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer t;
    t.start();
    bool ok = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            ok = true;
            loop.quit();
        } else if (t.elapsed() > ms) {
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    return ok;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Watches one open from outside: the page's session as soon as it exists,
// every link its engine holds as pending (seen through changed(), so at the
// change that placed it), and the first paint of the program picture that
// has a frame. An event filter on the application, active during an open.
class OpenWatch final : public QObject {
public:
    explicit OpenWatch(Router& router) : m_router(router) {}

    void begin() {
        m_hooked = nullptr;
        m_created.clear();
        m_paintedMs.reset();
        m_linkMs.reset();
        m_beforeMs.reset();
        m_afterMs.reset();
        m_frameAt.reset();
        m_frameAfterMs.reset();
        m_wrapped = nullptr;
        m_active = true;
        m_pushedAt = Timers::system().nowMs();
        m_clock.start();
    }
    void end() {
        m_active = false;
        // The page's own listener back, so that watching costs what it costs.
        P2PEngine* engine = m_hooked ? m_hooked->engine() : nullptr;
        if (engine && m_wrapped && engine->videoRenderer() == m_wrapped)
            m_wrapped->onFrame = std::exchange(m_shown, nullptr);
        m_wrapped = nullptr;
    }
    bool painted() const { return m_paintedMs.has_value(); }
    std::optional<double> pageMs() const { return m_paintedMs; }
    std::optional<double> linkMs() const { return m_linkMs; }
    // Where the rest of the page's time went: push to the link's creation,
    // and the link connected to the first paint.
    std::optional<double> beforeLinkMs() const { return m_beforeMs; }
    std::optional<double> afterLinkMs() const { return m_afterMs; }
    // The link connected to the renderer's first frame (the stack's share of
    // the time after the link).
    std::optional<double> frameAfterLinkMs() const { return m_frameAfterMs; }

    LiveScreen* page() const { return qobject_cast<LiveScreen*>(m_router.topScreen()); }
    VideoView* programView() const {
        LiveScreen* p = page();
        LiveBody* body = p ? p->body() : nullptr;
        return body && body->programView() ? body->programView()->view() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_active || m_paintedMs) return false;
        hook();
        if (event->type() != QEvent::Paint) return false;
        VideoView* view = programView();
        if (watched != view || view->frame().isNull()) return false;
        m_paintedMs = double(m_clock.nsecsElapsed()) / 1e6;
        // The link that brought the picture: its own time, creation to connected.
        LiveSession* s = m_hooked;
        P2PEngine* engine = s ? s->engine() : nullptr;
        const auto up = engine ? engine->upstream() : nullptr;
        const auto it = up ? m_created.find(up.get()) : m_created.end();
        if (it != m_created.end() && up->connectedAt) {
            m_linkMs = double(*up->connectedAt - it->second.second);
            m_beforeMs = double(it->second.second - m_pushedAt);
            m_afterMs = *m_paintedMs - double(*up->connectedAt - m_pushedAt);
            if (m_frameAt) m_frameAfterMs = *m_frameAt - double(*up->connectedAt - m_pushedAt);
        }
        return false;
    }

private:
    void hook() {
        LiveScreen* p = page();
        LiveSession* s = p ? p->session() : nullptr;
        if (!s || s == m_hooked) return;
        m_hooked = s;
        connect(s, &LiveSession::changed, this, [this] { sawChange(); });
        sawChange();
    }
    void sawChange() {
        if (!m_active || !m_hooked || !m_hooked->engine()) return;
        const auto pending = m_hooked->engine()->pending();
        // The engine's own clock, the one it stamps connectedAt with.
        if (pending && !m_created.count(pending.get()))
            m_created[pending.get()] = {pending, Timers::system().nowMs()};
        // Once the page follows the program renderer, its first frame is noted
        // on the way to the page's own listener.
        rtc::VideoRenderer* renderer = m_hooked->engine()->videoRenderer();
        if (renderer && renderer->onFrame && renderer != m_wrapped) {
            m_wrapped = renderer;
            m_shown = renderer->onFrame;
            renderer->onFrame = [this, shown = m_shown](const QImage& frame) {
                if (m_active && !m_frameAt) m_frameAt = double(m_clock.nsecsElapsed()) / 1e6;
                shown(frame);
            };
        }
    }

    Router& m_router;
    bool m_active = false;
    QElapsedTimer m_clock;
    qint64 m_pushedAt = 0;
    QPointer<LiveSession> m_hooked;
    std::map<const RtcLink*, std::pair<std::shared_ptr<RtcLink>, qint64>> m_created;
    std::optional<double> m_paintedMs;
    std::optional<double> m_linkMs;
    std::optional<double> m_beforeMs;
    std::optional<double> m_afterMs;
    std::optional<double> m_frameAt;
    std::optional<double> m_frameAfterMs;
    rtc::VideoRenderer* m_wrapped = nullptr;
    std::function<void(const QImage&)> m_shown;
};

// The live's creator: a live node process, signed in as dan.
std::unique_ptr<QProcess> startCreator(const QString& server, const QString& liveId, bool& ready) {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "*.debug=false");
    p->setProcessEnvironment(env);
    p->setStandardErrorFile(QProcess::nullDevice());
    QProcess* raw = p.get();
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [raw, &ready] {
        while (raw->canReadLine()) {
            const Json r = Json::parse(raw->readLine().toStdString(), nullptr, false);
            if (r.is_object() && r.contains("nodeId")) ready = true;
        }
    });
    p->start(QStringLiteral(QUORVANE_LIVE_NODE),
             {"--creator", "--children", "4", "--camera", "blue", "--tone", "440", "--server",
              server, "--login", "dan@quorvane.test", "--password", "parola123", "--live", liveId});
    p->waitForStarted(5000);
    return p;
}

const char* verdict(double ratio, double goal) {
    return ratio <= goal ? "goal met" : "goal NOT met";
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const QStringList args = app.arguments();
    const int opens = args.size() > 1 ? std::max(1, args[1].toInt()) : 10;
    const int seconds = args.size() > 2 ? std::max(2, args[2].toInt()) : 30;

    const QStringList missing = rtc::gst::GstRtcStack::missingElements();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "GStreamer elements missing: %s\n",
                     missing.join(", ").toUtf8().constData());
        return 1;
    }

    QTemporaryDir dir;
    fake::FakePlatform platform;
    if (!platform.listen()) return 1;
    auto& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    dan.displayName = "Dan";
    auto& ana = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    const QString liveId =
        QString::fromStdString(platform.lives.addLive({}, "Seara", dan)["id"].get<std::string>());

    auto secrets = std::make_shared<MemorySecretStore>();
    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     secrets);
    test::run(config.load());
    config.setServerUrl(platform.url());
    Session session(config, Timers::system());
    session.api().setToken(platform.accounts.issueToken(ana.id));
    test::run(session.refreshMe());

    rtc::gst::GstStackOptions options;
    options.loopbackOnly = true;
    options.capture = rtc::gst::CaptureSource::test;
    options.audioSink = QStringLiteral("fakesink");
    rtc::gst::GstRtcStack stack(options);
    // As the application makes its stack: the low-latency setting is on by default.
    test::run(initLowLatency(config.lowLatency(), stack));
    AudioRecording audio{stack};
    QObject keeper;

    AppContext context;
    context.config = &config;
    context.session = &session;
    context.live = [&] {
        LivePlatform p;
        p.stack = &stack;
        p.audio = &audio;
        p.keeper = &keeper;
        return p;
    };
    auto router = std::make_unique<Router>(context);
    router->addRoute(routeRow("/home", "Bun venit"), nullptr);
    registerLiveRoutes(*router, Timers::system());
    router->resize(1000, 700);
    router->show();
    router->go("/home");

    bool creatorReady = false;
    auto creator = startCreator(platform.url(), liveId, creatorReady);
    const auto stopCreator = [&] {
        creator->kill();
        creator->waitForFinished(5000);
    };
    if (!waitFor([&] { return creatorReady; }, 30000)) {
        std::fprintf(stderr, "the creator's live node did not come up\n");
        stopCreator();
        return 1;
    }

    OpenWatch watch(*router);
    app.installEventFilter(&watch);
    const QString location = QStringLiteral("/live/") + liveId;
    // Opens the page and waits for its first painted frame.
    const auto open = [&]() -> bool {
        watch.begin();
        router->push(location);
        const bool ok = waitFor([&] { return watch.painted(); }, 60000);
        watch.end();
        return ok;
    };
    // Goes home; the page is deleted and its session finishes leaving. The
    // deletions are run outside any event loop, where every pending one may
    // run (inside a loop, one posted outside it would wait for its end).
    const auto leave = [&]() -> bool {
        router->go("/home");
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            pump(10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!watch.page() && router->findChildren<LiveScreen*>().isEmpty() &&
                keeper.children().isEmpty())
                return true;
        }
        return false;
    };

    std::printf("live open: the live page from push to its first painted frame, against its "
                "upstream link from creation to connected, %d opens (goal: ratio <= 2)\n",
                opens);
    std::fflush(stdout);
    std::vector<double> pageTimes, linkTimes;
    for (int i = 0; i < opens; ++i) {
        const bool ok = open();
        const auto page = watch.pageMs();
        const auto link = watch.linkMs();
        if (!ok || !page || !link) {
            std::printf("  open %2d: %s\n", i + 1,
                        !ok ? "no frame painted within 60 s" : "the upstream link was not seen");
        } else {
            pageTimes.push_back(*page);
            linkTimes.push_back(*link);
            std::printf("  open %2d: page %5.0f ms, link %5.0f ms (push to link %4.0f ms, "
                        "connected to first frame %4.0f ms, to its paint %4.0f ms)\n",
                        i + 1, *page, *link, watch.beforeLinkMs().value_or(-1),
                        watch.frameAfterLinkMs().value_or(-1), watch.afterLinkMs().value_or(-1));
        }
        std::fflush(stdout);
        if (!leave()) {
            std::printf("  the page's session did not finish leaving\n");
            stopCreator();
            return 1;
        }
    }
    if (pageTimes.empty()) {
        stopCreator();
        return 1;
    }
    const double pageMedian = median(pageTimes);
    const double linkMedian = median(linkTimes);
    const double openRatio = pageMedian / linkMedian;
    std::printf("open: page median %.0f ms, link median %.0f ms, ratio %.2f (goal <= 2): %s\n",
                pageMedian, linkMedian, openRatio, verdict(openRatio, 2));
    std::fflush(stdout);

    // Watching. The same chat reaches both runs, so only what shows it differs.
    int chatSeq = 0;
    QTimer chat;
    QObject::connect(&chat, &QTimer::timeout, [&] {
        ++chatSeq;
        platform.live.sendAll(Json{{"type", "chat"},
                                   {"id", chatSeq},
                                   {"userId", dan.id},
                                   {"name", "Dan"},
                                   {"role", "creator"},
                                   {"text", "Mesajul " + std::to_string(chatSeq)}});
    });
    const auto watchCpu = [&] {
        pump(3000); // past the first key frames and the first bitrate steps
        chat.start(1000);
        const double before = selfCpu();
        pump(seconds * 1000);
        const double used = selfCpu() - before;
        chat.stop();
        return used;
    };

    if (!open()) {
        std::printf("watching: the page showed no frame\n");
        stopCreator();
        return 1;
    }
    app.removeEventFilter(&watch);
    watch.page()->session()->toggleBar();
    const QSize viewSize = watch.programView()->size();
    const double pageCpu = watchCpu();
    if (!leave()) {
        std::printf("  the page's session did not finish leaving\n");
        stopCreator();
        return 1;
    }

    // The reference: a session alone, its program renderer into a bare view.
    VideoView bare;
    bare.resize(viewSize);
    bare.show();
    LiveSession::Params params;
    params.liveId = liveId;
    params.maxVideoGuests = int(platform.lives.find(liveId)->value("maxVideoGuests", 0));
    auto alone = std::make_unique<LiveSession>(
        session, params, LiveSession::Deps{stack, audio, Timers::system(), DeviceProbe::system()});
    QPointer<P2PEngine> fed;
    const auto feed = [&] {
        P2PEngine* engine = alone->engine();
        if (!engine || engine == fed) return;
        fed = engine;
        engine->programRenderer()->onFrame = [&bare](const QImage& frame) { bare.setFrame(frame); };
    };
    QObject::connect(alone.get(), &LiveSession::changed, alone.get(), feed);
    test::run(alone->start());
    double bareCpu = 0;
    const bool shown = waitFor([&] { return !bare.frame().isNull(); }, 60000);
    if (shown) bareCpu = watchCpu();
    if (fed) fed->programRenderer()->onFrame = nullptr;
    test::run(alone->leave());
    alone->dispose();
    alone.reset();

    if (!shown) {
        std::printf("watching: the bare session showed no frame\n");
    } else {
        const double cpuRatio = pageCpu / bareCpu;
        std::printf("watching %d s (program %dx%d, controls shown, a chat message a second): "
                    "page %.2f CPU s, bare session and view %.2f CPU s, ratio %.2f "
                    "(goal <= 1.3): %s\n",
                    seconds, viewSize.width(), viewSize.height(), pageCpu, bareCpu, cpuRatio,
                    verdict(cpuRatio, 1.3));
    }
    std::fflush(stdout);

    router.reset();
    stopCreator();
    return shown ? 0 : 1;
}
