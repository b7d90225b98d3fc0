/*
 * Prepares links for negotiation: send limits for video, event handlers on the peer connection,
 * and the reading of SDP text and ICE candidates. Sections are told apart by their media kind and
 * position in the SDP, and the mids found are stored on the link or returned. The SDP readers scan
 * line by line, carrying the current section's kind from its "m=" line to the lines that follow.
 */
#include "link_negotiation.h"

#include "tree_messages.h"

namespace quorvane::negotiation {

rtc::PeerConfig peerConfig(const Json& iceServers) {
    rtc::PeerConfig config;
    config.iceServers = iceServers;
    return config;
}

namespace {
// One encoding at full resolution; the callers differ only in the bitrate and frame rate they
// allow.
QList<rtc::SendEncoding> encoding(int maxBitrate, int maxFramerate) {
    rtc::SendEncoding e;
    e.maxBitrate = maxBitrate;
    e.maxFramerate = maxFramerate;
    e.numTemporalLayers = 1;
    e.scaleResolutionDownBy = 1.0;
    e.priority = QStringLiteral("low");
    return {e};
}
} // namespace

const QList<rtc::SendEncoding>& guestEncodings() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const auto e = encoding(350000, 15);
    return e;
}

const QList<rtc::SendEncoding>& screenEncodings() {
    static const auto e = encoding(4000000, 30);
    return e;
}

void wire(const std::shared_ptr<RtcLink>& link, QPointer<QObject> owner, LinkHandlers handlers) {
    // The callbacks are stored on the link's own connection. A shared pointer in them would make
    // the link keep itself alive, so they hold a weak one and do nothing once the link or the
    // owner is gone.
    std::weak_ptr<RtcLink> weak = link;
    auto shared = std::make_shared<LinkHandlers>(std::move(handlers));
    link->pc->onIceCandidate = [owner, weak, shared](const rtc::IceCandidate& c) {
        const auto l = weak.lock();
        // Candidates of a closed link are dropped, whereas state changes and tracks below are
        // still passed on for as long as the link exists.
        if (!owner || !l || l->closed) return;
        if (auto m = treemsg::signalCandidate(l->to, l->linkId, c)) shared->send(*m);
    };
    link->pc->onConnectionState = [owner, weak, shared](rtc::PeerState state) {
        const auto l = weak.lock();
        if (owner && l) shared->state(l, state);
    };
    link->pc->onTrack = [owner, weak, shared](const rtc::RemoteTrack& remote) {
        const auto l = weak.lock();
        if (owner && l) shared->track(l, remote);
    };
}

void mapOfferSections(RtcLink& link, const QString& sdp, int videoSlots) {
    QString media;
    int audio = 0;
    int video = 0;
    for (QString line : sdp.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith(QStringLiteral("m="))) {
            media = line.mid(2).section(' ', 0, 0);
        } else if (line.startsWith(QStringLiteral("a=mid:"))) {
            const QString mid = line.mid(6).trimmed();
            if (media == "audio") {
                link.audioMids[mid] = audio++;
            } else if (media == "video") {
                // Position decides the role, so the offer's section order must agree with
                // videoSlots. With 2 slots, the first video section is the main picture, the
                // second and third are guests 1 and 2, and the fourth is the screen. Audio
                // sections are numbered separately from 0.
                const int j = video++;
                if (j == 0)
                    link.videoMid = mid;
                else if (j == videoSlots + 1)
                    link.screenMid = mid;
                else
                    link.guestMids[mid] = j;
            }
        }
    }
}

namespace {

QStringList sdpLines(const QString& sdp) {
    QStringList lines = sdp.split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

bool isDirection(const QString& line) {
    return line == "a=sendrecv" || line == "a=sendonly" || line == "a=recvonly" ||
           line == "a=inactive";
}

} // namespace

void mapStageMids(RtcLink& link, const QString& sdp) {
    QString media;
    QStringList videoMids;
    for (const QString& line : sdpLines(sdp)) {
        if (line.startsWith(QStringLiteral("m=")))
            media = line.mid(2).section(' ', 0, 0);
        else if (line.startsWith(QStringLiteral("a=mid:")) && media == "video")
            videoMids << line.mid(6).trimmed();
    }
    // With two or more video sections the first is the screen. A single one is the screen only if
    // the link has no camera; otherwise the screen mid is emptied, which also clears an earlier
    // one.
    const bool screen = videoMids.size() >= 2 || (videoMids.size() == 1 && !link.hasCamera);
    link.screenMid = screen ? videoMids.first() : QString();
}

std::optional<QString> sendRecvAudioMid(const QString& sdp) {
    // A section without its own direction takes the session's, and that is
    // send-receive when the session names none.
    QString sessionDirection = QStringLiteral("a=sendrecv");
    QString media;
    QString mid;
    QString direction;
    bool inAudio = false;
    // Judges the first audio section once it is complete, because its mid and direction may come
    // in either order. If the session says "a=sendonly" and the section names no direction, the
    // answer is none.
    auto verdict = [&]() -> std::optional<QString> {
        const QString d = direction.isEmpty() ? sessionDirection : direction;
        if (d == "a=sendrecv" && !mid.isEmpty()) return mid;
        return std::nullopt;
    };
    for (const QString& line : sdpLines(sdp)) {
        if (line.startsWith(QStringLiteral("m="))) {
            // The next "m=" line ends the audio section, so later audio sections are not looked
            // at.
            if (inAudio) return verdict();
            media = line.mid(2).section(' ', 0, 0);
            inAudio = media == "audio";
            mid.clear();
            direction.clear();
        } else if (media.isEmpty() && isDirection(line)) {
            // Only direction lines before the first "m=" reach this branch; they set the default
            // for sections without their own.
            sessionDirection = line;
        } else if (inAudio && line.startsWith(QStringLiteral("a=mid:"))) {
            mid = line.mid(6).trimmed();
        } else if (inAudio && isDirection(line)) {
            direction = line;
        }
    }
    // Needed when the audio section is the last one and no further "m=" line closes it.
    if (inAudio) return verdict();
    return std::nullopt;
}

std::optional<QString> guessedAddress(const rtc::IceCandidate& candidate) {
    // Only candidates whose foundation starts with "pp" count as guessed; a missing candidate text
    // gives none as well.
    if (!candidate.candidate || !candidate.candidate->startsWith(QStringLiteral("candidate:pp")))
        return std::nullopt;
    // Fields 5 and 6 are the address and the port.
    const QStringList fields = candidate.candidate->split(' ');
    // A text too short to hold a port is turned away before it is indexed; the indexes below count
    // from 0.
    if (fields.size() <= 5) return std::nullopt;
    return fields[4] + ':' + fields[5];
}

} // namespace quorvane::negotiation
