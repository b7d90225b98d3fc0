// The source's audio while speakers are on the stage: its program mix (its
// microphone and every speaker) and one return feed per speaker (the program
// without that speaker), each encoded once and sent on a link, with each
// speaker's voice arriving on a link of its own. Prints the source's CPU
// time per second of audio for 0, 1, 2 and 4 speakers as a ratio to one
// Opus encode of the microphone alone, sent on one link; the goal is at most
// 1.2 x (speakers + 1). With speakers it also prints the same links without
// any mix (each speaker's voice received and played, the microphone alone
// towards the viewer), and from the two what the mixes alone cost.
//
// bench_stage_mix [seconds per run, default 10]
// The speakers and the viewer of the program run in a second process (this
// program with --far <speakers>), so the source's process holds only the
// source; the two speak SDP and candidates as JSON lines on stdin/stdout.

#include "core/json.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace quorvane;
using namespace quorvane::rtc;
using quorvane::test::run;

namespace {

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        pump(20);
    }
    return true;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<gst::GstRtcStack> makeStack() {
    gst::GstStackOptions o;
    o.capture = gst::CaptureSource::test;
    o.audioSink = QStringLiteral("fakesink");
    o.loopbackOnly = true;
    o.silenceMs = 60000;
    return std::make_unique<gst::GstRtcStack>(o);
}

QString text(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_string() ? QString::fromStdString(m[key].get<std::string>())
                                                 : QString();
}

// Peer connections of one side, named, signalled as JSON lines to the other.
struct Signalled {
    struct Peer {
        PeerPtr pc;
        bool remoteSet = false;
        QList<IceCandidate> pending;
        bool connected = false;
        QList<TrackPtr> tracks;
    };
    std::function<void(const Json&)> send;
    // Called between applying a remote offer and answering it.
    std::function<void(const QString& name, Peer&, const QString& offer)> beforeAnswer;
    std::map<QString, Peer> peers;

    Peer& add(const QString& name, PeerPtr pc) {
        Peer& p = peers[name];
        p.pc = std::move(pc);
        p.pc->onConnectionState = [&p](PeerState s) { p.connected = s == PeerState::connected; };
        p.pc->onTrack = [&p](const RemoteTrack& t) { p.tracks << t.track; };
        p.pc->onIceCandidate = [this, name](const IceCandidate& c) {
            if (!c.candidate) return;
            Json m{{"pc", name.toStdString()}, {"candidate", c.candidate->toStdString()}};
            if (c.sdpMid) m["mid"] = c.sdpMid->toStdString();
            if (c.sdpMLineIndex) m["index"] = *c.sdpMLineIndex;
            send(m);
        };
        return p;
    }
    void offer(const QString& name) {
        Peer& p = peers.at(name);
        const auto offer = run(p.pc->createOffer());
        run(p.pc->setLocalDescription(offer));
        send(Json{{"pc", name.toStdString()}, {"type", "offer"}, {"sdp", offer.sdp.toStdString()}});
    }
    void receive(const Json& m, const std::function<PeerPtr()>& make) {
        const QString name = text(m, "pc");
        if (m.contains("candidate")) {
            auto it = peers.find(name);
            if (it == peers.end()) return;
            IceCandidate c;
            c.candidate = text(m, "candidate");
            if (m.contains("mid")) c.sdpMid = text(m, "mid");
            if (m.contains("index")) c.sdpMLineIndex = m["index"].get<int>();
            if (!it->second.remoteSet)
                it->second.pending << c;
            else
                run(it->second.pc->addIceCandidate(c));
            return;
        }
        const SessionDescription d{text(m, "type"), text(m, "sdp")};
        if (d.type == "offer" && !peers.count(name)) add(name, make());
        Peer& p = peers.at(name);
        run(p.pc->setRemoteDescription(d));
        p.remoteSet = true;
        for (const auto& c : std::exchange(p.pending, {}))
            run(p.pc->addIceCandidate(c));
        if (d.type != "offer") return;
        if (beforeAnswer) beforeAnswer(name, p, d.sdp);
        const auto answer = run(p.pc->createAnswer());
        run(p.pc->setLocalDescription(answer));
        send(Json{
            {"pc", name.toStdString()}, {"type", "answer"}, {"sdp", answer.sdp.toStdString()}});
    }
};

// The speakers (each offering its microphone send-receive, as a speaker's
// stage link does) and the viewer answering the source's program.
int runFar(int speakers) {
    auto stack = makeStack();
    Signalled side;
    side.send = [](const Json& m) {
        std::printf("%s\n", m.dump().c_str());
        std::fflush(stdout);
    };
    QList<StreamPtr> mics;
    for (int i = 0; i < speakers; ++i) {
        const QString name = QStringLiteral("s%1").arg(i);
        auto& p = side.add(name, run(stack->createPeerConnection({})));
        auto mic = run(stack->getUserMedia(Json::parse(R"({"audio":true})")));
        mics << mic;
        auto voice = run(p.pc->addTransceiver(MediaKind::audio, Direction::sendRecv, {}, {}));
        run(voice->replaceTrack(mic->audioTracks().first()));
        side.offer(name);
    }
    QByteArray input;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        input.append(buffer, int(n));
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const Json m = Json::parse(input.left(end).toStdString(), nullptr, false);
            input.remove(0, end + 1);
            if (m.is_object())
                side.receive(m, [&stack] { return run(stack->createPeerConnection({})); });
        }
    });
    return QCoreApplication::exec();
}

