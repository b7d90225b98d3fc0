/*
 * Plays both ends of a negotiation in memory. A description is plain text that lists the
 * transceivers, and setRemoteDescription reads the sender's name from it and, for an offer, adds
 * matching receiving sections. Once two connections name each other and both hold a local and a
 * remote description, tryPair links them and, on a later event-loop turn, hands over tracks and
 * reports the states. Calls are recorded in the shared FakeRtcStack before a failure flag acts,
 * and handlers are no longer called once closed is set.
 */
#include "fake_peer_connection.h"

#include "fake_media.h"
#include "fake_rtc_stack.h"

#include <QPointer>
#include <QTimer>

namespace quorvane::rtc::fake {

namespace {
QString kindName(MediaKind kind) {
    return kind == MediaKind::audio ? "audio" : "video";
}
QString directionLine(Direction direction) {
    switch (direction) {
    case Direction::sendRecv:
        return QStringLiteral("a=sendrecv");
    case Direction::sendOnly:
        return QStringLiteral("a=sendonly");
    case Direction::recvOnly:
        return QStringLiteral("a=recvonly");
    case Direction::inactive:
        break;
    }
    return QStringLiteral("a=inactive");
}
} // namespace

FakeTransceiver::FakeTransceiver(FakeRtcStack& stack, QString owner, MediaKind kind,
                                 Direction direction)
    : m_stack(stack), m_owner(std::move(owner)), m_kind(kind), m_direction(direction) {}

QCoro::Task<> FakeTransceiver::replaceTrack(TrackPtr track) {
    m_stack.record(QStringLiteral("%1.replaceTrack %2 %3")
                       .arg(m_owner, m_mid.value_or("?"), track ? track->id() : "-"));
    // Thrown before the assignment, so a refused swap keeps the old track.
    if (failReplace) throw RtcError(QStringLiteral("pista refuzată"));
    m_track = std::move(track);
    // After pairing, the far side's received track follows the swap without a new negotiation; a
    // null track empties its sourceId. If that track is gone, lock() gives null and only this side
    // changes.
    if (auto far = std::dynamic_pointer_cast<FakeTrack>(farTrack.lock()))
        far->sourceId = m_track ? m_track->id() : QString();
    co_return;
}

QCoro::Task<> FakeTransceiver::setDirection(Direction direction) {
    m_stack.record(QStringLiteral("%1.setDirection %2 %3")
                       .arg(m_owner, m_mid.value_or("?"))
                       .arg(int(direction)));
    // Only the sending directions fail; recvOnly and inactive still work on such a section. The
    // old direction stays after a throw.
    if (noVoiceCodec && (direction == Direction::sendRecv || direction == Direction::sendOnly))
        throw RtcError(QStringLiteral("secțiunea nu are Opus"));
    m_direction = direction;
    co_return;
}

FakePeerConnection::FakePeerConnection(FakeRtcStack& stack, QString name, PeerConfig config)
    : m_stack(stack), m_name(std::move(name)), m_config(std::move(config)) {}

QCoro::Task<TransceiverPtr> FakePeerConnection::addTransceiver(MediaKind kind, Direction direction,
                                                               QList<StreamPtr> streams,
                                                               QList<SendEncoding> encodings) {
    m_stack.record(m_name + ".addTransceiver " + kindName(kind));
    auto t = std::make_shared<FakeTransceiver>(m_stack, m_name, kind, direction);
    t->streams = std::move(streams);
    t->encodings = std::move(encodings);
    m_transceivers << t;
    co_return t;
}

// "fake <type> from=<name>" then per section "m=<kind> <mid> <track id or ->", "a=mid:<mid>"
// and its direction ("a=sendonly", ...).
QString FakePeerConnection::describe(const QString& type) const {
    QStringList lines{QStringLiteral("fake %1 from=%2").arg(type, m_name)};
    // A section without a mid is written with its index, the value setLocalDescription will
    // assign, so text and transceivers agree. A connection named "a" with one sendRecv audio
    // section carrying mic1 gives "fake offer from=a", "m=audio 0 mic1", "a=mid:0", "a=sendrecv".
    for (int i = 0; i < m_transceivers.size(); ++i) {
        const auto& t = m_transceivers[i];
        lines << QStringLiteral("m=%1 %2 %3")
                     .arg(kindName(t->kind()), t->mid().value_or(QString::number(i)),
                          t->track() ? t->track()->id() : "-");
        lines << "a=mid:" + t->mid().value_or(QString::number(i));
        lines << directionLine(t->direction());
    }
    return lines.join('\n');
}

QCoro::Task<SessionDescription> FakePeerConnection::createOffer() {
    m_stack.record(m_name + ".createOffer");
    co_return SessionDescription{"offer", describe("offer")};
}

QCoro::Task<SessionDescription> FakePeerConnection::createAnswer() {
    m_stack.record(m_name + ".createAnswer");
    if (!remoteDescription) throw RtcError(QStringLiteral("nu există ofertă"));
    co_return SessionDescription{"answer", describe("answer")};
}

QCoro::Task<> FakePeerConnection::setLocalDescription(SessionDescription description) {
    m_stack.record(m_name + ".setLocalDescription " + description.type);
    // Sections made from a remote offer already have the offerer's mid and keep it; the rest get
    // their index.
    for (int i = 0; i < m_transceivers.size(); ++i)
        if (!m_transceivers[i]->mid()) m_transceivers[i]->setMid(QString::number(i));
    localDescription = description;
    if (m_stack.gatherCandidates) {
        // The candidate is fired from the event loop, not from inside this call. By then the
        // connection or the stack's guard object may be gone, hence the two weak handles checked
        // in the lambda.
        QPointer<QObject> alive = m_stack.guard();
        std::weak_ptr<FakePeerConnection> weak = shared_from_this();
        QTimer::singleShot(0, [weak, alive] {
            auto self = weak.lock();
            if (!self || !alive || self->closed) return;
            self->fireCandidate(
                {QStringLiteral("candidate:1 1 udp 2122260223 127.0.0.1 50000 typ host"),
                 QStringLiteral("0"), 0});
            // The handler just called may have closed the connection, so closed is read again. The
            // empty candidate marks the end of gathering.
            if (!self->closed) self->fireCandidate({});
        });
    }
    tryPair();
    co_return;
}

QCoro::Task<> FakePeerConnection::setRemoteDescription(SessionDescription description) {
    m_stack.record(m_name + ".setRemoteDescription " + description.type);
    if (failRemote) throw RtcError(QStringLiteral("descriere respinsă"));
    const QStringList lines = description.sdp.split('\n');
    // split() gives one empty string for an empty text, which then fails the prefix test. Throwing
    // here leaves the earlier description and far name untouched.
    if (lines.isEmpty() || !lines[0].startsWith("fake "))
        throw RtcError(QStringLiteral("SDP necunoscut"));
    // Takes all that follows the marker: "fake offer from=alice" gives "alice".
    m_farName = lines[0].section("from=", 1);
    remoteDescription = description;
    // An answer adds no sections, since the offerer already has its own.
    if (description.type == "offer") {
        // The answerer gets one receiving section per offered one, with the offer's mids.
        for (int i = 1; i < lines.size(); ++i) {
            if (!lines[i].startsWith("m=")) continue;
            // "m=audio 0 mic1" splits into audio, 0 and mic1. The track id is not used here,
            // because pairing reads the tracks from the transceivers themselves.
            const QStringList parts = lines[i].trimmed().mid(2).split(' ');
            if (parts.size() < 3) continue;
            const MediaKind kind = parts[0] == "audio" ? MediaKind::audio : MediaKind::video;
            auto t = std::make_shared<FakeTransceiver>(m_stack, m_name, kind, Direction::recvOnly);
            t->setMid(parts[1]);
            t->noVoiceCodec = kind == MediaKind::audio && sectionsWithoutOpus.contains(parts[1]);
            m_transceivers << t;
        }
    }
    tryPair();
    co_return;
}

// Runs at the end of both description setters on either side, so whichever call supplies the last
// missing piece does the pairing. The early returns are the ordinary "not yet" cases.
void FakePeerConnection::tryPair() {
    if (m_paired || !localDescription || !remoteDescription) return;
    auto far = m_stack.peerNamed(m_farName);
    if (!far || far->m_paired || !far->localDescription || !far->remoteDescription) return;
    if (far->m_farName != m_name) return;
    // Both flags are set before the timer is queued, so the far side's own tryPair cannot queue a
    // second delivery. They are not reset, so a later exchange delivers no tracks again.
    m_paired = far->m_paired = true;
    // Each side receives what the other's sections carry, keyed by mid.
    auto deliver = [](FakePeerConnection& from, FakePeerConnection& to) {
        // Directions and tracks are read when the timer fires, not when the pair was found. A
        // sending section without a track is still delivered, with an empty sourceId. farTrack is
        // weak, so it expires at once if no handler keeps the track.
        for (const auto& sent : from.m_transceivers) {
            if (sent->direction() == Direction::recvOnly ||
                sent->direction() == Direction::inactive)
                continue;
            sent->farTrack = to.fireTrack(sent->kind(), sent->mid().value_or(QString()),
                                          sent->track() ? sent->track()->id() : QString());
        }
    };
    std::weak_ptr<FakePeerConnection> a = shared_from_this(), b = far;
    QPointer<QObject> alive = m_stack.guard();
    QTimer::singleShot(0, [a, b, alive, deliver] {
        auto x = a.lock(), y = b.lock();
        if (!alive || !x || !y || x->closed || y->closed) return;
        deliver(*x, *y);
        deliver(*y, *x);
        // Tracks come before states, and both sides report connecting before either reports
        // connected.
        for (auto* p : {x.get(), y.get()})
            p->fireState(PeerState::connecting);
        for (auto* p : {x.get(), y.get()})
            p->fireState(PeerState::connected);
    });
}

QCoro::Task<> FakePeerConnection::addIceCandidate(IceCandidate candidate) {
    m_stack.record(m_name + ".addIceCandidate");
    // The local copy keeps the latch alive during the wait even if candidateGate is reset.
    // failCandidate is read afterwards, so it can still be set while the call is held.
    if (auto gate = candidateGate) co_await gate->wait();
    if (failCandidate) throw RtcError(QStringLiteral("candidat respins"));
    remoteCandidates << candidate;
}

QCoro::Task<QList<StatsReport>> FakePeerConnection::stats() {
    m_stack.record(m_name + ".stats");
    if (hangStats) co_await m_stack.never();
    if (statsSource) co_return statsSource();
    // A copy: co_return of a member would move it out.
    QList<StatsReport> reports = scriptedStats;
    co_return reports;
}

QList<TransceiverPtr> FakePeerConnection::getTransceivers() const {
    QList<TransceiverPtr> out;
    for (const auto& t : m_transceivers)
        out << t;
    return out;
}

QCoro::Task<> FakePeerConnection::close() {
    m_stack.record(m_name + ".close");
    // A close that fails or hangs leaves closed false, so events keep reaching the handlers.
    if (failClose) throw RtcError(QStringLiteral("închiderea a eșuat"));
    if (hangClose) co_await m_stack.never();
    closed = true;
}

QCoro::Task<> FakePeerConnection::dispose() {
    m_stack.record(m_name + ".dispose");
    disposed = true;
    co_return;
}

void FakePeerConnection::fireState(PeerState state) {
    if (closed) return;
    if (onConnectionState) onConnectionState(state);
}

void FakePeerConnection::fireCandidate(const IceCandidate& candidate) {
    if (closed) return;
    if (onIceCandidate) onIceCandidate(candidate);
}

// The track is created and returned even when the connection is closed or has no handler, so the
// result is not null.
std::shared_ptr<MediaTrack> FakePeerConnection::fireTrack(MediaKind kind, const QString& mid,
                                                          const QString& sourceId) {
    auto track =
        std::make_shared<FakeTrack>(m_stack, m_stack.nextId("rx"), kind, QStringLiteral("remote"));
    track->sourceId = sourceId;
    if (!closed && onTrack) onTrack(RemoteTrack{track, mid});
    return track;
}

} // namespace quorvane::rtc::fake
