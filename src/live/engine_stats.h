#pragma once

#include "core/json.h"
#include "rtc/rtc_stack.h"
#include "tree_messages.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace quorvane {

// What the statistics runs measured; every value is kept between runs.
struct EngineMetrics {
    double rttMs = 0;
    double lossPct = 0;
    double jitterMs = 0;
    double inboundKbps = 0;
    qint64 bytesReceived = 0;
    double audioKbps = 0;
    double audioLevel = 0;
    double jitterBufferMs = 0;
    double decodeMs = 0;
    double latencyMs = 0;
    qint64 frameWidth = 0;
    qint64 frameHeight = 0;
    double framesPerSecond = 0;
    QString candidateType = QStringLiteral("-");
    QString localCandidateType = QStringLiteral("-");
    int guestVideo = 0;
    double availableOutKbps = 0;
    QString qualityLimitationReason = QStringLiteral("none");
    int directLinks = 0;
    int relayLinks = 0;
    int guessedLinks = 0;
    double relayKbps = 0;
    qint64 relayBytes = 0;
};

namespace stats {

// Reports whose values are not a map are of the wrong shape and skipped.
QList<rtc::StatsReport> wellShaped(QList<rtc::StatsReport> reports);

// The upstream totals of one run, kept for the next: rates and averages
// come from the difference.
struct UpstreamSample {
    qint64 bytes = 0;
    qint64 lost = 0;
    qint64 received = 0;
    qint64 audioBytes = 0;
    double jitterDelay = 0;
    double jitterCount = 0;
    double decodeTime = 0;
    double framesDecoded = 0;
    std::optional<qint64> at;
    // Bytes each guest video section had received, by mid.
    QMap<QString, qint64> guestBytes;
};

// The sections of the parent's offer the reports are read against.
struct UpstreamSections {
    QString videoMid;
    QMap<QString, int> guestMids;
};

struct UpstreamReading {
    EngineMetrics metrics;
    UpstreamSample sample;
    int guestsFlowing = 0; // guest sections whose bytes grew since the last run
};

// The upstream's reports read into metrics at now, against the previous run.
UpstreamReading readUpstream(const QList<rtc::StatsReport>& reports,
                             const UpstreamSections& sections, EngineMetrics metrics,
                             const UpstreamSample& previous, qint64 now);

// Inbound video sections of a stage link whose bytes grew; bytes holds each
// section's last total under key.
int stageVideoFlowing(const QList<rtc::StatsReport>& reports, const QString& linkId,
                      QMap<QString, qint64>& bytes);

// What a child link's reports say of the way out.
struct OutboundReading {
    double availableOutBitrate = 0; // the best of its candidate pairs, bit/s
    std::optional<QString> qualityLimitationReason;
};
OutboundReading readOutbound(const QList<rtc::StatsReport>& reports);

// The route of a link: its label, the candidate types, and for a relayed
// route the traffic of its pair so far.
struct Route {
    QString label;
    std::optional<QString> localType;
    std::optional<QString> remoteType;
    bool relayed = false;
    bool guessed = false;
    QString pairId;
    qint64 pairTraffic = 0;
};
// The route label: "releu" when either side is a relay, else "ghicit" for a
// guessed address, "lan" between two hosts, "direct" otherwise.
QString routeLabel(const std::optional<QString>& localType,
                   const std::optional<QString>& remoteType, bool guessed);
// None when no candidate pair is selected.
std::optional<Route> readRoute(const QList<rtc::StatsReport>& reports,
                               const QSet<QString>& guessedAddresses);

// Relayed traffic over the route passes: each pair's growth since it was
// last seen. A pair seen the first time counts in the total, not the rate.
class RelayTraffic final {
public:
    void add(const QString& pairKey, qint64 traffic);
    // Ends a pass at now: adds its growth to metrics' total and sets the rate.
    void endPass(qint64 now, EngineMetrics& metrics);

private:
    QMap<QString, qint64> m_pairBytes;
    qint64 m_total = 0;
    qint64 m_interval = 0;
    std::optional<qint64> m_lastPassAt;
};

// The metrics message of this node.
Metrics message(const QString& nodeId, const EngineMetrics& m, int childrenCount, bool nativeMix);

} // namespace stats
} // namespace quorvane
