#include "p2p_engine.h"

#include "capped_step.h"

#include <QDebug>
#include <QPointer>
#include <QTime>

namespace quorvane {

QString nodeStatusName(NodeStatus status) {
    switch (status) {
    case NodeStatus::idle:
        return QStringLiteral("idle");
    case NodeStatus::connecting:
        return QStringLiteral("connecting");
    case NodeStatus::waiting:
        return QStringLiteral("waiting");
    case NodeStatus::hold:
        return QStringLiteral("hold");
    case NodeStatus::live:
        return QStringLiteral("live");
    case NodeStatus::failover:
        return QStringLiteral("failover");
    case NodeStatus::ended:
        return QStringLiteral("ended");
    }
    return QStringLiteral("idle");
}

std::shared_ptr<RtcLink> LinkMap::find(const QString& linkId) const {
    for (const auto& l : m_links)
        if (l->linkId == linkId) return l;
    return nullptr;
}

void LinkMap::insert(std::shared_ptr<RtcLink> link) {
    for (auto& l : m_links)
        if (l->linkId == link->linkId) {
            l = std::move(link);
            return;
        }
    m_links.push_back(std::move(link));
}

std::shared_ptr<RtcLink> LinkMap::take(const QString& linkId) {
    for (auto it = m_links.begin(); it != m_links.end(); ++it)
        if ((*it)->linkId == linkId) {
            auto link = *it;
            m_links.erase(it);
            return link;
        }
    return nullptr;
}

P2PEngine::P2PEngine(Config config, rtc::RtcStack& stack, AudioRecording& audio, Timers& timers,
                     QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_stack(stack), m_audio(audio),
      m_timers(timers), m_playout(stack, m_config.audioSlots, m_config.isSource),
      m_videoRenderer(stack.createRenderer()), m_screenRenderer(stack.createRenderer()),
      m_lastProgressAt(timers.nowMs()) {
    if (!m_config.iceServers.is_array()) m_config.iceServers = Json::array();
}

P2PEngine::~P2PEngine() = default;

void P2PEngine::notify() {
    if (!m_closed) emit changed();
}

bool P2PEngine::timersRunning() const {
    return (m_statsTimer && m_statsTimer->active()) ||
           (m_watchdogTimer && m_watchdogTimer->active());
}

QCoro::Task<> P2PEngine::init() {
    QPointer<P2PEngine> self(this);
    auto video = m_videoRenderer;
    auto screen = m_screenRenderer;
    co_await video->init();
    if (!self) co_return;
    co_await screen->init();
    if (!self) co_return;
    m_renderersReady = true;
    if (m_closed) co_return;
    m_statsTimer = m_timers.every(kStatsMs, [this] { statsTick(); });
    m_watchdogTimer = m_timers.every(kWatchdogMs, [this] { watchdogTick(); });
}

void P2PEngine::statsTick() {
    // The statistics run arrives with the tree behaviour; until then it only counts.
    ++m_statsTicks;
}

void P2PEngine::watchdogTick() {
    // The stall watchdog arrives with the tree behaviour.
}

std::vector<std::shared_ptr<RtcLink>> P2PEngine::takeAllLinks() {
    std::vector<std::shared_ptr<RtcLink>> links;
    for (const auto& l : {m_upstream, m_pending, m_standbyLink})
        if (l) links.push_back(l);
    for (const LinkMap* map :
         {&m_stageUpLinks, &m_childLinks, &m_standbyChildLinks, &m_stageDownLinks})
        for (const auto& l : map->all())
            links.push_back(l);
    m_upstream.reset();
    m_pending.reset();
    m_standbyLink.reset();
    m_standbyName.reset();
    m_stageUpLinks.clear();
    m_childLinks.clear();
    m_standbyChildLinks.clear();
    m_stageDownLinks.clear();
    m_stageAudio.clear();
    m_stageVideo.clear();
    m_stageScreens.clear();
    return links;
}

QCoro::Task<> P2PEngine::resetLinks() {
    QPointer<P2PEngine> self(this);
    const auto links = takeAllLinks();
    std::vector<QCoro::Task<>> closings;
    closings.reserve(links.size());
    for (const auto& l : links)
        closings.push_back(l->close(m_timers));
    for (auto& c : closings)
        co_await std::move(c);
    if (!self) co_return;
    if (!m_config.isSource) m_status = NodeStatus::connecting;
    notify();
}

QCoro::Task<> P2PEngine::shutdown() {
    if (m_closed) co_return;
    QPointer<P2PEngine> self(this);
    m_statsTimer.reset();
    m_watchdogTimer.reset();

    m_step = QStringLiteral("inchidere: legaturile");
    co_await resetLinks();
    if (!self) co_return;
    m_status = NodeStatus::ended;

    m_step = QStringLiteral("inchidere: camera si microfonul");
    // No braced lists in coroutines: g++ 12 destroys their elements twice.
    std::vector<rtc::StreamPtr> streams;
    if (m_sourceStream) streams.push_back(m_sourceStream);
    if (m_stageStream) streams.push_back(m_stageStream);
    if (m_ownScreenStream) streams.push_back(m_ownScreenStream);
    for (const rtc::StreamPtr& stream : streams) {
        if (!stream) continue;
        const auto tracks = stream->audioTracks() + stream->videoTracks();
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
            r->setStream(nullptr);
            co_await r->dispose();
        });
        co_await std::move(disposing);
        if (!self) co_return;
    }

