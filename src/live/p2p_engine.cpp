/*
 * Runs one node of a media tree: server messages create and negotiate peer links, tracks from the
 * parent become the node's program, and that program is copied to the child links. A new parent
 * link waits as pending until it connects; promote then makes it the upstream, adoptUpstream
 * refreshes renderers and playout, and forwardAll passes the tracks down. Timers started by init
 * drive the statistics and the stall watchdog. Coroutines share the engine's members and may
 * outlive it, so they hold a QPointer and check it after a suspension before touching those
 * members again.
 */
#include "p2p_engine.h"

#include "capped_step.h"
#include "engine_stats.h"
#include "link_negotiation.h"
#include "stack_limit.h"

#include <QDebug>
#include <QPointer>
#include <QTime>

namespace quorvane {

namespace {

// Slot counts beyond any stage the server runs; each video slot costs a
// transceiver on every child link.
constexpr int kMaxSlots = 16;

// Tells onAssign whether the new parent replaces a lost one. If so, a failover is counted and the
// heal clock starts unless it already runs; a via such as "join" does neither.
bool isFailoverVia(const QString& via) {
    static const QStringList kinds{"grandparent", "greatGrandparent", "lateral",
                                   "server",      "promotion",        "sibling"};
    return kinds.contains(via);
}

// A null track gives a null QString, which compares equal to an empty remembered id. That lets the
// callers compare "no track" with what a sender or renderer last got without a separate null case.
QString trackId(const rtc::TrackPtr& track) {
    return track ? track->id() : QString();
}

} // namespace

// Returns the corrected config and describes each correction in clamped: 0 audio slots become 1
// with the line "audioSlots 0 -> 1", and 40 video slots become 16. It cannot log by itself,
// because log reads the very config this call is still producing.
P2PEngine::Config P2PEngine::bounded(Config config, QStringList& clamped) {
    // Audio slot 0 is the source's own, so there is always one; guest video may be none.
    const int audio = std::clamp(config.audioSlots, 1, kMaxSlots);
    const int video = std::clamp(config.videoSlots, 0, kMaxSlots);
    if (audio != config.audioSlots)
        clamped << QStringLiteral("audioSlots %1 -> %2").arg(config.audioSlots).arg(audio);
    if (video != config.videoSlots)
        clamped << QStringLiteral("videoSlots %1 -> %2").arg(config.videoSlots).arg(video);
    config.audioSlots = audio;
    config.videoSlots = video;
    if (!config.iceServers.is_array()) config.iceServers = Json::array();
    return config;
}

// The initializers depend on member order: bounded writes into m_clampedSlots while m_config is
// being built, and m_playout reads m_config. So m_clampedSlots must be declared before m_config,
// and m_config before m_playout. The watchdog starts from the present time, so silence is not
// measured from zero.
P2PEngine::P2PEngine(Config config, rtc::RtcStack& stack, AudioRecording& audio, Timers& timers,
                     QObject* parent)
    : QObject(parent), m_config(bounded(std::move(config), m_clampedSlots)), m_stack(stack),
      m_audio(audio), m_timers(timers), m_playout(stack, m_config.audioSlots, m_config.isSource),
      m_videoRenderer(stack.createRenderer()), m_screenRenderer(stack.createRenderer()),
      m_watchdog(timers.nowMs()) {
    // The exchange empties the member while its lines are logged, so the list does not stay around
    // after construction.
    for (const auto& line : std::exchange(m_clampedSlots, {}))
        log(QStringLiteral("locuri limitate: ") + line);
}

P2PEngine::~P2PEngine() = default;

// The check is on m_closed, not m_closing, so screens still hear of changes while shutdown is
// under way.
void P2PEngine::notify() {
    if (!m_closed) emit changed();
}

bool P2PEngine::timersRunning() const {
    return (m_statsTimer && m_statsTimer->active()) ||
           (m_watchdogTimer && m_watchdogTimer->active());
}

// Prepares the two renderers one after the other, then starts the periodic work. The local copies
// keep each renderer alive during its init even if shutdown drops the members meanwhile. If an
// init throws, the exception leaves here and neither timer is started.
QCoro::Task<> P2PEngine::init() {
    QPointer<P2PEngine> self(this);
    auto video = m_videoRenderer;
    auto screen = m_screenRenderer;
    auto initVideo = limited(QStringLiteral("imaginea"), [video] { return video->init(); });
    co_await std::move(initVideo);
    if (!self) co_return;
    auto initScreen = limited(QStringLiteral("ecranul"), [screen] { return screen->init(); });
    co_await std::move(initScreen);
    if (!self) co_return;
    m_renderersReady = true;
    // Shutdown may have run during the waits and already reset the timers; starting them now would
    // leave ticks running on a closing engine.
    if (m_closing) co_return;
    m_statsTimer = m_timers.every(kStatsMs, [this] { statsTick(); });
    m_watchdogTimer = m_timers.every(kWatchdogMs, [this] { watchdogTick(); });
}

// A tick can come while the previous pass still waits for the stack; collectStats then returns at
// once through its m_collecting flag.
void P2PEngine::statsTick() {
    background([this] { return collectStats(); }, QStringLiteral("statisticile"));
}

void P2PEngine::watchdogTick() {
    background([this] { return watchUpstream(); }, QStringLiteral("paza fluxului"));
}

// Starts work nobody awaits and gives its errors one place to go. When a link is passed, an error
// also counts as the failure of that link; without one it is only logged. The link is held weakly
// here, so the error handler does not prolong its life, and errors that arrive during closing are
// dropped.
void P2PEngine::background(std::function<QCoro::Task<>()> make, const QString& what,
                           const std::shared_ptr<RtcLink>& link) {
    QPointer<P2PEngine> self(this);
    std::weak_ptr<RtcLink> weak = link;
    m_tasks.start(std::move(make), [self, what, weak](const QString& error) {
        if (!self || self->m_closing) return;
        self->log(QStringLiteral("%1 a esuat: %2").arg(what, error));
        if (const auto l = weak.lock()) self->linkFailed(l);
    });
}

// Chooses the reaction by the link's role. The standby is recognised by being the registered one,
// not by its flag, because onStandbyUse takes it out of that place before promoting it. Stage
// links are only reported as failed here and are not closed.
void P2PEngine::linkFailed(const std::shared_ptr<RtcLink>& link) {
    if (link->closed) return;
    switch (link->kind) {
    case LinkKind::upstream:
        if (link == m_links.standby)
            standbyLost(link);
        else
            upstreamLost(link, QStringLiteral("linkFailed"));
        break;
    case LinkKind::downstream:
        dropChild(link);
        break;
    case LinkKind::stageUp:
    case LinkKind::stageDown:
        send(treemsg::linkState(link->linkId, QStringLiteral("failed"), QStringLiteral("stage")));
        break;
    }
}

// The link leaves the registry before it is closed, so a forwardAll that starts during the close
// no longer sends tracks to it.
void P2PEngine::dropChild(const std::shared_ptr<RtcLink>& link) {
    // The child reports its side with its own reattach.
    m_links.dropChild(link);
    closeInBackground(link);
    notify();
}

// The closure owns the link, so it stays alive until its close has finished even when the registry
// has let go of it.
void P2PEngine::closeInBackground(const std::shared_ptr<RtcLink>& link) {
    background([this, link] { return link->close(m_timers); },
               QStringLiteral("inchiderea legaturii"));
}

// Moves ownership of the links to the caller, who must close them. The stage maps are emptied in
// the same step, so no track of a link that is going away is taken into the program later.
std::vector<std::shared_ptr<RtcLink>> P2PEngine::takeAllLinks() {
    auto links = m_links.takeAll();
    m_stageAudio.clear();
    m_stageVideo.clear();
    m_stageScreens.clear();
    return links;
}

// The registry is emptied before the first wait, so a signal that arrives during the closing finds
// no link and is ignored.
QCoro::Task<> P2PEngine::resetLinks() {
    QPointer<P2PEngine> self(this);
    const auto links = takeAllLinks();
    std::vector<QCoro::Task<>> closings;
    closings.reserve(links.size());
    // QCoro tasks begin to run when they are created, so the closes proceed side by side and the
    // loop below waits about as long as the slowest, not for their sum. Awaiting inside this loop
    // would make them run in turn.
    for (const auto& l : links)
        closings.push_back(l->close(m_timers));
    for (auto& c : closings)
        co_await std::move(c);
    if (!self) co_return;
    co_await m_playout.setReturnFeed(nullptr);
    if (!self) co_return;
    // The source keeps its status, since its media comes from its own devices or stream and not
    // from a link.
    if (!m_config.isSource) moveStatus(NodeEvent::linksReset);
    notify();
}

// Closes in dependency order: links, background work, capture streams, sound, then renderers. A
// second call returns at once, even while the first is still running, so its return does not mean
// that closing has ended. The same holds after dispose, which also sets m_closing.
QCoro::Task<> P2PEngine::shutdown() {
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    // Closing from here on: no link, timer or background task starts any more.
    m_closing = true;
    m_tasks.close();
    m_statsTimer.reset();
    m_watchdogTimer.reset();

    // m_step names the step being run; if a wait does not end, it still shows where the shutdown
    // stands.
    m_step = QStringLiteral("inchidere: legaturile");
    co_await resetLinks();
    if (!self) co_return;
    // Must come after resetLinks: linksReset moves a node from any status to connecting, so an
    // earlier ended would be overwritten.
    moveStatus(NodeEvent::shutDown);
    if (m_tasks.running() > 0) {
        // Work begun before shutdown goes on for a while; none starts from now on.
        m_step = QStringLiteral("inchidere: lucrul in fundal");
        co_await m_tasks.drain(m_timers, kCleanupLimitMs);
        if (!self) co_return;
    }
    m_tasks.close();

    m_step = QStringLiteral("inchidere: camera si microfonul");
    // No braced lists in coroutines: g++ 12 destroys their elements twice.
    std::vector<rtc::StreamPtr> streams;
    // The vector takes its own references, so the streams live through the waits below even if a
    // member changes meanwhile.
    if (m_sourceStream) streams.push_back(m_sourceStream);
    if (m_stageStream) streams.push_back(m_stageStream);
    if (m_ownScreenStream) streams.push_back(m_ownScreenStream);
    for (const rtc::StreamPtr& stream : streams) {
        if (!stream) continue;
        const auto tracks = stream->audioTracks() + stream->videoTracks();
        // Tracks are stopped one by one before their stream is disposed of, so the capture ends
        // while the stream still exists.
        for (const auto& t : tracks) {
            auto stopping = cappedStep(m_timers, [t]() { return t->stop(); });
            co_await std::move(stopping);
            if (!self) co_return;
        }
        auto disposing = cappedStep(m_timers, [stream]() { return stream->dispose(); });
        co_await std::move(disposing);
        if (!self) co_return;
    }
    m_sourceStream.reset();
    m_stageStream.reset();
    m_ownScreenStream.reset();
    m_ownCameraTrack.reset();

    m_step = QStringLiteral("inchidere: sunetul");
    m_playout.dispose();
    m_mixer.dispose();

    m_step = QStringLiteral("inchidere: imaginile");
    // The renderers move into a local list and the members are cleared before the first wait. Code
    // resuming in between, such as updateVideoRenderer, then finds no main renderer instead of one
    // that is being disposed of.
    std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers;
    if (m_screenRenderer) renderers.push_back(m_screenRenderer);
    for (const auto& r : m_guestRenderers)
        renderers.push_back(r);
    if (m_videoRenderer) renderers.push_back(m_videoRenderer);
    m_screenRenderer.reset();
    m_videoRenderer.reset();
    m_guestRenderers.clear();
    m_guestRendererTracks.clear();
    for (const auto& r : renderers) {
        // The closure keeps the renderer alive for as long as its disposal runs.
        auto disposing = cappedStep(m_timers, [r]() -> QCoro::Task<> {
            // The stream is detached first, so the renderer no longer refers to media when it is
            // torn down.
            r->setStream(nullptr);
            co_await r->dispose();
        });
        co_await std::move(disposing);
        if (!self) co_return;
    }

    m_step = QStringLiteral("inchis");
    // Set last because it silences notify; the step name just above therefore changes without a
    // signal of its own.
    m_closed = true;
}

// The immediate end, without waiting: it stops the timers and cuts off the receivers of changed,
// but closes no link or stream. As it sets m_closing, a later shutdown does nothing, so a caller
// who wants both must run shutdown first.
void P2PEngine::dispose() {
    m_closing = true;
    m_closed = true;
    m_statsTimer.reset();
    m_watchdogTimer.reset();
    QObject::disconnect(this, &P2PEngine::changed, nullptr, nullptr);
}

// Sets a status directly, past the transition table, as for the ones the server dictates. The
// reason is replaced as well, so leaving it empty clears the earlier one.
void P2PEngine::setStatus(NodeStatus status, std::optional<QString> reason) {
    m_status = status;
    m_reason = std::move(reason);
    notify();
}

// Applies the transition table and leaves notifying to the caller. True means that a row matched,
// not that the value differs: promoted on a live node returns true. The reason text is left as it
// was.
bool P2PEngine::moveStatus(NodeEvent event) {
    const auto next = nextStatus(m_status, event);
    if (next) m_status = *next;
    return next.has_value();
}

// Asks for a new parent while the present link keeps working until a replacement connects. The
// request names the upstream, or the pending link if there is no upstream, or no link at all.
// Unlike upstreamLost, it restarts the heal clock even when that is already running.
void P2PEngine::forceReattach() {
    const auto link = m_links.upstream ? m_links.upstream : m_links.pending;
    send(treemsg::reattach(link ? std::optional<QString>(link->linkId) : std::nullopt,
                           QStringLiteral("manual")));
    moveStatus(NodeEvent::manualReattach);
    m_failoverSince = m_timers.nowMs();
    log(QStringLiteral("reatasare manuala"));
    notify();
}

// Keeps the newest line first and drops the oldest beyond kLogLines, and also sends each line
// through m_config.send. The constructor logs too, so that callback can be called before
// construction has finished.
void P2PEngine::log(const QString& line) {
    m_logLines.prepend(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + ' ' + line);
    while (m_logLines.size() > kLogLines)
        m_logLines.removeLast();
    qDebug().noquote() << "[p2p " + m_config.nodeId + "] " + line;
    send(treemsg::clog(line));
}

// An unset callback is skipped and an exception is swallowed, so callers can send in the middle of
// a state change without being interrupted. They also get no sign that a message was lost.
void P2PEngine::send(const Json& message) {
    try {
        if (m_config.send) m_config.send(message);
    } catch (...) {
        // Sending is fire and forget.
    }
}

// Reports at most once: the flag is set before sending, so further failures on other children do
// not repeat the message. The source has no parent to blame and reports nothing.
void P2PEngine::sendRelayFailed(const QString& reason) {
    if (m_config.isSource || m_relayFailureSent) return;
    m_relayFailureSent = true;
    send(treemsg::relayFailed(reason));
}

std::shared_ptr<RtcLink> P2PEngine::linkById(const QString& linkId) const {
    return m_links.find(linkId);
}

void P2PEngine::adoptLink(std::shared_ptr<RtcLink> link) {
    m_links.adopt(std::move(link));
}

// Links and their events.

rtc::PeerConfig P2PEngine::pcConfig() const {
    return negotiation::peerConfig(m_config.iceServers);
}

// Connects a link's events to the engine. Callers do this before an offer is made or applied on
// the link, so that early state changes and tracks are not missed.
void P2PEngine::wire(const std::shared_ptr<RtcLink>& link) {
    negotiation::LinkHandlers handlers;
    handlers.send = [this](const Json& m) { send(m); };
    handlers.state = [this](const std::shared_ptr<RtcLink>& l, rtc::PeerState state) {
        onLinkState(l, state);
    };
    handlers.track = [this](const std::shared_ptr<RtcLink>& l, const rtc::RemoteTrack& remote) {
        onLinkTrack(l, remote);
    };
    negotiation::wire(link, this, std::move(handlers));
}

void P2PEngine::sendSdp(const RtcLink& link, const rtc::SessionDescription& sdp) {
    send(treemsg::signalDescription(link.to, link.linkId, sdp));
}

// Events of a closed link are ignored, otherwise closing one on purpose could look like a loss and
// ask for a new parent. The state is stored first because the grace timer and onStandbyUse read it
// later.
void P2PEngine::onLinkState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state) {
    if (link->closed) return;
    link->state = state;
    switch (link->kind) {
    case LinkKind::upstream:
        if (link == m_links.standby)
            standbyState(link, state);
        else
            parentState(link, state);
        break;
    case LinkKind::downstream:
        // A child that is merely disconnected is kept, as the connection may recover; only a final
        // failure removes it.
        if (state == rtc::PeerState::failed) dropChild(link);
        break;
    case LinkKind::stageUp:
    case LinkKind::stageDown:
        if (state == rtc::PeerState::connected) {
            send(treemsg::linkState(link->linkId, QStringLiteral("connected"),
                                    QStringLiteral("stage")));
        } else if (state == rtc::PeerState::failed) {
            send(treemsg::linkState(link->linkId, QStringLiteral("failed"),
                                    QStringLiteral("stage")));
            log(QStringLiteral("legatura de scena a picat"));
        }
        break;
    }
}

