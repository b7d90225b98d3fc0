#pragma once

#include "core/json.h"
#include "rtc/rtc_stack.h"
#include "rtc_link.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane::negotiation {

// The same configuration for every link: the server's ICE servers, as given.
rtc::PeerConfig peerConfig(const Json& iceServers);

// Where a link's connection events go.
struct LinkHandlers {
    std::function<void(const Json& signal)> send; // a local candidate, as a "signal"
    std::function<void(const std::shared_ptr<RtcLink>&, rtc::PeerState)> state;
    std::function<void(const std::shared_ptr<RtcLink>&, const rtc::RemoteTrack&)> track;
};

// The sending limits of a guest camera and of a screen, on child and stage links.
const QList<rtc::SendEncoding>& guestEncodings();
const QList<rtc::SendEncoding>& screenEncodings();

// Binds the events of the link's connection, once when the link is made.
// Each reaches its handler only while owner and the link live; a closed
// link sends no candidate.
void wire(const std::shared_ptr<RtcLink>& link, QPointer<QObject> owner, LinkHandlers handlers);

// Reads a parent's offer into the link's sections: video 0 the main video,
// 1 to videoSlots the guests, videoSlots + 1 the screen; audio k slot k.
void mapOfferSections(RtcLink& link, const QString& sdp, int videoSlots);

// Reads a speaker's offer on a stage-down link: its screen section is the
// first video section when there are two or more (screen, then camera), or
// when there is one and the speaker was announced without camera.
void mapStageMids(RtcLink& link, const QString& sdp);

// The mid of the offer's first audio section when it is offered
// send-receive, so an answer can send back on it; none otherwise (no audio
// section, or one offered send-only by a speaker that takes nothing back).
std::optional<QString> sendRecvAudioMid(const QString& sdp);

// The address and port of a guessed candidate (port prediction); none for
// any other candidate.
std::optional<QString> guessedAddress(const rtc::IceCandidate& candidate);

} // namespace quorvane::negotiation
