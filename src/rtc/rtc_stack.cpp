#include "rtc_stack.h"

namespace quorvane::rtc {

QString peerStateName(PeerState state) {
    switch (state) {
    case PeerState::fresh:
        return QStringLiteral("new");
    case PeerState::connecting:
        return QStringLiteral("connecting");
    case PeerState::connected:
        return QStringLiteral("connected");
    case PeerState::disconnected:
        return QStringLiteral("disconnected");
    case PeerState::failed:
        return QStringLiteral("failed");
    case PeerState::closed:
        return QStringLiteral("closed");
    }
    return QStringLiteral("new");
}

Json PeerConfig::toJson() const {
    return Json{{"iceServers", iceServers.is_array() ? iceServers : Json::array()},
                {"sdpSemantics", "unified-plan"},
                {"bundlePolicy", "max-bundle"}};
}

} // namespace quorvane::rtc