// Gives a disconnected link time to recover before it counts as lost. The timer holds engine and
// link weakly and checks the state again when it fires, so a link that closed or recovered is left
// alone. Another disconnect replaces the timer and starts the wait anew.
void P2PEngine::startGrace(const std::shared_ptr<RtcLink>& link, bool standby) {
    QPointer<P2PEngine> self(this);
    std::weak_ptr<RtcLink> weak = link;
    link->graceTimer = m_timers.once(disconnectGraceMs, [self, weak, standby] {
        const auto l = weak.lock();
        if (!self || !l || l->closed || l->state != rtc::PeerState::disconnected) return;
        if (standby)
            self->standbyLost(l);
        else
            self->upstreamLost(l, QStringLiteral("parentLost"));
    });
}

// Handles both the pending link and the upstream. A failure is acted on at once, while a
// disconnect only starts the grace period because the connection can come back without help.
void P2PEngine::parentState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state) {
    switch (state) {
    case rtc::PeerState::connected:
        link->graceTimer.reset();
        if (link == m_links.pending) {
            // The link is passed along so that an error during promotion is treated as the loss of
            // this parent and leads to a reattach request.
            background([this, link] { return promote(link); },
                       QStringLiteral("promovarea legaturii"), link);
        } else if (link == m_links.upstream && moveStatus(NodeEvent::upstreamConnected)) {
            // An upstream that was already live makes moveStatus return false, so a repeated
            // connected event causes no signal.
            notify();
        }
        break;
    case rtc::PeerState::failed:
        upstreamLost(link, QStringLiteral("linkFailed"));
        break;
    case rtc::PeerState::disconnected:
        startGrace(link, false);
        break;
    default:
        break;
    }
}

