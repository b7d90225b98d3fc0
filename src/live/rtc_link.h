#pragma once

#include "core/timers.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace quorvane {

enum class LinkKind { upstream, downstream, stageUp, stageDown };
QString linkKindName(LinkKind kind);

// One peer connection of the engine, named by the server's link id.
class RtcLink final {
public:
    RtcLink(QString linkId, QString to, LinkKind kind, rtc::PeerPtr pc);

    // Once only: cancels the grace timer, closes and then disposes the
    // connection, each bounded; never fails.
    QCoro::Task<> close(Timers& timers);

    QString linkId;
    QString to;
    LinkKind kind;
    rtc::PeerPtr pc;
    bool isStandby = false;
    bool closed = false;
    bool remoteSet = false;
    QList<rtc::IceCandidate> pendingCandidates;
    int refusedCandidates = 0;
    std::optional<rtc::PeerState> state;
    std::optional<qint64> connectedAt;
    Timer graceTimer;

    // Senders of a child link and what each carries now.
    rtc::TransceiverPtr videoSender;
    QList<rtc::TransceiverPtr> guestSenders;
    rtc::TransceiverPtr screenSender;
    QList<rtc::TransceiverPtr> audioSenders;
    QString sentVideo;
    QMap<int, QString> sentGuest;
    QString sentScreen;
    QMap<int, QString> sentAudio;

    // What an upstream-kind link received, and the offer's sections.
    rtc::TrackPtr videoTrack;
    QMap<int, rtc::TrackPtr> guestTracks;
    QMap<int, rtc::TrackPtr> audioTracks;
    rtc::TrackPtr screenTrack;
    QString videoMid;
    QMap<QString, int> guestMids;
    QMap<QString, int> audioMids;
    QString screenMid;

    rtc::TransceiverPtr voiceSender;
    rtc::TransceiverPtr stageScreenSender;
    int slot = -1;
    bool forwardToTree = false;
    bool hasCamera = false;
    rtc::TrackPtr cameraTrack;
    rtc::TrackPtr micTrack;
    // Stage-down: the program without this speaker's voice, sent back on the
    // offered audio section. Stage-up: that feed as it arrives.
    rtc::MixPtr returnMix;
    rtc::TrackPtr returnFeed;
    QSet<QString> guessedAddresses;
    std::optional<QString> route;
};

} // namespace quorvane
