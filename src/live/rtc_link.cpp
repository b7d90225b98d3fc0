#include "rtc_link.h"

#include "capped_step.h"

namespace quorvane {

QString linkKindName(LinkKind kind) {
    switch (kind) {
    case LinkKind::upstream:
        return QStringLiteral("upstream");
    case LinkKind::downstream:
        return QStringLiteral("downstream");
    case LinkKind::stageUp:
        return QStringLiteral("stageUp");
    case LinkKind::stageDown:
        return QStringLiteral("stageDown");
    }
    return QStringLiteral("upstream");
}

RtcLink::RtcLink(QString linkId, QString to, LinkKind kind, rtc::PeerPtr pc)
    : linkId(std::move(linkId)), to(std::move(to)), kind(kind), pc(std::move(pc)) {}

QCoro::Task<> RtcLink::close(Timers& timers) {
    if (closed) co_return;
    closed = true;
    graceTimer.reset();
    rtc::PeerPtr connection = pc;
    if (!connection) co_return;
    // The connection's events must not reach a closed link.
    connection->onConnectionState = nullptr;
    connection->onTrack = nullptr;
    connection->onIceCandidate = nullptr;
    // Each step made first, then awaited: g++ 12 destroys the temporaries of
    // an awaited call expression twice.
    auto closing = cappedStep(timers, [connection]() { return connection->close(); });
    co_await std::move(closing);
    auto disposing = cappedStep(timers, [connection]() { return connection->dispose(); });
    co_await std::move(disposing);
}

} // namespace quorvane