// Asks for another parent and records the start of the failover. Links that are neither upstream
// nor pending are ignored, such as a replaced one whose timer fires late. The start time is kept
// across repeated losses: lost at 1000, again at 4000 and promoted at 6000 gives a heal time of
// 5000 ms.
void P2PEngine::upstreamLost(const std::shared_ptr<RtcLink>& link, const QString& reason) {
    if (link->closed || (link != m_links.upstream && link != m_links.pending)) return;
    // The link stays: it may still deliver until the server's replacement connects.
    moveStatus(NodeEvent::parentLost);
    if (!m_failoverSince) m_failoverSince = m_timers.nowMs();
    log(QStringLiteral("parinte pierdut (%1) -> cerere reatasare").arg(reason));
    send(treemsg::reattach(link->linkId, reason));
    notify();
}

// Sorts an arriving track into its place on the link by mid, using the maps filled from the offer.
// Stage links go their own way, and tracks on child links are ignored because media is not taken
// from there.
void P2PEngine::onLinkTrack(const std::shared_ptr<RtcLink>& link, const rtc::RemoteTrack& remote) {
    if (link->closed || !remote.track) return;
    if (link->kind == LinkKind::stageDown || link->kind == LinkKind::stageUp) {
        onStageTrack(link, remote);
        return;
    }
    if (link->kind != LinkKind::upstream) return;
    const auto& mid = remote.mid;
    // Without a mid, arrival order decides: the first video is the main one, and the next become
    // guests 1, 2 and so on. A video whose mid is in neither map replaces the main video.
    if (remote.track->kind() == rtc::MediaKind::video) {
        if (mid && !link->screenMid.isEmpty() && *mid == link->screenMid)
            link->screenTrack = remote.track;
        else if (mid && link->guestMids.contains(*mid))
            link->guestTracks[link->guestMids.value(*mid)] = remote.track;
        else if (!mid && link->videoTrack)
            link->guestTracks[int(link->guestTracks.size()) + 1] = remote.track;
        else
            link->videoTrack = remote.track;
    } else {
        // An audio track with no known mid takes the number of tracks already stored: the first
        // goes to slot 0, the next to slot 1.
        const int slot = mid && link->audioMids.contains(*mid) ? link->audioMids.value(*mid)
                                                               : int(link->audioTracks.size());
        link->audioTracks[slot] = remote.track;
    }
    // A pending or standby link only records; promotion adopts.
    if (link == m_links.upstream)
        background([this] { return adoptUpstream(); }, QStringLiteral("preluarea pistelor"), link);
}

// Negotiation.

QCoro::Task<> P2PEngine::onSignal(Json message) {
    // Carries out one negotiation step for the link named in the message. An offer is applied and
    // answered, an answer is only applied, and a candidate in the same message comes after either.
    // The step name is updated along the way, so a call that hangs or fails can be located.
    const auto s = SignalMsg::fromJson(message);
    // A signal for an unknown or closed link is ignored whole.
    const auto link = s.linkId ? linkById(*s.linkId) : nullptr;
    if (!link || link->closed) co_return;
    QPointer<P2PEngine> self(this);
    const QString kind = QStringLiteral("semnal ") + linkKindName(link->kind) + ": ";
    const auto pc = link->pc;
    if (s.sdp && s.sdp->type == "offer") {
        // The section maps must be ready before the offer is applied, because applying it can
        // already deliver tracks, and onLinkTrack sorts them by these maps.
        if (link->kind == LinkKind::upstream)
            negotiation::mapOfferSections(*link, s.sdp->sdp, m_config.videoSlots);
        else if (link->kind == LinkKind::stageDown)
            negotiation::mapStageMids(*link, s.sdp->sdp);
        m_step = kind + "setRemoteDescription(offer)";
        auto applying = limited(QStringLiteral("setRemoteDescription"),
                                [pc, sdp = *s.sdp] { return pc->setRemoteDescription(sdp); });
        co_await std::move(applying);
        if (!self) co_return;
        // WebRTC refuses candidates until a remote description is set. From here on new ones go
        // straight in, and those queued before are flushed below.
        link->remoteSet = true;
        if (link->kind == LinkKind::stageDown) {
            co_await answerReturnFeed(link, s.sdp->sdp);
            if (!self) co_return;
        }
        // Done before createAnswer, since the answer carries the direction of each section; a
        // change afterwards would need another negotiation.
        if (link->kind == LinkKind::upstream && voiceTree) {
            co_await voiceUpLine(link);
            if (!self) co_return;
        }
        m_step = kind + "candidatii de dinainte";
        flushCandidates(link);
        m_step = kind + "createAnswer";
        auto answering = limited<rtc::SessionDescription>(QStringLiteral("createAnswer"),
                                                          [pc] { return pc->createAnswer(); });
        const auto answer = co_await std::move(answering);
        if (!self) co_return;
        m_step = kind + "setLocalDescription(answer)";
        auto setting = limited(QStringLiteral("setLocalDescription"),
                               [pc, answer] { return pc->setLocalDescription(answer); });
        co_await std::move(setting);
        if (!self) co_return;
        m_step = kind + "gata";
        // The link may have been closed during the waits above; its answer would then concern a
        // link that no longer counts.
        if (!link->closed) sendSdp(*link, answer);
    } else if (s.sdp && s.sdp->type == "answer") {
        m_step = kind + "setRemoteDescription(answer)";
        auto applying = limited(QStringLiteral("setRemoteDescription"),
                                [pc, sdp = *s.sdp] { return pc->setRemoteDescription(sdp); });
        co_await std::move(applying);
        if (!self) co_return;
        // This is the offering side: its own description is already set, so the answer completes
        // the exchange and queued candidates can go in.
        link->remoteSet = true;
        m_step = kind + "candidatii de dinainte";
        flushCandidates(link);
        m_step = kind + "gata";
    }
    if (!s.candidate) co_return;
    const rtc::IceCandidate candidate = *s.candidate;
    // Remembered even if the candidate is later refused; collectRoutes uses the set to tell which
    // connections run over a guessed address.
    if (auto guessed = negotiation::guessedAddress(candidate))
        link->guessedAddresses.insert(*guessed);
    // Before the remote description is set, the candidate waits in the link's queue for
    // flushCandidates.
    if (link->remoteSet)
        co_await addCandidate(link, candidate);
    else
        link->pendingCandidates << candidate;
}

