#pragma once

#include "gst_remote_track.h"

#include <gst/gst.h>

#include <functional>

namespace quorvane::rtc::gst {

struct ReceivedFacts {
    MediaKind kind;
    QString mid;
    TrackFacts facts;
};

// webrtcbin's "get-stats" reply as reports under the standard names
// ("bytes-received" becomes "bytesReceived").
QList<StatsReport> statsReports(const GstStructure* reply);
QString standardStatName(const QString& gstName);

// Adds what only our own probes know to the inbound reports (mid by SSRC,
// kind, frame size and rate, audio level); a report of an unknown SSRC keeps
// what it has.
void enrichStats(QList<StatsReport>& reports,
                 const std::function<std::optional<ReceivedFacts>(quint64 ssrc)>& facts);

// The states of the bundled transport; webrtcbin reports one selected pair,
// which becomes the transport's "selectedCandidatePairId" when it names none.
// packetsReceived counts everything the peer sent (our transport probe).
void setTransportStates(QList<StatsReport>& reports, const QString& dtlsState,
                        const QString& iceState, quint64 packetsReceived);

} // namespace quorvane::rtc::gst