    m_step = QStringLiteral("inchis");
    m_closed = true;
}

void P2PEngine::dispose() {
    m_closed = true;
    m_statsTimer.reset();
    m_watchdogTimer.reset();
    QObject::disconnect(this, &P2PEngine::changed, nullptr, nullptr);
}

void P2PEngine::setStatus(NodeStatus status, std::optional<QString> reason) {
    m_status = status;
    m_reason = std::move(reason);
    notify();
}

void P2PEngine::forceReattach() {
    const auto link = m_upstream ? m_upstream : m_pending;
    send(treemsg::reattach(link ? std::optional<QString>(link->linkId) : std::nullopt,
                           QStringLiteral("manual")));
    m_status = NodeStatus::failover;
    m_failoverSince = m_timers.nowMs();
    log(QStringLiteral("reatasare manuala"));
    notify();
}

void P2PEngine::log(const QString& line) {
    m_logLines.prepend(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + ' ' + line);
    while (m_logLines.size() > kLogLines)
        m_logLines.removeLast();
    qDebug().noquote() << "[p2p " + m_config.nodeId + "] " + line;
    send(treemsg::clog(line));
}

void P2PEngine::send(const Json& message) {
    try {
        if (m_config.send) m_config.send(message);
    } catch (...) {
        // Sending is fire and forget.
    }
}

void P2PEngine::sendRelayFailed(const QString& reason) {
    if (m_config.isSource || m_relayFailureSent) return;
    m_relayFailureSent = true;
    send(treemsg::relayFailed(reason));
}

std::shared_ptr<RtcLink> P2PEngine::linkById(const QString& linkId) const {
    for (const auto& l : {m_pending, m_upstream, m_standbyLink})
        if (l && l->linkId == linkId) return l;
    for (const LinkMap* map :
         {&m_childLinks, &m_standbyChildLinks, &m_stageUpLinks, &m_stageDownLinks})
        if (auto l = map->find(linkId)) return l;
    return nullptr;
}

void P2PEngine::adoptLink(std::shared_ptr<RtcLink> link) {
    switch (link->kind) {
    case LinkKind::upstream:
        if (link->isStandby)
            m_standbyLink = std::move(link);
        else
            m_pending = std::move(link);
        break;
    case LinkKind::downstream:
        (link->isStandby ? m_standbyChildLinks : m_childLinks).insert(std::move(link));
        break;
    case LinkKind::stageUp:
        m_stageUpLinks.insert(std::move(link));
        break;
    case LinkKind::stageDown:
        m_stageDownLinks.insert(std::move(link));
        break;
    }
}

// The tree and link messages. The negotiation of links behind them comes with
// the tree behaviour; here each message is read strictly and noted.

QCoro::Task<> P2PEngine::onAssign(Json message) {
    const auto a = AssignMsg::fromJson(message);
    log(QStringLiteral("assign: parinte %1 prin %2 (legatura %3)").arg(a.parent, a.via, a.linkId));
    co_return;
}

QCoro::Task<> P2PEngine::onAddChild(Json message) {
    const auto a = AddChildMsg::fromJson(message);
    log(QStringLiteral("copil nou %1 (legatura %2)").arg(a.childName.value_or(a.child), a.linkId));
    co_return;
}

QCoro::Task<> P2PEngine::onStandbyAssign(Json message) {
    const auto s = StandbyAssignMsg::fromJson(message);
    log(QStringLiteral("rezerva: parinte %1 (legatura %2)").arg(s.parent, s.linkId));
    co_return;
}

QCoro::Task<> P2PEngine::onStandbyChild(Json message) {
    const auto a = AddChildMsg::fromJson(message);
    log(QStringLiteral("copil de rezerva %1 (legatura %2)").arg(a.child, a.linkId));
    co_return;
}

QCoro::Task<> P2PEngine::onStandbyUse(Json message) {
    const auto s = StandbyUseMsg::fromJson(message);
    log(QStringLiteral("rezerva folosita (%1)").arg(s.parentSide ? "parinte" : "copil"));
    co_return;
}

QCoro::Task<> P2PEngine::onCloseLink(QString linkId) {
    log(QStringLiteral("serverul inchide legatura %1").arg(linkId));
    co_return;
}