// Each candidate gets its own background task, so a slow one holds back neither the others nor the
// answer that onSignal is about to make.
void P2PEngine::flushCandidates(const std::shared_ptr<RtcLink>& link) {
    // Copied and emptied first: a candidate arriving meanwhile goes straight in.
    const auto queued = link->pendingCandidates;
    link->pendingCandidates.clear();
    for (const auto& c : queued) {
        if (link->closed) break;
        background([this, link, c] { return addCandidate(link, c); }, QStringLiteral("candidatul"));
    }
}

// Takes link and candidate by value, because the coroutine can go on after the caller's references
// are gone. Errors are caught here and do not reach the link failure path.
QCoro::Task<> P2PEngine::addCandidate(std::shared_ptr<RtcLink> link, rtc::IceCandidate candidate) {
    if (link->closed || !link->pc) co_return;
    QPointer<P2PEngine> self(this);
    try {
        auto adding = limited(QStringLiteral("addIceCandidate"), [pc = link->pc, candidate] {
            return pc->addIceCandidate(candidate);
        });
        co_await std::move(adding);
    } catch (const std::exception& e) {
        // Only the candidate goes, never the link: peers send hundreds of
        // guessed ones. The first few are logged, so a flood cannot fill the log.
        if (self && !link->closed && ++link->refusedCandidates <= kRefusedCandidatesLogged)
            log(QStringLiteral("candidat refuzat pe %1 (%2): %3")
                    .arg(linkKindName(link->kind), link->to, failureText(e)));
    }
}

// The tree.

QCoro::Task<> P2PEngine::onAssign(Json message) {
    // Prepares a link to a newly assigned parent without touching the working upstream, so the
    // program goes on until the new link connects. The parent's details are taken over at once; a
    // missing depth keeps the old value.
    const auto a = AssignMsg::fromJson(message);
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    m_via = a.via;
    m_promoted = a.promoted;
    m_parent = a.parent;
    m_parentName = a.parentName;
    m_treeId = a.treeId;
    if (a.depth) m_depth = *a.depth;
    m_backups = a.backups;
    // The pending place is cleared before the wait, so events of the old attempt no longer match
    // it and cannot trigger a reattach request while it closes.
    if (auto old = std::exchange(m_links.pending, nullptr)) {
        m_step = QStringLiteral("assign: inchid legatura veche");
        co_await old->close(m_timers);
        if (!self) co_return;
    }
    m_step = QStringLiteral("assign: createPeerConnection");
    auto creating = createPeer();
    const auto pc = co_await std::move(creating);
    if (!self) co_return;
    m_step = QStringLiteral("assign: gata");
    auto link = std::make_shared<RtcLink>(a.linkId, a.parent, LinkKind::upstream, pc);
    // Shutdown may have begun while the connection was being created. It has already collected the
    // registered links and this one is not among them, so it must be closed here.
    if (m_closing) {
        co_await link->close(m_timers);
        co_return;
    }
    wire(link);
    // This side answers: the parent offers.
    m_links.pending = link;
    // With via "lateral" the failover count rises and the clock starts; if upstreamLost had
    // already started the clock, that earlier time stays.
    if (isFailoverVia(a.via)) {
        ++m_failovers;
        if (!m_failoverSince) m_failoverSince = m_timers.nowMs();
    }
    // A node whose upstream still works keeps its status while the new link is made.
    if (!m_links.upstream || m_links.upstream->state != rtc::PeerState::connected)
        moveStatus(a.via == "join" ? NodeEvent::assignedOnJoin : NodeEvent::assignedOtherwise);
    log(QStringLiteral("assign parinte=%1 via=%2 depth=%3 %4")
            .arg(m_parentName.value_or(a.parent), a.via, QString::number(m_depth),
                 a.promoted ? QStringLiteral("(PROMOVAT)") : QString()));
    notify();
}

// Builds the sending side of a child link and offers it. Senders are added in a fixed order, main
// video, guests, screen, audio, and the offer's sections follow it. With 2 guest slots and 3
// separate audio slots that makes 4 video and 3 audio sections. The slots are all created now, so
// later track changes need no new offer.
QCoro::Task<> P2PEngine::onAddChild(Json message, bool standby) {
    const auto a = AddChildMsg::fromJson(message);
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    m_step = QStringLiteral("addChild: createPeerConnection");
    auto creating = createPeer();
    const auto pc = co_await std::move(creating);
    if (!self) co_return;
    auto link = std::make_shared<RtcLink>(a.linkId, a.child, LinkKind::downstream, pc);
    if (m_closing) {
        co_await link->close(m_timers);
        co_return;
    }
    // The link is registered before its senders exist, so a close message can find it. A
    // forwardAll in the meantime reaches only the senders made so far; applyProgramTo below fills
    // in the rest.
    link->isStandby = standby;
    (standby ? m_links.standbyChildren : m_links.children).insert(link);
    wire(link);

    const QList<rtc::SendEncoding> defaults;
    m_step = QStringLiteral("addChild: transceivere video");
    auto adding = addSender(pc, rtc::MediaKind::video, defaults);
    link->videoSender = co_await std::move(adding);
    if (!self) co_return;
    // Created even when no guest is on stage; the senders wait empty until a track is put on them.
    for (int i = 0; i < m_config.videoSlots; ++i) {
        auto addingGuest = addSender(pc, rtc::MediaKind::video, negotiation::guestEncodings());
        auto guest = co_await std::move(addingGuest);
        if (!self) co_return;
        link->guestSenders << guest;
    }
    m_step = QStringLiteral("addChild: transceiver ecran");
    auto addingScreen = addSender(pc, rtc::MediaKind::video, negotiation::screenEncodings());
    link->screenSender = co_await std::move(addingScreen);
    if (!self) co_return;
    // One mixed track when this node makes or mixes its audio, else one per slot.
    const int audioCount =
        m_config.isSource || m_audio.relaySafe() ? 1 : std::max(1, m_config.audioSlots);
    for (int i = 0; i < audioCount; ++i) {
        auto addingAudio = addSender(pc, rtc::MediaKind::audio, defaults);
        auto sender = co_await std::move(addingAudio);
        if (!self) co_return;
        link->audioSenders << sender;
    }
    // A standby child gets its senders but no tracks, so no media is sent to it until onStandbyUse
    // fills them.
    if (!standby) {
        m_step = QStringLiteral("addChild: pistele pe legatura");
        co_await applyProgramTo(link);
        if (!self) co_return;
    }
    auto offering = offerOn(pc, QStringLiteral("addChild: "));
    const auto offer = co_await std::move(offering);
    if (!self) co_return;
    m_step = QStringLiteral("addChild: gata");
    if (!link->closed) sendSdp(*link, offer);
    log(QStringLiteral("%1 %2").arg(standby ? "sunt rezerva pentru" : "copil nou",
                                    a.childName.value_or(a.child)));
    notify();
}