// One run on the source's side; returns its CPU seconds per second of audio.
// speakers < 0: the reference, the microphone alone on one link. Without
// mixes: the speakers' links as they are, their voices received and played,
// but the microphone alone towards the viewer and nothing back to them.
double measure(int speakers, int seconds, bool mixes = true) {
    QProcess far;
    far.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto stack = makeStack();
    Signalled side;
    side.send = [&far](const Json& m) { far.write(QByteArray::fromStdString(m.dump()) + "\n"); };
    auto mic = run(stack->getUserMedia(Json::parse(R"({"audio":true})")));
    const TrackPtr voice = mic->audioTracks().first();
    std::map<QString, MixPtr> returns;
    side.beforeAnswer = [&](const QString& name, Signalled::Peer& p, const QString&) {
        if (!mixes) return;
        for (const auto& t : p.pc->getTransceivers()) {
            if (t->kind() != MediaKind::audio) continue;
            run(t->setDirection(Direction::sendRecv));
            auto mix = stack->createMixTrack("return-" + name);
            run(t->replaceTrack(mix));
            returns[name] = mix;
            return;
        }
    };
    auto& viewer = side.add(QStringLiteral("v"), run(stack->createPeerConnection({})));
    auto section = run(viewer.pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    MixPtr program;
    if (speakers < 0 || !mixes) {
        run(section->replaceTrack(voice));
    } else {
        program = stack->createMixTrack(QStringLiteral("program"));
        run(section->replaceTrack(program));
    }
    QByteArray input;
    QObject::connect(&far, &QProcess::readyReadStandardOutput, [&] {
        while (far.canReadLine()) {
            const Json m = Json::parse(far.readLine().toStdString(), nullptr, false);
            if (m.is_object())
                side.receive(m, [&stack] { return run(stack->createPeerConnection({})); });
        }
    });
    far.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--far"), QString::number(std::max(0, speakers))});
    far.waitForStarted(5000);
    side.offer(QStringLiteral("v"));
    const int count = std::max(0, speakers);
    const bool up = waitFor(
        [&] {
            if (!side.peers.at("v").connected) return false;
            int arrived = 0;
            for (const auto& [name, p] : side.peers)
                if (name != "v" && p.connected && !p.tracks.isEmpty()) ++arrived;
            return arrived == count;
        },
        30000);
    if (!up) {
        std::fprintf(stderr, "the links did not come up (%d speakers)\n", speakers);
        far.kill();
        far.waitForFinished(5000);
        return -1;
    }
    if (program) {
        // The program: the microphone and every speaker; each return feed
        // the same without its speaker.
        QList<TrackPtr> all{voice};
        std::map<QString, TrackPtr> heard;
        for (const auto& [name, p] : side.peers)
            if (name != "v") {
                all << p.tracks.first();
                heard[name] = p.tracks.first();
            }
        program->setInputs(all);
        for (const auto& [name, mix] : returns) {
            QList<TrackPtr> minus;
            for (const auto& t : all)
                if (t != heard[name]) minus << t;
            mix->setInputs(minus);
        }
    }
    pump(2000);
    QElapsedTimer t;
    t.start();
    const double c0 = cpuSeconds();
    pump(seconds * 1000);
    const double cpu = (cpuSeconds() - c0) / (t.elapsed() / 1000.0);
    for (auto& [name, p] : side.peers)
        run(p.pc->close());
    far.closeWriteChannel();
    if (!far.waitForFinished(5000)) far.kill();
    return cpu;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == "--far") return runFar(args[2].toInt());
    if (!gst::GstRtcStack::missingElements().isEmpty()) {
        std::fprintf(stderr, "GStreamer elements missing: %s\n",
                     qPrintable(gst::GstRtcStack::missingElements().join(", ")));
        return 3;
    }
    const int seconds = args.size() > 1 ? std::max(2, args[1].toInt()) : 10;
    const double reference = measure(-1, seconds);
    if (reference <= 0) return 1;
    std::printf("one Opus encode of the microphone alone: %.4f CPU s per s of audio (reference)\n",
                reference);
    for (int speakers : {0, 1, 2, 4}) {
        const double cpu = measure(speakers, seconds);
        if (cpu < 0) return 1;
        const double ratio = cpu / reference;
        const double goal = 1.2 * (speakers + 1);
        std::printf("%d speakers: program mix and %d return feeds: ratio %.2f (goal <= %.1f) %s\n",
                    speakers, speakers, ratio, goal, ratio <= goal ? "ok" : "over");
        if (speakers == 0) continue;
        // The same links without the mixes: what the mixes themselves add.
        const double links = measure(speakers, seconds, false);
        if (links < 0) return 1;
        const double mixesAlone = (cpu - links + reference) / reference;
        std::printf("   the same links without mixes: ratio %.2f; the mixes alone: ratio %.2f "
                    "(goal <= %.1f) %s\n",
                    links / reference, mixesAlone, goal, mixesAlone <= goal ? "ok" : "over");
    }
    return 0;
}
