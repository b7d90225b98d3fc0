#pragma once

#include "core/timers.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QHostInfo>
#include <QString>

namespace quorvane {

// The UDP port the server answers the network test on.
inline constexpr quint16 kNatTestPort = 3478;

// What an IPv4 address is, as far as the hairpin test cares.
enum class AddressKind { publicNet, privateNet, loopback, linkLocal, multicast, other };
AddressKind addressKind(const QHostAddress& address);
// Whether the device may aim packets at `seen`, the address the server says the
// device came from: only an address of the same kind as the server's own, so a
// reply can never steer the sweep at another network.
bool hairpinTargetAllowed(const QHostAddress& server, const QHostAddress& seen);

// Why a name lookup failed, in the report's words (Qt's own text is English).
QString lookupFailureText(QHostInfo::HostInfoError error);

// Tells how the NAT in front of the device treats UDP (filtering by port, and
// hairpinning with a port-guessing sweep), talking to `host` on `port`. The
// report is Romanian text; a failed name lookup becomes the report, any other
// failure throws.
QCoro::Task<QString> runNatTest(QString host, quint16 port = kNatTestPort,
                                Timers& timers = Timers::system());

} // namespace quorvane