// Makes a connected link the upstream. The order matters: the link takes its place first because
// adoptUpstream reads it from there, then voice and program move over, and the old link is closed
// at the end. Each wait can see the link closed, and the promotion then stops without reporting it
// as connected.
QCoro::Task<> P2PEngine::promote(std::shared_ptr<RtcLink> link) {
    QPointer<P2PEngine> self(this);
    const auto old = m_links.upstream;
    m_links.upstream = link;
    // A promoted standby was not the pending link, so this applies only to the normal path from
    // onAssign.
    if (m_links.pending == link) m_links.pending.reset();
    link->connectedAt = m_timers.nowMs();
    co_await voiceUpSwitch(old, link);
    if (!self || link->closed) co_return;
    co_await adoptUpstream();
    // A link closed meanwhile (shutdown, the server) is not reported connected.
    if (!self || link->closed) co_return;
    send(treemsg::linkState(link->linkId, QStringLiteral("connected"), QStringLiteral("upstream")));
    const qint64 now = m_timers.nowMs();
    // No running clock means a first connection, not a recovery. Otherwise the heal time is the
    // difference: clock started at 10000 and promoted at 12400 gives 2400 ms. The clock is then
    // cleared so the next loss starts a new one.
    if (!m_failoverSince) {
        log(QStringLiteral("conectat la ") + m_parentName.value_or(link->to));
    } else {
        m_lastHealMs = now - *m_failoverSince;
        log(QStringLiteral("vindecat in %1 ms (via %2)")
                .arg(*m_lastHealMs)
                .arg(m_via.value_or(QStringLiteral("join"))));
        m_failoverSince.reset();
    }
    moveStatus(NodeEvent::promoted);
    // Counts the switch as progress, so the silence of the old parent is not held against the new
    // one at the next watchdog check.
    m_watchdog.progressAt(now);
    // Only now does the old parent go: it fed the program until the new one connected.
    if (old && old != link) {
        co_await old->close(m_timers);
        if (!self) co_return;
    }
    notify();
}

// Brings everything that depends on the program in line with the upstream's tracks: guest
// pictures, main picture, sound, screen and children. It runs at promotion and again for each
// track that arrives on the upstream. Repeating it is cheap, because the renderers and senders
// skip tracks they already have.
QCoro::Task<> P2PEngine::adoptUpstream() {
    const auto link = m_links.upstream;
    if (!link) co_return;
    QPointer<P2PEngine> self(this);
    m_program.takeUpstream(*link, m_stageAudio, m_stageVideo, m_config.audioSlots,
                           m_config.videoSlots);
    // Guest slots count from 1, so guestVideo needs videoSlots + 1 entries here.
    for (int i = 1; i <= m_config.videoSlots; ++i) {
        // While this node is on stage, its own slot is not fed from the parent's copy.
        if (m_onStage && i == m_ownSlot) continue;
        const auto track = m_program.guestVideo[std::size_t(i)];
        co_await setGuestRenderer(i, track);
        if (!self) co_return;
    }
    co_await updateVideoRenderer();
    if (!self) co_return;
    co_await m_playout.update(m_program.audio);
    if (!self) co_return;
    co_await pickScreen(false);
    if (!self) co_return;
    co_await forwardAll();
    if (self) notify();
}

// Puts the program video on the main renderer through a new local stream. Nothing is done if the
// current stream already holds a track with the same id, which avoids restarting the picture. When
// the program has no video, the last stream stays in place.
QCoro::Task<> P2PEngine::updateVideoRenderer() {
    if (m_config.isSource || !m_program.video || !m_videoRenderer) co_return;
    if (m_programVideoStream)
        for (const auto& t : m_programVideoStream->videoTracks())
            if (t->id() == m_program.video->id()) co_return;
    QPointer<P2PEngine> self(this);
    // Copied before the wait, since the program can change while the stream is being made.
    const auto track = m_program.video;
    auto making = localStream(QStringLiteral("program-video"));
    auto stream = co_await std::move(making);
    // Shutdown clears the renderer member, so it is checked again along with the engine itself.
    if (!self || !m_videoRenderer) co_return;
    stream->addTrack(track);
    m_programVideoStream = stream;
    m_videoRenderer->setStream(stream);
    m_hasVideo = true;
}

// Shows a track in a guest slot, or empties the slot when track is null. The renderer is created
// at the first track and kept afterwards, so a guest who leaves and returns does not need a new
// one.
QCoro::Task<> P2PEngine::setGuestRenderer(int slot, rtc::TrackPtr track) {
    if (m_closed || slot < 1) co_return;
    const QString id = trackId(track);
    if (m_guestRenderers.contains(slot) && m_guestRendererTracks.value(slot) == id) co_return;
    QPointer<P2PEngine> self(this);
    // Recorded before the waits, so a second call with the same track, made while this one is
    // still running, returns early instead of building another stream.
    m_guestRendererTracks[slot] = id;
    if (track) {
        auto renderer = m_guestRenderers.value(slot);
        if (!renderer) {
            renderer = std::shared_ptr<rtc::VideoRenderer>(m_stack.createRenderer());
            m_guestRenderers[slot] = renderer;
            auto initing = limited(QStringLiteral("imaginea invitatului"),
                                   [renderer] { return renderer->init(); });
            co_await std::move(initing);
            if (!self) co_return;
        }
        auto making = localStream(QStringLiteral("guest-%1").arg(slot));
        auto stream = co_await std::move(making);
        if (!self) co_return;
        stream->addTrack(track);
        renderer->setStream(stream);
    } else if (auto renderer = m_guestRenderers.value(slot)) {
        renderer->setStream(nullptr);
    }
    notify();
}

QCoro::Task<> P2PEngine::forwardAll() {
    QPointer<P2PEngine> self(this);
    // Every change of the program ends here, so the mixes follow it here.
    updateMixes();
    // Works on a copy of the list, because children can be added or dropped during the waits.
    // Standby children are not in it and so receive nothing.
    const auto links = m_links.children.all();
    for (const auto& l : links) {
        co_await applyProgramTo(l);
        if (!self) co_return;
    }
}

// Brings one child's senders in line with the program. The id of a track is recorded only after
// its replacement succeeded, so a failed one is tried again on the next pass.
QCoro::Task<> P2PEngine::applyProgramTo(std::shared_ptr<RtcLink> link) {
    if (link->closed) co_return;
    QPointer<P2PEngine> self(this);
    // Each sender changes only when the track id it should carry changed.
    try {
        if (link->videoSender && link->sentVideo != trackId(m_program.video)) {
            // The track is taken before the wait and its own id recorded after it. If the program
            // changes in between, the next pass sees the difference and sends the newer track.
            const auto track = m_program.video;
            auto replacing = replace(link->videoSender, track);
            co_await std::move(replacing);
            if (!self) co_return;
            link->sentVideo = trackId(track);
        }
        for (int i = 0; i < link->guestSenders.size(); ++i) {
            const auto track = m_program.guestForSender(i);
            // The contains check separates a sender that was never set from one set to no track;
            // both would otherwise read as an empty id.
            if (link->sentGuest.contains(i) && link->sentGuest.value(i) == trackId(track)) continue;
            auto replacing = replace(link->guestSenders[i], track);
            co_await std::move(replacing);
            if (!self) co_return;
            link->sentGuest[i] = trackId(track);
        }
        if (link->screenSender && link->sentScreen != trackId(m_program.screen)) {
            const auto track = m_program.screen;
            auto replacing = replace(link->screenSender, track);
            co_await std::move(replacing);
            if (!self) co_return;
            link->sentScreen = trackId(track);
        }
        rtc::TrackPtr mix;
        // The source sends its own mix, and a relay that can mix asks for a relay track. In the
        // remaining case mix stays null and the slots are forwarded separately.
        if (m_config.isSource) {
            mix = programMix();
        } else if (m_audio.relaySafe()) {
            mix = co_await m_audio.relayTrack();
            if (!self) co_return;
            // A new relay track has to be remembered before updateMixes runs, and the mixes are
            // renewed before the track goes to the child.
            if (mix != m_relayMix) {
                m_relayMix = mix;
                updateMixes();
            }
        }
        // The link may have fewer senders than there are slots: a child fed with one mixed track
        // has 1 sender, so with 4 slots only index 0 is served.
        const int count = std::min(int(link->audioSenders.size()), m_config.audioSlots);
        for (int i = 0; i < count; ++i) {
            const auto track = m_program.audioForSender(i, mix);
            if (link->sentAudio.contains(i) && link->sentAudio.value(i) == trackId(track)) continue;
            auto replacing = replace(link->audioSenders[i], track);
            co_await std::move(replacing);
            if (!self) co_return;
            link->sentAudio[i] = trackId(track);
        }
    } catch (const std::exception& e) {
        // The first error ends the pass for this link, and its remaining senders keep what they
        // had. The caller continues with the next child.
        if (self) reportRelayFailed(failureText(e));
    }
}

