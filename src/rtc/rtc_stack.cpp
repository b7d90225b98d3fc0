/*
 * Gives peer states their standard WebRTC names, builds the configuration map for a stack, and
 * tells whether the server address points at this machine.
 */
#include "rtc_stack.h"
#include "stack_settings.h"

#include <QRegularExpression>
#include <QUrl>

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
    // Anything but an array becomes an empty one, so "iceServers" is a list in every case.
    return Json{{"iceServers", iceServers.is_array() ? iceServers : Json::array()},
                {"sdpSemantics", "unified-plan"},
                {"bundlePolicy", "max-bundle"}};
}

bool StackSettings::loopbackServer() const {
    const QString host = QUrl(serverUrl.trimmed()).host().toLower();
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    // Compares text and looks nothing up. An address without a scheme has an empty host and gives
    // false.
    return host == QLatin1String("localhost") || host == QLatin1String("::1") ||
           ipv4Loopback.match(host).hasMatch();
}

} // namespace quorvane::rtc
