// The stage: a speaker's capture and stage-up links, the stage-down links
// whose media a node plays and forwards, and the mixes its children and
// speakers hear.
#include "capped_step.h"
#include "link_negotiation.h"
#include "p2p_engine.h"

#include <QPointer>

namespace quorvane {

namespace {

// stageMedia makes this many attempts with the devices asked for; when a camera was wanted, one
// microphone-only attempt follows, so a camera entry makes at most four getUserMedia calls.
constexpr int kCaptureTries = 3;
// Slept between attempts but not after the last, so three failures cost two pauses, 3000 ms in
// all.
constexpr int kCaptureRetryMs = 1500;

Json stageConstraints(bool camera) {
    Json c = Json::object();
    c["audio"] =
        Json{{"echoCancellation", true}, {"noiseSuppression", true}, {"autoGainControl", true}};
    // The ideal values are wishes the device may miss; only the frame rate has a hard ceiling,
    // through max.
    if (camera)
        c["video"] = Json{{"facingMode", "user"},
                          {"width", Json{{"ideal", 480}}},
                          {"height", Json{{"ideal", 360}}},
                          {"frameRate", Json{{"ideal", 15}, {"max", 15}}}};
    else
        c["video"] = false;
    return c;
}

// Stops a capture whose engine is gone; the stack outlives every engine,
// and each call goes on by itself (a dropped task finishes on its own).
void stopOrphanedCapture(const rtc::StreamPtr& stream) {
    if (!stream) return;
    for (const auto& t : stream->audioTracks() + stream->videoTracks())
        t->stop();
    stream->dispose();
}

QString idOf(const rtc::TrackPtr& track) {
    // A null track gives an empty id, so two missing tracks compare as equal.
    return track ? track->id() : QString();
}

QStringList idsOf(const QList<rtc::TrackPtr>& tracks) {
    QStringList ids;
    for (const auto& t : tracks)
        ids << idOf(t);
    return ids;
}

void setMixInputs(rtc::MixTrack& mix, const QList<rtc::TrackPtr>& inputs) {
    // Ids are compared in order, so setInputs runs only when a track came, went or moved, and
    // updateMixes can be called freely after each change.
    if (idsOf(mix.inputs()) != idsOf(inputs)) mix.setInputs(inputs);
}

} // namespace

// Mixes.

QList<rtc::TrackPtr> P2PEngine::mixInputs() const {
    QList<rtc::TrackPtr> inputs;
    for (std::size_t i = 0; i < m_program.audio.size(); ++i) {
        const auto& t = m_program.audio[i];
        // Empty slots are dropped, so a position in the result is not a slot number.
        if (!t) continue;
        // The creator's microphone switch mutes only the creator.
        if (m_config.isSource && i == 0 && !t->enabled()) continue;
        inputs << t;
    }
    return inputs;
}

rtc::MixPtr P2PEngine::programMix() {
    // Made on first use and filled before it is handed out. After closing no new mix is made, so
    // the result is null if none existed.
    if (!m_programMix && !m_closed) {
        m_programMix = m_stack.createMixTrack(QStringLiteral("program"));
        updateMixes();
    }
    return m_programMix;
}

void P2PEngine::updateMixes() {
    const auto inputs = mixInputs();
    if (m_programMix) setMixInputs(*m_programMix, inputs);
    // The cast gives null both when there is no relay track and when that track is not a mix;
    // either way there is nothing to update.
    if (auto relay = std::dynamic_pointer_cast<rtc::MixTrack>(m_relayMix))
        setMixInputs(*relay, inputs);
    for (const auto& l : m_links.stageDown.all()) {
        if (!l->returnMix) continue;
        // Each speaker hears everyone but itself: with inputs a, b, c and b as the microphone of
        // this link, its mix gets a and c. A link whose microphone has not arrived gets all of
        // them.
        QList<rtc::TrackPtr> minus;
        for (const auto& t : inputs)
            if (!l->micTrack || t->id() != l->micTrack->id()) minus << t;
        setMixInputs(*l->returnMix, minus);
    }
}

// Entering and capturing.

std::shared_ptr<Latch> P2PEngine::captureUnderWay() const {
    // A capture counts only for the stage round it began in. Begun in round 3 and left, which
    // makes the round 4, it is no longer reported, and a new entry opens its own.
    return m_capturingRound == m_stageRound ? m_capturing : nullptr;
}

bool P2PEngine::refusesOwnPeer(const QString& linkId, const QString& peer) {
    // True means refused, and the caller must return without making a link.
    if (peer != m_config.nodeId) return false;
    log(QStringLiteral("scena: legatura %1 catre mine insumi, refuzata").arg(linkId));
    return true;
}

QCoro::Task<rtc::StreamPtr> P2PEngine::stageMedia(bool camera) {
    QPointer<P2PEngine> self(this);
    QString failure;
    for (int attempt = 1; attempt <= kCaptureTries; ++attempt) {
        try {
            auto capturing = m_stack.getUserMedia(stageConstraints(camera));
            co_return co_await std::move(capturing);
        } catch (const std::exception& e) {
            // A handler cannot co_await, so only the text is kept here and the pause comes after
            // the catch block.
            failure = failureText(e);
        }
        // With the engine gone neither the log nor the timers may be touched; only the local
        // failure text is left to throw.
        if (!self) throw rtc::RtcError(failure);
        log(QStringLiteral("scena: microfon%1 nu pornesc (încercarea %2): %3")
                .arg(camera ? "/camera" : "")
                .arg(attempt)
                .arg(failure));
        if (attempt == kCaptureTries) break;
        co_await m_timers.sleep(kCaptureRetryMs);
        if (!self || m_closing) throw rtc::RtcError(failure);
    }
    // The camera may be what fails, so the microphone is tried alone. The stream then has no video
    // track, and enterStage goes on without an own camera.
    if (camera) {
        try {
            auto capturing = m_stack.getUserMedia(stageConstraints(false));
            auto stream = co_await std::move(capturing);
            if (self) log(QStringLiteral("scena: camera nu pornește, merg doar cu microfonul"));
            co_return stream;
        } catch (const std::exception& e) {
            failure = failureText(e);
        }
        if (self) log(QStringLiteral("scena: nici microfonul nu pornește: ") + failure);
    }
    // Callers get a stream or an exception; the text is that of the latest failure, the
    // microphone-only one if it was tried.
    throw rtc::RtcError(QStringLiteral("microfonul nu pornește: ") + failure);
}

QCoro::Task<> P2PEngine::stopStream(rtc::StreamPtr stream) {
    if (!stream) co_return;
    QPointer<P2PEngine> self(this);
    // The tracks are stopped one by one before the stream is disposed. The stream is taken by
    // value, which keeps it alive across the waits even after the caller has cleared its member.
    const auto tracks = stream->audioTracks() + stream->videoTracks();
    for (const auto& t : tracks) {
        auto stopping = cappedStep(m_timers, [t]() { return t->stop(); });
        co_await std::move(stopping);
        if (!self) co_return;
    }
    auto disposing = cappedStep(m_timers, [stream]() { return stream->dispose(); });
    co_await std::move(disposing);
}

QCoro::Task<> P2PEngine::captureStage(bool camera) {
    QPointer<P2PEngine> self(this);
    if (auto under = captureUnderWay()) {
        // One capture at a time: a second entry waits for the one under way.
        co_await under->wait();
        // Returns normally whether that capture worked or not, so callers must look at
        // m_stageStream afterwards.
        co_return;
    }
    // The local pointer keeps the latch alive for its waiters after m_capturing is cleared or
    // taken over by a later round.
    auto done = std::make_shared<Latch>();
    m_capturing = done;
    m_capturingRound = m_stageRound;
    // Compared after the wait: leaveStageLocal raises m_stageRound, which is how this capture
    // learns that its stage is over.
    const int round = m_stageRound;
    rtc::StreamPtr stream;
    std::exception_ptr failure;
    try {
        stream = co_await stageMedia(camera);
    } catch (...) {
        // Held rather than passed on at once, because the latch must be opened and the state put
        // right before the error leaves.
        failure = std::current_exception();
    }
    if (!self) {
        stopOrphanedCapture(stream);
        co_return;
    }
    // A later round may have put its own latch here in the meantime, and that one must stay.
    if (m_capturing == done) m_capturing.reset();
    if (round != m_stageRound || m_closing) {
        // Left (or closed) while the devices were opening: none stays open.
        done->open(false);
        if (stream) {
            log(QStringLiteral("scena: captura a sosit dupa iesire, o opresc"));
            co_await stopStream(stream);
        }
        co_return;
    }
    if (failure) {
        // Undoes the flag set by enterStage, so a later link starts a fresh entry. The waiters are
        // released before the error goes to the caller.
        m_onStage = false;
        done->open(false);
        notify();
        std::rethrow_exception(failure);
    }
    // Stored before the latch opens, since waiters read m_stageStream as soon as they resume.
    m_stageStream = stream;
    done->open(true);
}

QCoro::Task<> P2PEngine::enterStage(int slot, bool camera) {
    if (m_closing) co_return;
    QPointer<P2PEngine> self(this);
    const qint64 began = m_timers.nowMs();
    // Every wait below can let leaveStageLocal run; a changed round tells this entry to stop.
    const int round = m_stageRound;
    log(QStringLiteral("scena: acceptat, pornesc microfonul") + (camera ? " + camera" : ""));
    // Both flags are set before the first wait, so forwardAll and whatever runs meanwhile already
    // see a node on stage with its relay muted.
    m_onStage = true;
    m_relayMuted = true;
    m_step = QStringLiteral("scena: audio catre copii");
    co_await forwardAll();
    if (!self) co_return;
    m_step = QStringLiteral("scena: microfonul real");
    // Relay mode is switched off before the devices are opened; leaveStageLocal switches it on
    // again on nodes other than the source.
    co_await m_audio.setRelayMode(false);
    if (!self) co_return;
    m_step = QStringLiteral("scena: slotul meu");
    co_await setOwnSlot(slot);
    if (!self) co_return;
    // Left while preparing: no capture for a stage that is over.
    if (round != m_stageRound || m_closing) co_return;
    const qint64 prepared = m_timers.nowMs();
    m_step = QStringLiteral("scena: getUserMedia");
    // A stream that is already open is reused, so entering again does not open the devices twice.
    if (!m_stageStream) {
        co_await captureStage(camera);
        if (!self) co_return;
    }
    // captureStage can return without an error and without a stream, when the stage was left or
    // when the capture it waited for failed.
    if (round != m_stageRound || m_closing || !m_stageStream) co_return;
    log(QStringLiteral("scena: pregatire %1 ms, microfon/camera %2 ms")
            .arg(prepared - began)
            .arg(m_timers.nowMs() - prepared));
    const auto videos = m_stageStream->videoTracks();
    m_ownCameraTrack.reset();
    if (!videos.isEmpty()) m_ownCameraTrack = videos.first();
    m_guestCameraOn = true;
    m_step = QStringLiteral("scena: camera mea pe ecran");
    // Guest pictures use slots 1 to videoSlots inclusive. With three of them, a speaker in slot 4
    // keeps its camera track but gets no own picture here.
    if (m_ownCameraTrack && slot >= 1 && slot <= m_config.videoSlots) {
        co_await setGuestRenderer(slot, m_ownCameraTrack);
        if (!self) co_return;
    }
    m_step = QStringLiteral("scena: vocea si camera mea catre copii");
    co_await voiceMic();
    if (!self) co_return;
    // This entry set the flag to true at its start, so false means it was lifted during the steps
    // above, and only then must the children be forwarded to again.
    if (!m_relayMuted) {
        co_await forwardAll();
        if (!self) co_return;
    }
    m_step = QStringLiteral("scena: gata");
    log(QStringLiteral("pe scena, slot %1").arg(slot) + (m_ownCameraTrack ? " cu camera" : ""));
    notify();
}

// Stage-up links.

QCoro::Task<> P2PEngine::startStageUplink(QString linkId, QString peer, int slot, bool audio,
                                          bool camera) {
    if (m_closing || refusesOwnPeer(linkId, peer)) co_return;
    QPointer<P2PEngine> self(this);
    if (auto under = captureUnderWay()) {
        // An entry whose capture is still opening the devices: this link
        // goes on with that capture, never a second one.
        co_await under->wait();
        if (!self) co_return;
    }
    // Also reached when the capture waited for has failed: this link then makes an entry of its
    // own, and an error from it ends the link.
    if (!m_onStage || !m_stageStream) {
        co_await enterStage(slot, camera);
        if (!self) co_return;
    }
    // enterStage returns quietly when the stage is left midway, so its result is checked again
    // before a connection is made.
    if (m_closing || !m_onStage || !m_stageStream) co_return;
    // A link id is used by one link at a time; the old one is closed before its replacement is
    // created.
    if (auto old = m_links.stageUp.find(linkId)) {
        m_step = QStringLiteral("scena sus: inchid legatura veche");
        co_await dropStageUp(old);
        if (!self) co_return;
    }
    m_step = QStringLiteral("scena sus: createPeerConnection");
    auto creating = createPeer();
    const auto pc = co_await std::move(creating);
    if (!self) co_return;
    auto link = std::make_shared<RtcLink>(linkId, peer, LinkKind::stageUp, pc);
    link->slot = slot;
    // Not yet in m_links, so no other path would close this connection.
    if (m_closing) {
        co_await link->close(m_timers);
        co_return;
    }
    // Registered before the sections are added, so leaveStageLocal, which closes every stage-up
    // link, also reaches one that is still being set up.
    m_links.stageUp.insert(link);
    wire(link);
    // An own reference, since leaveStageLocal may empty m_stageStream during the waits below.
    const auto stream = m_stageStream;
    const auto mics = stream->audioTracks();
    if (audio && mics.isEmpty()) throw rtc::RtcError(QStringLiteral("microfon indisponibil"));
    // No braced lists in coroutines: g++ 12 destroys their elements twice.
    QList<rtc::StreamPtr> streams;
    streams << stream;
    if (audio) {
        m_step = QStringLiteral("scena sus: transceiver microfon");
        // Send-receive: the stage peer answers with the program without this voice.
        auto adding = limited<rtc::TransceiverPtr>(QStringLiteral("addTransceiver"), [pc, streams] {
            return pc->addTransceiver(rtc::MediaKind::audio, rtc::Direction::sendRecv, streams, {});
        });
        const auto mic = co_await std::move(adding);
        if (!self) co_return;
        const rtc::TrackPtr micTrack = mics.first();
        auto replacing = replace(mic, micTrack);
        co_await std::move(replacing);
        if (!self) co_return;
    }
    m_step = QStringLiteral("scena sus: transceiver ecran");
    // Added even when no screen is shared, so that startOwnScreen can later put a track on this
    // sender without a new offer.
    auto addingScreen = addSender(pc, rtc::MediaKind::video, negotiation::screenEncodings());
    link->stageScreenSender = co_await std::move(addingScreen);
    if (!self) co_return;
    if (m_ownScreenStream && !m_ownScreenStream->videoTracks().isEmpty()) {
        const rtc::TrackPtr screen = m_ownScreenStream->videoTracks().first();
        auto replacing = replace(link->stageScreenSender, screen);
        co_await std::move(replacing);
        if (!self) co_return;
    }
    // camera is what was asked for and m_ownCameraTrack what was captured; after a fallback to the
    // microphone alone this section is left out.
    if (camera && m_ownCameraTrack) {
        m_step = QStringLiteral("scena sus: transceiver camera");
        const auto cameraTrack = m_ownCameraTrack;
        const auto guestEncoding = negotiation::guestEncodings();
        auto adding = limited<rtc::TransceiverPtr>(
            QStringLiteral("addTransceiver"), [pc, streams, guestEncoding] {
                return pc->addTransceiver(rtc::MediaKind::video, rtc::Direction::sendOnly, streams,
                                          guestEncoding);
            });
        const auto sender = co_await std::move(adding);
        if (!self) co_return;
        auto replacing = replace(sender, cameraTrack);
        co_await std::move(replacing);
        if (!self) co_return;
    }
    // The offer comes last because it describes the sections that exist when it is made.
    auto offering = offerOn(pc, QStringLiteral("scena sus: "));
    const auto offer = co_await std::move(offering);
    if (!self) co_return;
    m_step = QStringLiteral("scena sus: gata");
    // The link may have been closed while the offer was being made, and then nothing is sent.
    if (link->closed) co_return;
    sendSdp(*link, offer);
    log(QStringLiteral("scena: oferta trimisa catre ") + peer);
    notify();
}

QCoro::Task<> P2PEngine::updateReturnFeed() {
    // The feed of the newest stage-up link that has one, else the program.
    rtc::TrackPtr feed;
    for (const auto& l : m_links.stageUp.all())
        if (!l->closed && l->returnFeed) feed = l->returnFeed;
    co_await m_playout.setReturnFeed(feed);
}

QCoro::Task<> P2PEngine::dropStageUp(std::shared_ptr<RtcLink> link) {
    QPointer<P2PEngine> self(this);
    // Taken out before closing, so updateReturnFeed below cannot choose the feed of this link
    // again.
    m_links.stageUp.take(link->linkId);
    co_await link->close(m_timers);
    if (!self) co_return;
    if (link->returnFeed) co_await updateReturnFeed();
}

// Stage-down links.

QCoro::Task<> P2PEngine::acceptStageLink(QString linkId, QString peer, int slot, bool forward,
                                         bool camera) {
    if (m_closing || refusesOwnPeer(linkId, peer)) co_return;
    QPointer<P2PEngine> self(this);
    if (auto old = m_links.stageDown.find(linkId)) {
        m_step = QStringLiteral("scena jos: inchid legatura veche");
        co_await dropStageDown(old);
        if (!self) co_return;
    }
    m_step = QStringLiteral("scena jos: createPeerConnection");
    auto creating = createPeer();
    const auto pc = co_await std::move(creating);
    if (!self) co_return;
    m_step = QStringLiteral("scena jos: gata");
    auto link = std::make_shared<RtcLink>(linkId, peer, LinkKind::stageDown, pc);
    // Set before the link is wired, because onStageTrack reads the slot and forwardToTree as soon
    // as a track arrives.
    link->slot = slot;
    link->forwardToTree = forward;
    link->hasCamera = camera;
    if (m_closing) {
        co_await link->close(m_timers);
        co_return;
    }
    m_links.stageDown.insert(link);
    wire(link);
    notify();
}

QCoro::Task<> P2PEngine::answerReturnFeed(std::shared_ptr<RtcLink> link, QString offer) {
    const auto mid = negotiation::sendRecvAudioMid(offer);
    // A speaker offering its voice send-only takes nothing back.
    if (!mid || link->closed) co_return;
    rtc::TransceiverPtr section;
    // The section is matched by kind and by mid, since a connection can hold several and only the
    // one offered as send-receive may carry the mix back.
    for (const auto& t : link->pc->getTransceivers())
        if (t->kind() == rtc::MediaKind::audio && t->mid() == *mid) section = t;
    if (!section) co_return;
    QPointer<P2PEngine> self(this);
    try {
        co_await section->setDirection(rtc::Direction::sendRecv);
    } catch (const std::exception& e) {
        if (self) log(QStringLiteral("scena jos: fara intoarcere: ") + failureText(e));
        // Without the direction change the speaker only loses its return feed; its own voice still
        // comes in over the link.
        co_return;
    }
    if (!self || link->closed) co_return;
    // Kept across repeated offers, so one link has one return mix, named after its id.
    if (!link->returnMix) link->returnMix = m_stack.createMixTrack("return-" + link->linkId);
    // Fills the mix before it goes on the sender.
    updateMixes();
    const rtc::TrackPtr back = link->returnMix;
    auto replacing = replace(section, back);
    co_await std::move(replacing);
}

void P2PEngine::onStageTrack(const std::shared_ptr<RtcLink>& link, const rtc::RemoteTrack& remote) {
    const auto& track = remote.track;
    const int slot = link->slot;
    if (link->kind == LinkKind::stageUp) {
        // The stage peer's return feed; nothing else comes back up.
        if (track->kind() != rtc::MediaKind::audio) return;
        link->returnFeed = track;
        log(QStringLiteral("scena: aud programul fara vocea mea"));
        // This handler is not a coroutine, so work that must wait is handed to background; the
        // same holds for the calls below.
        background([this] { return updateReturnFeed(); }, QStringLiteral("intoarcerea"));
        notify();
        return;
    }
    if (track->kind() == rtc::MediaKind::video) {
        // Camera and screen are both video, and only the mid tells them apart. A video track that
        // does not match screenMid is taken as the camera.
        if (remote.mid && !link->screenMid.isEmpty() && *remote.mid == link->screenMid) {
            link->screenTrack = track;
            if (slot > 0) m_stageScreens[slot] = track;
            background([this] { return pickScreen(true); }, QStringLiteral("ecranul vorbitorului"));
            notify();
            return;
        }
        link->cameraTrack = track;
        // The link remembers the track, but a slot outside 1 to videoSlots is neither shown nor
        // forwarded.
        if (slot < 1 || slot > m_config.videoSlots) return;
        if (link->forwardToTree) {
            m_stageVideo[slot] = track;
            // Indexed by slot number with entry 0 unused, hence one more than videoSlots.
            m_program.guestVideo.resize(std::size_t(m_config.videoSlots + 1));
            m_program.guestVideo[std::size_t(slot)] = track;
            background([this] { return forwardAll(); }, QStringLiteral("camera invitatului"));
        }
        background([this, slot, track] { return setGuestRenderer(slot, track); },
                   QStringLiteral("imaginea invitatului"));
        log(QStringLiteral("camera invitatului in slotul %1").arg(slot) +
            (link->forwardToTree ? " (retransmisa)" : ""));
        notify();
        return;
    }
    // The upper bound is exclusive here, unlike for video: with audioSlots 4, speakers may use
    // slots 1 to 3. Slot 0 is the creator's voice.
    if (slot < 1 || slot >= m_config.audioSlots) return;
    link->micTrack = track;
    if (link->forwardToTree) {
        m_stageAudio[slot] = track;
        m_program.audio.resize(std::size_t(m_config.audioSlots));
        m_program.audio[std::size_t(slot)] = track;
        background([this] { return forwardAll(); }, QStringLiteral("vorbitorul"));
    }
    // Needs micTrack and the program entry already set, or the speaker could hear itself in its
    // return mix.
    updateMixes();
    // Played here even when the link does not forward to the tree.
    background([this, slot, track] { return m_playout.setTrack(slot, track); },
               QStringLiteral("sunetul vorbitorului"));
    log(QStringLiteral("vorbitor conectat in slotul %1").arg(slot) +
        (link->forwardToTree ? " (retransmis in arbore)" : ""));
    notify();
}

QCoro::Task<> P2PEngine::dropStageDown(std::shared_ptr<RtcLink> link) {
    QPointer<P2PEngine> self(this);
    // Taken out first, so the searches below for another link of the same slot do not find this
    // one.
    m_links.stageDown.take(link->linkId);
    co_await link->close(m_timers);
    if (!self) co_return;
    // The member is emptied before the wait, so nothing else uses a mix that is being stopped.
    if (const auto back = std::exchange(link->returnMix, nullptr)) {
        auto stopping = cappedStep(m_timers, [back]() { return back->stop(); });
        co_await std::move(stopping);
        if (!self) co_return;
    }
    const int s = link->slot;
    const auto up = m_links.upstream;
    // Both lists may still be shorter than the slot numbers; sizing them here makes the indexed
    // writes below valid.
    m_program.audio.resize(std::size_t(m_config.audioSlots));
    m_program.guestVideo.resize(std::size_t(m_config.videoSlots + 1));
    // Another link of the same slot with a microphone keeps the slot.
    std::shared_ptr<RtcLink> other;
    for (const auto& l : m_links.stageDown.all())
        if (l->slot == s && l->micTrack) other = l;
    if (s >= 1 && s < m_config.audioSlots) {
        if (other) {
            if (other->forwardToTree) {
                m_stageAudio[s] = other->micTrack;
                m_program.audio[std::size_t(s)] = other->micTrack;
                if (other->cameraTrack && s <= m_config.videoSlots) {
                    m_stageVideo[s] = other->cameraTrack;
                    m_program.guestVideo[std::size_t(s)] = other->cameraTrack;
                }
            }
        } else {
            // With no other speaker in the slot, it falls back to what the upstream link carries
            // there, or to null when there is no upstream or no such track.
            m_stageAudio.remove(s);
            rtc::TrackPtr upstreamAudio;
            if (up) upstreamAudio = up->audioTracks.value(s);
            m_program.audio[std::size_t(s)] = upstreamAudio;
            // Named first: g++ 12 destroys a temporary of a conditional in
            // a coroutine call twice.
            rtc::TrackPtr played;
            // The source plays nothing in the freed slot; other nodes go back to the upstream
            // voice.
            if (!m_config.isSource) played = upstreamAudio;
            co_await m_playout.setTrack(s, played);
            if (!self) co_return;
            // Audio and video slots are limited separately, so a slot can have a voice and no
            // picture.
            if (s <= m_config.videoSlots) {
                m_stageVideo.remove(s);
                rtc::TrackPtr upstreamGuest;
                if (up) upstreamGuest = up->guestTracks.value(s);
                m_program.guestVideo[std::size_t(s)] = upstreamGuest;
                co_await setGuestRenderer(s, upstreamGuest);
                if (!self) co_return;
            }
        }
        co_await forwardAll();
        if (!self) co_return;
    }
    // The screen is checked apart from the microphone: it stays listed while another link of the
    // slot has a screen, and otherwise pickScreen chooses anew.
    if (link->screenTrack && s > 0) {
        bool kept = false;
        for (const auto& l : m_links.stageDown.all())
            if (l->slot == s && l->screenTrack) kept = true;
        if (!kept) {
            m_stageScreens.remove(s);
            co_await pickScreen(true);
            if (!self) co_return;
        }
    }
    // Runs after the program has changed, so the remaining speakers' mixes lose the voice that
    // left.
    updateMixes();
}

QCoro::Task<> P2PEngine::closeStageLink(QString linkId) {
    QPointer<P2PEngine> self(this);
    // The id is looked up among both kinds of link; an unknown one changes nothing beyond the
    // notification.
    if (auto down = m_links.stageDown.find(linkId)) {
        co_await dropStageDown(down);
        if (!self) co_return;
    }
    if (auto up = m_links.stageUp.find(linkId)) {
        co_await dropStageUp(up);
        if (!self) co_return;
    }
    notify();
}

// Leaving.

QCoro::Task<> P2PEngine::leaveStageLocal() {
    QPointer<P2PEngine> self(this);
    // A capture still opening the devices belongs to the stage left now.
    ++m_stageRound;
    // Comes before the stage-up links are cleared, because stopOwnScreen goes through them to take
    // the screen off their senders.
    co_await stopOwnScreen();
    if (!self) co_return;
    // The links leave the shared set before the first close is awaited, so other code no longer
    // finds them while they go down.
    const auto ups = m_links.stageUp.all();
    m_links.stageUp.clear();
    for (const auto& l : ups) {
        co_await l->close(m_timers);
        if (!self) co_return;
    }
    co_await m_playout.setReturnFeed(nullptr);
    if (!self) co_return;
    // The member is null before the devices stop, so code running meanwhile sees no stream to
    // reuse.
    if (auto stream = std::exchange(m_stageStream, nullptr)) {
        co_await stopStream(stream);
        if (!self) co_return;
    }
    // Remembered because setOwnSlot(-1) overwrites it before the renderer of that slot is
    // restored.
    const int oldSlot = m_ownSlot;
    m_ownCameraTrack.reset();
    if (!m_config.isSource) {
        try {
            co_await m_audio.setRelayMode(true);
        } catch (const std::exception& e) {
            // A failed switch back is only logged, since the rest of the leaving must still be
            // done.
            if (self) log(QStringLiteral("scena: modul de releu: ") + failureText(e));
        }
        if (!self) co_return;
    }
    m_onStage = false;
    m_relayMuted = false;
    co_await voiceMic();
    if (!self) co_return;
    co_await setOwnSlot(-1);
    if (!self) co_return;
    if (oldSlot >= 1 && oldSlot <= m_config.videoSlots) {
        // The slot showed the own camera; now it gets the guest track of the program, or null,
        // which also covers a list too short for the slot.
        rtc::TrackPtr shown;
        if (std::size_t(oldSlot) < m_program.guestVideo.size())
            shown = m_program.guestVideo[std::size_t(oldSlot)];
        co_await setGuestRenderer(oldSlot, shown);
        if (!self) co_return;
    }
    // Comes last, when the flags, slot and voice are back in their off-stage state.
    co_await forwardAll();
    if (!self) co_return;
    log(QStringLiteral("coborat de pe scena"));
    notify();
}

// Own media switches.

QCoro::Task<> P2PEngine::setOwnSlot(int slot) {
    QPointer<P2PEngine> self(this);
    // Set before the playout is told, so code running during the wait reads the new slot. Leaving
    // the stage passes -1.
    m_ownSlot = slot;
    co_await m_playout.setOwnSlot(slot);
    if (self) notify();
}

void P2PEngine::setGuestCamera(bool on) {
    m_guestCameraOn = on;
    // The track is only enabled or disabled and stays on its senders, so switching needs no new
    // offer.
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
    if (m_program.video) m_program.video->setEnabled(on);
    notify();
}

void P2PEngine::setSourceAudioEnabled(bool on) {
    // Entry 0 is the creator's voice; it is missing until the program has been filled.
    if (!m_program.audio.empty() && m_program.audio[0]) m_program.audio[0]->setEnabled(on);
    // On the source mixInputs leaves out a disabled creator track, so the mixes must be rebuilt on
    // each switch.
    updateMixes();
    notify();
}

} // namespace quorvane