// Each failure is logged, but the rest happens once: after the first report the relay is marked
// disabled and repeats are left out. The source only logs.
void P2PEngine::reportRelayFailed(const QString& text) {
    log(QStringLiteral("retransmiterea a esuat: ") + text);
    if (m_config.isSource || m_relayFailureSent) return;
    m_relayDisabled = true;
    sendRelayFailed(text);
    notify();
}

// Finds the role of the link and takes it out of the registry before closing it, so events raised
// by the close match no role and start no failover. An id that matches nothing leads only to a
// notify.
QCoro::Task<> P2PEngine::onCloseLink(QString linkId) {
    QPointer<P2PEngine> self(this);
    std::shared_ptr<RtcLink> link;
    if (m_links.pending && m_links.pending->linkId == linkId) {
        link = std::exchange(m_links.pending, nullptr);
        log(QStringLiteral("legatura in curs inchisa de server"));
    } else if (m_links.upstream && m_links.upstream->linkId == linkId) {
        link = std::exchange(m_links.upstream, nullptr);
        // With a new parent already pending, the status stays as it is, because that link is about
        // to take over.
        if (!m_links.pending) moveStatus(NodeEvent::upstreamClosed);
        log(QStringLiteral("legatura upstream inchisa de server"));
    } else if (m_links.standby && m_links.standby->linkId == linkId) {
        link = std::exchange(m_links.standby, nullptr);
        m_links.standbyName.reset();
        log(QStringLiteral("rezerva inchisa de server"));
    } else if ((link = m_links.standbyChildren.take(linkId))) {
    } else if ((link = m_links.children.take(linkId))) {
        log(QStringLiteral("copil deconectat"));
    } else if (m_links.stageDown.find(linkId) || m_links.stageUp.find(linkId)) {
        co_await closeStageLink(linkId);
        co_return;
    }
    if (link) {
        co_await link->close(m_timers);
        if (!self) co_return;
    }
    notify();
}

// Standby links.

bool P2PEngine::standbyReady() const {
    // A timeout of zero or less switches this off: the watchdog then uses its ordinary limits even
    // with a connected standby.
    return standbyStallTimeoutMs > 0 && m_links.standby && !m_links.standby->closed &&
           m_links.standby->state == rtc::PeerState::connected;
}

// Prepares a reserve parent link, replacing an earlier one. Parent details, status and failover
// count stay untouched, since the node still lives from its upstream until onStandbyUse.
QCoro::Task<> P2PEngine::onStandbyAssign(Json message) {
    const auto s = StandbyAssignMsg::fromJson(message);
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    if (auto old = std::exchange(m_links.standby, nullptr)) {
        m_links.standbyName.reset();
        co_await old->close(m_timers);
        if (!self) co_return;
    }
    m_step = QStringLiteral("rezerva: createPeerConnection");
    auto creating = createPeer();
    const auto pc = co_await std::move(creating);
    if (!self) co_return;
    auto link = std::make_shared<RtcLink>(s.linkId, s.parent, LinkKind::upstream, pc);
    // As in onAssign, a connection finished after closing began belongs to no list and has to be
    // closed on the spot.
    if (m_closing) {
        co_await link->close(m_timers);
        co_return;
    }
    m_step = QStringLiteral("rezerva: gata");
    link->isStandby = true;
    wire(link);
    m_links.standby = link;
    m_links.standbyName = s.parentName;
    log(QStringLiteral("rezerva: ") + m_links.standbyName.value_or(s.parent));
    notify();
}

QCoro::Task<> P2PEngine::onStandbyChild(Json message) {
    co_await onAddChild(std::move(message), true);
}

// Watches the reserve link without adopting its tracks. Each connect is reported to the server,
// but connectedAt keeps the time of the first one.
void P2PEngine::standbyState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state) {
    switch (state) {
    case rtc::PeerState::connected:
        link->graceTimer.reset();
        if (!link->connectedAt) link->connectedAt = m_timers.nowMs();
        send(treemsg::linkState(link->linkId, QStringLiteral("connected"),
                                QStringLiteral("standby")));
        log(QStringLiteral("rezerva conectata (%1)").arg(m_links.standbyName.value_or(link->to)));
        notify();
        break;
    case rtc::PeerState::failed:
        standbyLost(link);
        break;
    case rtc::PeerState::disconnected:
        startGrace(link, true);
        break;
    default:
        break;
    }
}

// Losing the reserve starts no failover, because the upstream still feeds the node. Unlike a lost
// parent, the link is closed right away, as nothing depends on it. A link that has already left
// the standby place is ignored.
void P2PEngine::standbyLost(const std::shared_ptr<RtcLink>& link) {
    if (link->closed || link != m_links.standby) return;
    m_links.standby.reset();
    m_links.standbyName.reset();
    send(treemsg::linkState(link->linkId, QStringLiteral("failed"), QStringLiteral("standby")));
    log(QStringLiteral("rezerva pierduta"));
    closeInBackground(link);
    notify();
}

// Switches over to a reserve link without a new negotiation. The message reaches both ends: the
// parent side starts sending tracks to its standby child, and the child side promotes the link to
// upstream.
QCoro::Task<> P2PEngine::onStandbyUse(Json message) {
    const auto s = StandbyUseMsg::fromJson(message);
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    if (s.parentSide) {
        // The standby child goes live on the transceivers it already has.
        auto link = s.linkId ? m_links.standbyChildren.take(*s.linkId) : nullptr;
        if (!link || link->closed) co_return;
        link->isStandby = false;
        // Registered as a full child before the tracks are put on, so a program change during that
        // wait also reaches it.
        m_links.children.insert(link);
        co_await applyProgramTo(link);
        if (!self) co_return;
        log(QStringLiteral("copil nou %1 (de pe rezerva lui)").arg(link->to));
        notify();
        co_return;
    }
    const auto link = m_links.standby;
    // The id must match the present reserve; a late message about an earlier one would otherwise
    // promote the wrong link.
    if (!link || link->closed || !s.linkId || link->linkId != *s.linkId) co_return;
    m_links.standby.reset();
    m_links.standbyName.reset();
    link->isStandby = false;
    // An attempt that is still pending is given up, otherwise it could connect later and displace
    // the parent just chosen.
    if (auto old = std::exchange(m_links.pending, nullptr)) {
        co_await old->close(m_timers);
        if (!self) co_return;
    }
    m_parent = s.parent;
    m_parentName = s.parentName;
    m_treeId = s.treeId;
    if (s.depth) m_depth = *s.depth;
    m_via = QStringLiteral("standby");
    m_promoted = false;
    ++m_failovers;
    // The heal time covers the whole silence, from the old parent's last delivery.
    if (!m_failoverSince) m_failoverSince = m_watchdog.lastProgressAt();
    log(QStringLiteral("rezerva folosita: parinte=%1 depth=%2")
            .arg(m_parentName.value_or(m_parent.value_or(QString())), QString::number(m_depth)));
    co_await promote(link);
    if (!self) co_return;
    // While the old pending link was closing, this one was neither standby, pending nor upstream,
    // so a drop at that time was ignored. The state is therefore checked here, and a bad one asks
    // for a new parent without a grace period.
    if (link->state != rtc::PeerState::connected) upstreamLost(link, QStringLiteral("parentLost"));
}

// The voice tree.

rtc::TrackPtr P2PEngine::stageMic() const {
    // Null when off stage or without a microphone track. Callers pass that on to the sender, which
    // then sends nothing.
    if (!m_onStage || !m_stageStream) return nullptr;
    const auto tracks = m_stageStream->audioTracks();
    return tracks.isEmpty() ? nullptr : tracks.first();
}

