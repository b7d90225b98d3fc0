/*
 * Links two peer connections inside one test process and negotiates them without a server. wire()
 * passes each side's ICE candidates straight to the other, while offer() and answer() carry the
 * descriptions across. A candidate that comes before the far side has its remote description waits
 * there until flush() adds it. Connection states and tracks are recorded on the way, for
 * waitConnected() and the tests to look at.
 */
#include "gst_test_peers.h"

#include "manual_timers.h"
#include "run_task.h"

#include <QTimer>

namespace quorvane::rtc::gst::test {

std::unique_ptr<GstRtcStack> loopbackStack(int silenceMs, bool stampTime) {
    GstStackOptions o;
    o.capture = CaptureSource::test;
    o.audioSink = QStringLiteral("fakesink");
    o.loopbackOnly = true;
    o.silenceMs = silenceMs;
    o.stampTestPattern = stampTime;
    return std::make_unique<GstRtcStack>(o);
}

QString missingElementsText() {
    const QStringList missing = GstRtcStack::missingElements();
    if (missing.isEmpty()) return {};
    return QStringLiteral("GStreamer elements missing: %1 (scripts/install-deps.sh installs them)")
        .arg(missing.join(", "));
}

namespace {

// The callbacks are held by the side's own connection, so they capture weak pointers: a shared one
// would make the side keep itself alive.
void wire(const std::shared_ptr<Side>& self, const std::weak_ptr<Side>& other) {
    std::weak_ptr<Side> me = self;
    self->pc->onConnectionState = [me](PeerState s) {
        if (auto side = me.lock()) side->states << s;
    };
    self->pc->onTrack = [me](const RemoteTrack& t) {
        if (auto side = me.lock()) side->tracks << t;
    };
    self->pc->onIceCandidate = [me, other](const IceCandidate& c) {
        auto side = me.lock();
        auto far = other.lock();
        if (!side || !far) return;
        side->candidates << c;
        // An entry without a candidate is recorded but goes no further.
        if (!c.candidate) return;
        if (!far->remoteSet) {
            far->pending << c;
            return;
        }
        auto task = far->pc->addIceCandidate(c);
        (void)task;
    };
}

QCoro::Task<> flush(std::shared_ptr<Side> side) {
    // Set before the first wait: a candidate that comes during the loop is then added directly,
    // not put in a list that was already copied.
    side->remoteSet = true;
    const auto pending = side->pending;
    side->pending.clear();
    for (const auto& c : pending)
        co_await side->pc->addIceCandidate(c);
}

} // namespace

Link::Link(GstRtcStack& offerStack, GstRtcStack& answerStack) {
    offerer->pc = quorvane::test::run(offerStack.createPeerConnection({}));
    answerer->pc = quorvane::test::run(answerStack.createPeerConnection({}));
    wire(offerer, answerer);
    wire(answerer, offerer);
}

void Link::negotiate() {
    offer();
    answer();
}

void Link::offer() {
    using quorvane::test::run;
    auto description = run(offerer->pc->createOffer());
    // Rewritten before either side sees it, so both descriptions hold the same text.
    if (rewriteOffer) description.sdp = rewriteOffer(description.sdp);
    run(offerer->pc->setLocalDescription(description));
    run(answerer->pc->setRemoteDescription(description));
    run(flush(answerer));
}

void Link::answer() {
    using quorvane::test::run;
    const auto description = run(answerer->pc->createAnswer());
    sentAnswer = description;
    run(answerer->pc->setLocalDescription(description));
    run(offerer->pc->setRemoteDescription(description));
    run(flush(offerer));
}

bool Link::waitConnected(int realMs) {
    return quorvane::test::waitUntil(
        [this] { return offerer->connected() && answerer->connected(); }, realMs);
}

std::optional<StatsReport> firstReport(const QList<StatsReport>& reports, const QString& type,
                                       const std::function<bool(const StatsReport&)>& match) {
    for (const auto& r : reports)
        if (r.type == type && (!match || match(r))) return r;
    return std::nullopt;
}

// Gives 0.0 for a missing or non-numeric value too, so a zero alone does not prove that the value
// was reported.
double number(const StatsReport& report, const char* name) {
    const auto it = report.values.find(name);
    return it != report.values.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace quorvane::rtc::gst::test
