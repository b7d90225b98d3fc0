/*
 * Stands in for a real stack in memory, so a test can steer and inspect it. The scripted calls log
 * a line in calls, wait at their gate if one is set, then read their failure flag, so a test can
 * still change the outcome while a call waits. What they make is kept in lists such as peers,
 * streams and mixes for lookup. Connections, tracks and mixes draw their ids from one counter, so
 * the number in an id depends on what was made before it.
 */
#include "fake_rtc_stack.h"

#include <QTimer>

namespace quorvane::rtc::fake {

namespace {
// A constraints entry asks for the kind unless it is absent or false.
bool asks(const Json& constraints, const char* kind) {
    // A null entry counts as absent, and constraints that are no object ask for nothing, since
    // find then gives end().
    auto it = constraints.find(kind);
    if (it == constraints.end() || it->is_null()) return false;
    // An object such as {"echoCancellation":true} asks as well. is_boolean has to come first,
    // because get<bool> throws on an object.
    return !(it->is_boolean() && !it->get<bool>());
}
} // namespace

FakeRtcStack::FakeRtcStack() = default;
FakeRtcStack::~FakeRtcStack() {
    // The calls left hanging end with the stack, while it is whole: deleting
    // their latches resumes them, so their frames are freed.
    volumeGate.reset();
    // A getUserMedia resumed here goes on to append to streams. That list is declared after
    // captureGate, so with the implicit member teardown it would be gone before the gate was.
    captureGate.reset();
    displayGate.reset();
    m_never.reset();
}

QCoro::Task<> FakeRtcStack::never() {
    // Nothing opens this latch; only its deletion in the destructor ends the wait, and the
    // awaiting call then runs on.
    co_await m_never->wait();
}

QCoro::Task<PeerPtr> FakeRtcStack::createPeerConnection(PeerConfig config) {
    const QString name = nextId("pc");
    record("createPeerConnection " + name);
    auto pc = std::make_shared<FakePeerConnection>(*this, name, std::move(config));
    peers.push_back(pc);
    co_return pc;
}

std::shared_ptr<FakeStream> FakeRtcStack::makeStream(const QString& id, bool audio, bool video) {
    auto stream = std::make_shared<FakeStream>(*this, id);
    if (audio)
        stream->addTrack(
            std::make_shared<FakeTrack>(*this, nextId("mic"), MediaKind::audio, "mic"));
    if (video)
        stream->addTrack(
            std::make_shared<FakeTrack>(*this, nextId("cam"), MediaKind::video, "cam"));
    streams << stream;
    return stream;
}

QCoro::Task<StreamPtr> FakeRtcStack::getUserMedia(Json constraints) {
    const bool audio = asks(constraints, "audio");
    const bool video = asks(constraints, "video");
    record(QStringLiteral("getUserMedia audio=%1 video=%2").arg(audio).arg(video));
    constraintsAsked << constraints;
    if (Latch* gate = captureGate.get()) co_await gate->wait();
    // Read after the gate, so a device can vanish while the call waits. With both devices missing,
    // the camera's error is the one thrown.
    if (video && !cameraAvailable) throw RtcError(QStringLiteral("camera lipsește"));
    if (audio && !micAvailable) throw RtcError(QStringLiteral("microfonul lipsește"));
    // The stream's id is drawn before those of its tracks: on a fresh stack, asking for both kinds
    // gives capture1, mic2 and cam3.
    co_return makeStream(nextId("capture"), audio, video);
}

QCoro::Task<StreamPtr> FakeRtcStack::createLocalStream(QString label) {
    record("createLocalStream " + label);
    // Failing wins over hanging when both are set.
    if (localStreamFails) throw RtcError(QStringLiteral("fluxul local nu se face"));
    if (hangLocalStream) co_await never();
    auto stream = std::make_shared<FakeStream>(*this, label);
    streams << stream;
    co_return stream;
}

RendererPtr FakeRtcStack::createRenderer() {
    const int n = ++m_renderers;
    record(QStringLiteral("createRenderer %1").arg(n));
    return std::make_unique<FakeRenderer>(*this, n);
}

QCoro::Task<> FakeRtcStack::setPlayoutVolume(TrackPtr track, double volume) {
    record(QStringLiteral("setPlayoutVolume %1 %2").arg(track ? track->id() : "-").arg(volume));
    // Not a share of the gate: the stack's going away must free it, ending the wait.
    if (Latch* gate = volumeGate.get()) co_await gate->wait();
    if (volumeFails) throw RtcError(QStringLiteral("volum indisponibil"));
}

QCoro::Task<> FakeRtcStack::setRelayAudioMode(bool enabled) {
    record(QStringLiteral("setRelayAudioMode %1").arg(enabled ? "true" : "false"));
    // A throw in a coroutine is kept in its task, so the caller meets these errors when it awaits
    // the result, not at the call itself.
    switch (relayAnswer) {
    case RelayAnswer::accept:
        co_return;
    case RelayAnswer::missingMethod:
        throw RtcMissingMethod(QStringLiteral("setRelayAudioMode"));
    case RelayAnswer::platformFailure:
        throw RtcPlatformError(QStringLiteral("nu se poate"));
    case RelayAnswer::otherFailure:
        throw RtcError(QStringLiteral("eroare neașteptată"));
    }
}

QCoro::Task<Json> FakeRtcStack::createRelayAudioTrack() {
    record("createRelayAudioTrack");
    if (relayTrackFails) throw RtcError(QStringLiteral("pista de releu lipsește"));
    // The relay track is a mix the engine feeds, as on the real stack.
    auto mix = std::make_shared<FakeMixTrack>(*this, nextId("relay"), "relay-audio");
    mixes << mix;
    Json reply = Json::object();
    // The reply carries just the id; passing it to localAudioTrack gives back this same mix, which
    // is why the mix has to be in mixes.
    reply["trackId"] = ss(mix->id());
    co_return reply;
}

TrackPtr FakeRtcStack::localAudioTrack(const QString& id, const QString& label) {
    for (const auto& mix : mixes)
        if (mix->id() == id) return mix;
    // An id that is no mix's gets a new track on each call, which the stack does not keep.
    return std::make_shared<FakeTrack>(*this, id, MediaKind::audio, label);
}

MixPtr FakeRtcStack::createMixTrack(const QString& label) {
    auto mix = std::make_shared<FakeMixTrack>(*this, nextId("mix"), label);
    record(QStringLiteral("createMixTrack %1 %2").arg(label, mix->id()));
    mixes << mix;
    return mix;
}

QCoro::Task<> FakeRtcStack::initialize(Json options) {
    record("initialize " + qs(options.dump()));
    co_return;
}

QCoro::Task<QList<DesktopSource>> FakeRtcStack::desktopSources(QList<DesktopKind> kinds,
                                                               QSize thumbnailSize) {
    QStringList names;
    for (auto k : kinds)
        names << (k == DesktopKind::screen ? "screen" : "window");
    record(QStringLiteral("desktopSources %1 %2x%3")
               .arg(names.join(','))
               .arg(thumbnailSize.width())
               .arg(thumbnailSize.height()));
    if (desktopListFails) throw RtcError(QStringLiteral("sursele nu se pot lista"));
    QList<DesktopSource> out;
    // The result follows the order of desktop, not that of kinds. Thumbnails are fitted on a copy,
    // so the scripted source keeps its full image: 640x360 asked at 160x160 comes out as 160x90.
    for (const auto& source : desktop)
        if (kinds.contains(source.kind)) {
            DesktopSource fitted = source;
            if (!fitted.thumbnail.isNull())
                fitted.thumbnail = fitted.thumbnail.scaled(thumbnailSize, Qt::KeepAspectRatio);
            out << fitted;
        }
    co_return out;
}

QCoro::Task<StreamPtr> FakeRtcStack::getDisplayMedia(Json constraints) {
    QString id;
    double rate = 0;
    if (constraints.is_object() && constraints.contains("video") &&
        constraints["video"].is_object()) {
        // Each level is checked for presence and type before it is read, because operator[] on a
        // const Json needs the key to exist. Constraints without these entries leave id empty and
        // rate 0.
        const Json& video = constraints["video"];
        if (video.contains("deviceId") && video["deviceId"].is_object() &&
            video["deviceId"].contains("exact") && video["deviceId"]["exact"].is_string())
            id = qs(video["deviceId"]["exact"].get<std::string>());
        if (video.contains("mandatory") && video["mandatory"].is_object() &&
            video["mandatory"].contains("frameRate") && video["mandatory"]["frameRate"].is_number())
            rate = video["mandatory"]["frameRate"].get<double>();
    }
    record(QStringLiteral("getDisplayMedia %1 %2").arg(id).arg(rate));
    displayConstraintsAsked << constraints;
    if (Latch* gate = displayGate.get()) co_await gate->wait();
    if (displayFails) throw RtcError(QStringLiteral("ecranul nu se poate captura"));
    // Looked up after the gate, so a source added or an own window given during the wait still
    // counts.
    bool known = id == QLatin1String(kOwnWindowSource) && ownWindow;
    for (const auto& source : desktop)
        known = known || source.id == id;
    if (!known) throw RtcError(QStringLiteral("sursa %1 nu există").arg(id));
    auto track =
        std::make_shared<FakeTrack>(*this, nextId("screen"), MediaKind::video, "screen:" + id);
    // The entry holds the track weakly and stays in the list when the track is gone; endSource
    // then finds nothing to lock.
    displayTracks.append({id, track});
    auto stream = std::make_shared<FakeStream>(*this, nextId("display"));
    stream->addTrack(track);
    streams << stream;
    co_return stream;
}

void FakeRtcStack::setOwnWindow(std::function<QImage()> render) {
    // Logged before the move, which leaves render in an unspecified state.
    record(QStringLiteral("setOwnWindow %1").arg(render ? "set" : "none"));
    ownWindow = std::move(render);
}

void FakeRtcStack::endSource(const QString& sourceId) {
    for (const auto& [id, weak] : displayTracks) {
        if (id != sourceId) continue;
        // The guard as context drops the pending call if the stack goes first. The lambda takes
        // its own weak pointer, so it relies neither on the list nor on the track still being
        // there.
        QTimer::singleShot(0, guard(), [weak = weak] {
            auto track = weak.lock();
            if (!track || track->ended) return;
            // Set before the callback, so of two endSource calls queued for one track only the
            // first reports.
            track->ended = true;
            if (track->onEnded) track->onEnded();
        });
    }
}

// A plain text prefix: "createPeerConnection pc1" also matches the line for pc12.
QStringList FakeRtcStack::callsStartingWith(const QString& prefix) const {
    QStringList out;
    for (const auto& c : calls)
        if (c.startsWith(prefix)) out << c;
    return out;
}

std::shared_ptr<FakeMixTrack> FakeRtcStack::mixNamed(const QString& label) const {
    for (auto it = mixes.rbegin(); it != mixes.rend(); ++it)
        if ((*it)->label() == label) return *it;
    return nullptr;
}

std::shared_ptr<FakePeerConnection> FakeRtcStack::peerNamed(const QString& name) const {
    for (const auto& p : peers)
        if (p->name() == name) return p;
    return nullptr;
}

} // namespace quorvane::rtc::fake