// Puts the current voice on the line up to the parent: the source's first audio slot, or the stage
// microphone elsewhere. The line exists only if voiceUpLine set it up while answering; without it
// nothing happens.
QCoro::Task<> P2PEngine::voiceMic() {
    if (!voiceTree) co_return;
    rtc::TrackPtr voice;
    if (m_config.isSource)
        voice = m_program.audio.empty() ? nullptr : m_program.audio[0];
    else
        voice = stageMic();
    const auto link = m_links.upstream;
    if (!link || !link->voiceSender) co_return;
    try {
        auto replacing = replace(link->voiceSender, voice);
        co_await std::move(replacing);
    } catch (const std::exception&) {
        // The voice line is best effort.
    }
}

// Opens an audio section of the parent's offer for sending as well, which lets a voice go up the
// same link. It must run between applying the offer and creating the answer. No track is attached
// yet; voiceUpSwitch does that when the link is promoted.
QCoro::Task<> P2PEngine::voiceUpLine(std::shared_ptr<RtcLink> link) {
    if (!m_onStage) co_return;
    QPointer<P2PEngine> self(this);
    for (const auto& t : link->pc->getTransceivers()) {
        if (t->kind() != rtc::MediaKind::audio) continue;
        // A section the parent offered without a voice codec we send cannot
        // carry ours; the answer still goes out.
        try {
            co_await t->setDirection(rtc::Direction::sendRecv);
        } catch (const std::exception& e) {
            if (!self) co_return;
            log(QStringLiteral("vocile in sus: ") + failureText(e));
            // The next audio section gets its chance; the first one that accepts the direction
            // becomes the voice line and ends the search.
            continue;
        }
        if (!self) co_return;
        link->voiceSender = t;
        co_return;
    }
}

// Moves the voice from the old parent to the new one. The old line is emptied first, so the voice
// does not go up both links at once. Errors end here, because a missing voice line must not stop
// the promotion.
QCoro::Task<> P2PEngine::voiceUpSwitch(std::shared_ptr<RtcLink> from, std::shared_ptr<RtcLink> to) {
    if (!voiceTree) co_return;
    QPointer<P2PEngine> self(this);
    if (from && from != to && from->voiceSender) {
        try {
            auto replacing = replace(from->voiceSender, nullptr);
            co_await std::move(replacing);
        } catch (const std::exception&) {
        }
        if (!self) co_return;
    }
    if (!to || !to->voiceSender) co_return;
    try {
        auto replacing = replace(to->voiceSender, stageMic());
        co_await std::move(replacing);
    } catch (const std::exception& e) {
        if (self) log(QStringLiteral("vocile in sus: ") + failureText(e));
    }
}

// The stall watchdog.

QCoro::Task<> P2PEngine::watchUpstream() {
    // Checks whether bytes still arrive from the parent and asks for a new one if they stop. A
    // check still in progress, a source, or a status other than live or hold ends it early; in the
    // other statuses silence is expected or already being handled.
    if (m_closing || m_watchdog.busy() || m_config.isSource) co_return;
    const auto link = m_links.upstream;
    if (!link || link->closed) co_return;
    if (m_status != NodeStatus::live && m_status != NodeStatus::hold) co_return;
    const bool ready = standbyReady();
    if (!m_watchdog.due(ready)) co_return;
    StallWatchdog::Limits limits;
    // A ready standby makes switching cheap, so it has its own silence limit and is sampled on
    // each tick. Without one, samples are four ticks apart.
    limits.threshold = ready ? standbyStallTimeoutMs : stallTimeoutMs;
    limits.interval = ready ? kWatchdogMs : 4 * kWatchdogMs;
    limits.standby = ready;
    QPointer<P2PEngine> self(this);
    // Ticks go on during the wait, and this keeps a second check out. Each exit below with a
    // living engine must clear it, or the watchdog would stay off for good.
    m_watchdog.setBusy(true);
    // None when the stack did not answer in time: that counts as silence.
    std::optional<qint64> bytes;
    try {
        const auto reports = co_await statsOf(link->pc);
        if (!self) co_return;
        bytes = StallWatchdog::inboundBytes(reports);
    } catch (const StackTimeout&) {
        if (!self) co_return;
    } catch (const std::exception&) {
        // An error other than a timeout says nothing about the flow, so this round gives no
        // sample.
        if (self) m_watchdog.setBusy(false);
        co_return;
    }
    // Read after the wait, because the status may have changed while the statistics were fetched.
    const bool held = m_status == NodeStatus::hold;
    const auto verdict = m_watchdog.sample(link, bytes, m_timers.nowMs(), limits, held);
    // On hold, silence is no reason to look for another parent. Only returning bytes matter: they
    // bring the node back to live and clear the reason.
    if (held) {
        if (verdict.progress && moveStatus(NodeEvent::bytesResumed)) {
            m_reason.reset();
            notify();
        }
    } else if (verdict.stalled) {
        log(ready ? QStringLiteral("parintele tace -> cer rezerva")
                  : QStringLiteral("stream blocat -> reatasare"));
        // Just a request: link and status stay as they are, and the present parent is used again
        // if its bytes return.
        send(treemsg::reattach(link->linkId, QStringLiteral("stalled")));
    }
    m_watchdog.setBusy(false);
}

// Stack calls, each bounded.

QCoro::Task<> P2PEngine::limited(QString what, std::function<QCoro::Task<>()> call) {
    // Hands back the bounded task directly instead of awaiting it, so no engine member is touched
    // after a wait and no QPointer is needed here.
    return withinLimit(m_timers, kStackCallMs, std::move(what), std::move(call));
}

// Creates an offer and sets it as the local description, which has to happen before it is sent to
// the child. The step prefix comes from the caller, so the step name shows whose offer it was.
QCoro::Task<rtc::SessionDescription> P2PEngine::offerOn(rtc::PeerPtr pc, QString step) {
    QPointer<P2PEngine> self(this);
    m_step = step + QStringLiteral("createOffer");
    auto offering = limited<rtc::SessionDescription>(QStringLiteral("createOffer"),
                                                     [pc] { return pc->createOffer(); });
    const auto offer = co_await std::move(offering);
    if (!self) co_return offer; // the caller finds the engine gone
    m_step = step + QStringLiteral("setLocalDescription");
    auto setting = limited(QStringLiteral("setLocalDescription"),
                           [pc, offer] { return pc->setLocalDescription(offer); });
    co_await std::move(setting);
    co_return offer;
}

QCoro::Task<rtc::PeerPtr> P2PEngine::createPeer() {
    return limited<rtc::PeerPtr>(
        QStringLiteral("createPeerConnection"),
        [&stack = m_stack, config = pcConfig()] { return stack.createPeerConnection(config); });
}

// Adding by kind creates a sender with no track; replace puts one on later. The direction is send
// only, since program media flows from parent to child.
QCoro::Task<rtc::TransceiverPtr> P2PEngine::addSender(rtc::PeerPtr pc, rtc::MediaKind kind,
                                                      QList<rtc::SendEncoding> encodings) {
    return limited<rtc::TransceiverPtr>(QStringLiteral("addTransceiver"), [pc, kind, encodings] {
        return pc->addTransceiver(kind, rtc::Direction::sendOnly, {}, encodings);
    });
}

QCoro::Task<rtc::StreamPtr> P2PEngine::localStream(QString label) {
    return limited<rtc::StreamPtr>(QStringLiteral("createLocalStream"), [&stack = m_stack, label] {
        return stack.createLocalStream(label);
    });
}

// Swaps the track on a negotiated sender without a new offer. A null track makes it stop sending
// while its section stays in place.
QCoro::Task<> P2PEngine::replace(rtc::TransceiverPtr sender, rtc::TrackPtr track) {
    return limited(QStringLiteral("replaceTrack"),
                   [sender, track] { return sender->replaceTrack(track); });
}

// Statistics and routes.

QCoro::Task<QList<rtc::StatsReport>> P2PEngine::statsOf(rtc::PeerPtr pc) {
    // Statistics have a time limit of their own. When it runs out a StackTimeout is thrown, which
    // watchUpstream counts as silence and collectStats merely logs.
    auto call = withinLimit<QList<rtc::StatsReport>>(m_timers, kStatsCallMs,
                                                     QStringLiteral("statisticile legaturii"),
                                                     [pc] { return pc->stats(); });
    co_return co_await std::move(call);
}