QCoro::Task<> P2PEngine::onSignal(Json message) {
    const auto s = SignalMsg::fromJson(message);
    // A signal for an unknown or closed link is ignored whole.
    const auto link = s.linkId ? linkById(*s.linkId) : nullptr;
    if (!link || link->closed) co_return;
    if (!s.candidate) co_return;
    const rtc::IceCandidate candidate = *s.candidate;
    if (candidate.candidate && candidate.candidate->startsWith(QStringLiteral("candidate:pp"))) {
        // A guessed address (port prediction): fields 5 and 6 are its address and port.
        const QStringList fields = candidate.candidate->split(' ');
        if (fields.size() > 5) link->guessedAddresses.insert(fields[4] + ':' + fields[5]);
    }
    if (link->remoteSet)
        co_await addCandidate(link, candidate);
    else
        link->pendingCandidates << candidate;
}

QCoro::Task<> P2PEngine::addCandidate(std::shared_ptr<RtcLink> link, rtc::IceCandidate candidate) {
    if (link->closed || !link->pc) co_return;
    try {
        co_await link->pc->addIceCandidate(std::move(candidate));
    } catch (const std::exception&) {
        // A candidate the stack refuses is ignored.
    }
}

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

void P2PEngine::setVoiceTree(bool on) {
    voiceTree = on;
    notify();
}

QCoro::Task<> P2PEngine::enterStage(int slot, bool camera) {
    log(QStringLiteral("scena: intru pe locul %1 (camera=%2)").arg(slot).arg(camera ? "da" : "nu"));
    notify();
    co_return;
}

QCoro::Task<> P2PEngine::startStageUplink(QString linkId, QString peer, int slot, bool audio,
                                          bool camera) {
    log(QStringLiteral("scena: legatura %1 catre %2, locul %3 (audio=%4, camera=%5)")
            .arg(linkId, peer)
            .arg(slot)
            .arg(audio ? "da" : "nu", camera ? "da" : "nu"));
    co_return;
}

QCoro::Task<> P2PEngine::acceptStageLink(QString linkId, QString peer, int slot, bool forward,
                                         bool camera) {
    log(QStringLiteral("scena: primesc legatura %1 de la %2, locul %3 (inainte=%4, camera=%5)")
            .arg(linkId, peer)
            .arg(slot)
            .arg(forward ? "da" : "nu", camera ? "da" : "nu"));
    co_return;
}

QCoro::Task<> P2PEngine::closeStageLink(QString linkId) {
    log(QStringLiteral("scena: inchid legatura %1").arg(linkId));
    co_return;
}

QCoro::Task<> P2PEngine::leaveStageLocal() {
    log(QStringLiteral("scena: ies"));
    notify();
    co_return;
}

QCoro::Task<> P2PEngine::setOwnSlot(int slot) {
    QPointer<P2PEngine> self(this);
    m_ownSlot = slot;
    co_await m_playout.setOwnSlot(slot);
    if (self) notify();
}

void P2PEngine::setGuestCamera(bool on) {
    m_guestCameraOn = on;
    if (m_ownCameraTrack) m_ownCameraTrack->setEnabled(on);
    notify();
}

void P2PEngine::setMicMuted(bool muted) {
    if (m_stageStream)
        for (const auto& t : m_stageStream->audioTracks())
            t->setEnabled(!muted);
    notify();
}

void P2PEngine::setSourceVideoEnabled(bool on) {
    if (m_programVideo) m_programVideo->setEnabled(on);
    notify();
}

void P2PEngine::setSourceAudioEnabled(bool on) {
    if (!m_programAudio.empty() && m_programAudio[0]) m_programAudio[0]->setEnabled(on);
    notify();
}

QCoro::Task<> P2PEngine::startSource(rtc::StreamPtr stream) {
    m_sourceStream = stream;
    const auto video = stream ? stream->videoTracks() : QList<rtc::TrackPtr>{};
    const auto audio = stream ? stream->audioTracks() : QList<rtc::TrackPtr>{};
    m_programVideo = video.isEmpty() ? nullptr : video.first();
    if (m_programAudio.size() < std::size_t(std::max(1, m_config.audioSlots)))
        m_programAudio.resize(std::size_t(std::max(1, m_config.audioSlots)));
    m_programAudio[0] = audio.isEmpty() ? nullptr : audio.first();
    if (m_videoRenderer) m_videoRenderer->setStream(stream);
    m_hasVideo = bool(m_programVideo);
    m_status = NodeStatus::live;
    m_depth = 0;
    log(QStringLiteral("sursa pornita (video=%1, audio=%2)")
            .arg(m_programVideo ? "true" : "false", m_programAudio[0] ? "true" : "false"));
    notify();
    co_return;
}

rtc::StreamPtr P2PEngine::releaseSourceStream() {
    auto stream = std::move(m_sourceStream);
    m_sourceStream.reset();
    return stream;
}

} // namespace quorvane