// Allows one pass at a time, because a pass keeps its results and earlier samples in members that
// two would mix up. Errors are caught here so that the flag is cleared and the next tick can try
// again.
QCoro::Task<> P2PEngine::collectStats() {
    if (m_closing || m_collecting) co_return;
    QPointer<P2PEngine> self(this);
    m_collecting = true;
    try {
        co_await collectStatsOnce();
    } catch (const std::exception& e) {
        qDebug().noquote() << "stats error: " + failureText(e);
    }
    if (self) m_collecting = false;
}

QCoro::Task<> P2PEngine::collectStatsOnce() {
    QPointer<P2PEngine> self(this);
    // Emptied at the start so that collectRoutes finds either this pass's reports or none, not
    // those of an earlier upstream.
    m_upstreamStats.clear();
    ++m_statsTicks;
    int guests = 0;
    const auto up = m_links.upstream;
    if (!m_config.isSource && up && !up->closed) {
        m_upstreamStats = stats::wellShaped(co_await statsOf(up->pc));
        if (!self) co_return;
        // The sample from the previous pass goes in and the new one replaces it, ready for the
        // next comparison.
        auto reading = stats::readUpstream(m_upstreamStats, {up->videoMid, up->guestMids},
                                           m_metrics, m_upstreamSample, m_timers.nowMs());
        m_metrics = std::move(reading.metrics);
        m_upstreamSample = std::move(reading.sample);
        guests = reading.guestsFlowing;
        m_metrics.guestVideo = guests;
    }
    if (!m_config.isSource) {
        int stage = 0;
        const auto downs = m_links.stageDown.all();
        for (const auto& l : downs) {
            if (l->closed || !l->cameraTrack) continue;
            const auto reports = stats::wellShaped(co_await statsOf(l->pc));
            if (!self) co_return;
            stage += stats::stageVideoFlowing(reports, l->linkId, m_stageVideoBytes);
        }
        // Replaces the count set above with the full one: video flowing on direct stage links plus
        // guests received through the parent, so 2 and 1 give 3. The upstream is checked again
        // because it may have closed during the waits.
        m_metrics.guestVideo = stage + (up && !up->closed ? guests : 0);
    }
    // Only the first two children are asked: the cost stays flat however many there are.
    double bestOut = 0;
    const auto children = m_links.children.all();
    for (std::size_t i = 0; i < children.size() && i < 2; ++i) {
        const auto& l = children[i];
        if (l->closed || l->state != rtc::PeerState::connected) continue;
        const auto reports = stats::wellShaped(co_await statsOf(l->pc));
        if (!self) co_return;
        const auto out = stats::readOutbound(reports);
        // The better of the two children counts. 2400000 bits per second becomes 2400 kbps, while
        // a zero leaves the last known value in place.
        bestOut = std::max(bestOut, out.availableOutBitrate);
        if (out.qualityLimitationReason)
            m_metrics.qualityLimitationReason = *out.qualityLimitationReason;
    }
    if (bestOut > 0) m_metrics.availableOutKbps = bestOut / 1000;
    co_await collectRoutes();
    if (!self) co_return;
    // Sent on even passes only, which halves the messages while the screens still follow each
    // pass.
    if (m_statsTicks % 2 == 0)
        send(treemsg::metrics(stats::message(m_config.nodeId, m_metrics, m_links.children.size(),
                                             m_audio.relaySafe())));
    notify();
}

// Finds out for each connected link whether it runs directly or through a relay, and adds up the
// relayed traffic. The counters are local until the end, so a pass cut short does not leave half a
// count in the metrics.
QCoro::Task<> P2PEngine::collectRoutes() {
    QPointer<P2PEngine> self(this);
    const auto links = m_links.routed();
    int direct = 0, relayed = 0, guessed = 0;
    for (const auto& l : links) {
        if (l->closed || l->state != rtc::PeerState::connected) continue;
        QList<rtc::StatsReport> reports;
        // The upstream was already asked in this pass, so its reports are used again instead of
        // making a second call.
        if (l == m_links.upstream && !m_upstreamStats.isEmpty()) {
            reports = m_upstreamStats;
        } else {
            reports = stats::wellShaped(co_await statsOf(l->pc));
            if (!self) co_return;
        }
        const auto route = stats::readRoute(reports, l->guessedAddresses);
        if (!route) continue;
        if (route->relayed) {
            // The key joins link and candidate pair, so a link that moves to another pair is
            // counted as new traffic and not compared with the old pair's totals.
            m_relayTraffic.add(l->linkId + '/' + route->pairId, route->pairTraffic);
            ++relayed;
        } else {
            // Guessed links are part of the direct ones: 3 direct and 1 guessed means three links,
            // not four.
            if (route->guessed) ++guessed;
            ++direct;
        }
        // Logged only when the route changes, otherwise each pass would repeat the same line for
        // each link.
        if (l->route != route->label) {
            log(QStringLiteral("drum %1 %2: %3 (%4/%5)")
                    .arg(linkKindName(l->kind), l->to, route->label,
                         route->localType.value_or(QStringLiteral("null")),
                         route->remoteType.value_or(QStringLiteral("null"))));
            l->route = route->label;
        }
    }
    m_relayTraffic.endPass(m_timers.nowMs(), m_metrics);
    m_metrics.directLinks = direct;
    m_metrics.relayLinks = relayed;
    m_metrics.guessedLinks = guessed;
}

// Takes over the server's view of the node. The source keeps its own parent and depth values, and
// optional fields that are missing leave the old ones. A broken relay can only be switched on
// here; a later message without it does not enable relaying again.
void P2PEngine::onNodeInfo(const Json& message) {
    const auto n = NodeInfoMsg::fromJson(message);
    if (!m_config.isSource) {
        m_parent = n.parent;
        m_parentName = n.parentName;
        m_treeId = n.treeId;
        if (n.depth) m_depth = *n.depth;
    }
    if (n.trees) m_trees = *n.trees;
    if (n.backups) m_backups = *n.backups;
    m_children = n.children;
    if (n.maxChildren) m_maxChildren = *n.maxChildren;
    if (n.relayBroken) m_relayDisabled = true;
    notify();
}

// Switching on affects the current upstream only if it already has a voice line. A link answered
// while this was off has none, and gets one when a later offer is answered on stage.
void P2PEngine::setVoiceTree(bool on) {
    if (on == voiceTree) return;
    voiceTree = on;
    background([this] { return voiceMic(); }, QStringLiteral("vocea in sus"));
    notify();
}

// Makes a local stream the program of the source and sends it to children that are already
// connected. A null stream, or one without video or audio, leaves that part of the program empty
// instead of failing.
QCoro::Task<> P2PEngine::startSource(rtc::StreamPtr stream) {
    m_sourceStream = stream;
    const auto video = stream ? stream->videoTracks() : QList<rtc::TrackPtr>{};
    const auto audio = stream ? stream->audioTracks() : QList<rtc::TrackPtr>{};
    m_program.video = video.isEmpty() ? nullptr : video.first();
    // Slot 0 is written just below, so the list needs at least one entry even before slots were
    // filled.
    if (m_program.audio.size() < std::size_t(std::max(1, m_config.audioSlots)))
        m_program.audio.resize(std::size_t(std::max(1, m_config.audioSlots)));
    m_program.audio[0] = audio.isEmpty() ? nullptr : audio.first();
    if (m_videoRenderer) m_videoRenderer->setStream(stream);
    m_hasVideo = bool(m_program.video);
    moveStatus(NodeEvent::sourceStarted);
    // The source is the root of the tree, so its depth is zero.
    m_depth = 0;
    log(QStringLiteral("sursa pornita (video=%1, audio=%2)")
            .arg(m_program.video ? "true" : "false", m_program.audio[0] ? "true" : "false"));
    QPointer<P2PEngine> self(this);
    co_await voiceMic();
    if (!self) co_return;
    co_await forwardAll();
    if (self) notify();
}

// Passes the stream to the caller, who must then stop and dispose of it, because shutdown handles
// only streams the engine still holds. Tracks already placed in the program stay there.
rtc::StreamPtr P2PEngine::releaseSourceStream() {
    auto stream = std::move(m_sourceStream);
    m_sourceStream.reset();
    return stream;
}

} // namespace quorvane
