/*
 * Turns raw WebRTC statistics reports into the node's metrics, link routes and relay traffic
 * figures. WebRTC counters are running totals, so rates and averages come from the difference to
 * an earlier pass; the caller keeps that state in UpstreamSample, the stage byte map or
 * RelayTraffic and hands it back next time. Reports refer to each other by id, so the route and
 * round-trip readings first index the list and then follow the selected candidate pair to its two
 * candidates. message() finally copies the kept metrics into the form that is sent.
 */
#include "engine_stats.h"

#include <algorithm>

namespace quorvane::stats {

namespace {

// Statistics values: a number, or a text that reads as one; anything else is absent.
std::optional<double> statNumber(const Json& values, const char* key) {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double d = qs(it->get<std::string>()).toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

qint64 statInt(const Json& values, const char* key) {
    // An absent or unreadable value counts as 0, and a fraction is cut toward zero: 12.9 gives 12.
    return qint64(statNumber(values, key).value_or(0));
}

std::optional<QString> statText(const Json& values, const char* key) {
    const auto it = values.find(key);
    if (it == values.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return qs(it->get<std::string>());
    // A number is accepted as its text, so an id or mid reported as 3 still matches the key "3".
    if (it->is_number()) return qs(it->dump());
    return std::nullopt;
}

bool statTrue(const Json& values, const char* key) {
    const auto it = values.find(key);
    if (it == values.end()) return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_string() && *it == "true");
}

std::optional<QString> mediaKind(const Json& values) {
    const auto kind = statText(values, "kind");
    return kind ? kind : statText(values, "mediaType");
}

// The selected candidate pair: the first transport's choice, else the first
// nominated pair that succeeded; none when neither exists.
const rtc::StatsReport* selectedPair(const QList<rtc::StatsReport>& reports,
                                     const QMap<QString, const rtc::StatsReport*>& byId,
                                     bool lastTransportWins) {
    // With lastTransportWins a later transport that names a pair replaces the earlier choice;
    // otherwise the first one stands. readUpstream passes true and readRoute false. A chosen id
    // that has no report of its own leads to the fallback pair.
    std::optional<QString> chosen;
    const rtc::StatsReport* fallback = nullptr;
    for (const auto& r : reports) {
        if (r.type == "transport") {
            if (!chosen || lastTransportWins)
                if (auto id = statText(r.values, "selectedCandidatePairId")) chosen = id;
        } else if (r.type == "candidate-pair" && !fallback && statTrue(r.values, "nominated") &&
                   statText(r.values, "state") == QStringLiteral("succeeded")) {
            fallback = &r;
        }
    }
    if (chosen && byId.contains(*chosen)) return byId.value(*chosen);
    return fallback;
}

// The map points into the list, so the list must outlive it and stay unchanged meanwhile. When an
// id occurs twice, the first report is kept.
QMap<QString, const rtc::StatsReport*> indexById(const QList<rtc::StatsReport>& reports) {
    QMap<QString, const rtc::StatsReport*> byId;
    for (const auto& r : reports)
        if (!byId.contains(r.id)) byId.insert(r.id, &r);
    return byId;
}

} // namespace

QList<rtc::StatsReport> wellShaped(QList<rtc::StatsReport> reports) {
    reports.removeIf([](const rtc::StatsReport& r) { return !r.values.is_object(); });
    return reports;
}

// metrics comes in by value with the last run's figures, so whatever these reports do not mention
// keeps its earlier value.
UpstreamReading readUpstream(const QList<rtc::StatsReport>& reports,
                             const UpstreamSections& sections, EngineMetrics metrics,
                             const UpstreamSample& previous, qint64 now) {
    UpstreamReading out;
    auto& m = metrics;
    auto& next = out.sample;
    // Starting from the previous sample keeps the old baseline for each counter that has no new
    // data in this run.
    next = previous;
    const auto byId = indexById(reports);
    qint64 bytes = 0, lost = 0, received = 0, audioBytes = 0;
    double level = 0;
    for (const auto& r : reports) {
        const Json& v = r.values;
        if (r.type != "inbound-rtp") continue;
        const qint64 b = statInt(v, "bytesReceived");
        const auto kind = mediaKind(v);
        if (kind == QStringLiteral("audio")) {
            audioBytes += b;
            level = std::max(level, statNumber(v, "audioLevel").value_or(0));
        } else if (kind == QStringLiteral("video")) {
            const auto mid = statText(v, "mid");
            bool main = true;
            // Video without a mid, or with one that is not a guest's, is read as the main picture.
            // A guest section counts as flowing only if its bytes grew: 5000 then 5200 adds one,
            // 5200 again adds none. An unseen guest starts from 0.
            if (mid && sections.guestMids.contains(*mid)) {
                if (b > next.guestBytes.value(*mid)) ++out.guestsFlowing;
                next.guestBytes[*mid] = b;
                main = *mid == sections.videoMid;
            }
            if (main) {
                const double count = statNumber(v, "jitterBufferEmittedCount").value_or(0);
                const double delay = statNumber(v, "jitterBufferDelay").value_or(0);
                if (count > next.jitterCount) {
                    // The delay is a sum of seconds over all emitted frames, so the average covers
                    // new frames only. From 2.0 to 2.5 s while the count goes from 100 to 110
                    // gives 0.5 / 10 * 1000 = 50 ms. Without new frames the old average stands,
                    // and the divisor is never zero.
                    m.jitterBufferMs =
                        (delay - next.jitterDelay) / (count - next.jitterCount) * 1000;
                    next.jitterCount = count;
                    next.jitterDelay = delay;
                }
                const double frames = statNumber(v, "framesDecoded").value_or(0);
                const double decode = statNumber(v, "totalDecodeTime").value_or(0);
                if (frames > next.framesDecoded) {
                    // Same method as above: 0.2 s more decode time over 40 new frames gives 5 ms
                    // per frame.
                    m.decodeMs = (decode - next.decodeTime) / (frames - next.framesDecoded) * 1000;
                    next.framesDecoded = frames;
                    next.decodeTime = decode;
                }
                m.jitterMs = statNumber(v, "jitter").value_or(0) * 1000;
                m.frameWidth = statInt(v, "frameWidth");
                m.frameHeight = statInt(v, "frameHeight");
                m.framesPerSecond = statNumber(v, "framesPerSecond").value_or(0);
            }
        }
        // These totals take in each inbound section, guests and audio included, so the inbound
        // rate and loss describe the whole link and not the main picture alone.
        bytes += b;
        lost += statInt(v, "packetsLost");
        received += statInt(v, "packetsReceived");
    }
    if (const auto* pair = selectedPair(reports, byId, true)) {
        if (auto rtt = statNumber(pair->values, "currentRoundTripTime")) m.rttMs = *rtt * 1000;
        // value() gives a null pointer for an id that is not in the index, hence the checks before
        // each candidate is read.
        const auto* remote =
            byId.value(statText(pair->values, "remoteCandidateId").value_or(QString()));
        const auto* local =
            byId.value(statText(pair->values, "localCandidateId").value_or(QString()));
        if (remote)
            if (auto t = statText(remote->values, "candidateType")) m.candidateType = *t;
        if (local)
            if (auto t = statText(local->values, "candidateType")) m.localCandidateType = *t;
    }
    const bool hadSample = previous.at.has_value();
    // now is in milliseconds. The first run has nothing to compare with, so it leaves the rates
    // alone and only records a baseline.
    const double seconds = hadSample ? double(now - *previous.at) / 1000 : 0;
    if (hadSample && seconds > 0) {
        // Bytes become kilobits per second: 250000 more bytes over 2 s is 250000 * 8 / 1000 / 2 =
        // 1000. The audio rate is also held between 0 and 100000, so an audio counter that started
        // over reads as 0.
        m.inboundKbps = double(bytes - previous.bytes) * 8 / 1000 / seconds;
        m.audioKbps = std::clamp(double(audioBytes - previous.audioBytes) * 8 / 1000 / seconds, 0.0,
                                 100000.0);
    }
    m.audioLevel = level;
    // An estimate of one-way delay: half the round trip, plus buffering, plus decoding. 80, 50 and
    // 5 ms give 40 + 50 + 5 = 95 ms.
    m.latencyMs = m.rttMs / 2 + m.jitterBufferMs + m.decodeMs;
    if (hadSample) {
        // Loss is the share of packets expected since the last run. From 10 lost and 990 received
        // to 15 and 1085, n is 100 and 5 of them are lost, so 5 percent. When no packets were
        // added, or the totals fell, the result is 0 and nothing is divided by zero.
        const qint64 n = (lost + received) - (previous.lost + previous.received);
        m.lossPct =
            n < 1 ? 0 : std::clamp(double(lost - previous.lost) / double(n) * 100, 0.0, 100.0);
    }
    m.bytesReceived = bytes;
    next.bytes = bytes;
    next.lost = lost;
    next.received = received;
    next.audioBytes = audioBytes;
    next.at = now;
    out.metrics = std::move(metrics);
    return out;
}

int stageVideoFlowing(const QList<rtc::StatsReport>& reports, const QString& linkId,
                      QMap<QString, qint64>& bytes) {
    int flowing = 0;
    for (const auto& r : reports) {
        if (r.type != "inbound-rtp" || mediaKind(r.values) != QStringLiteral("video")) continue;
        // The link id is part of the key, so one map can serve several links whose report ids
        // coincide. A section seen for the first time is compared with 0 and flows as soon as it
        // has any bytes.
        const QString key = QStringLiteral("stage:%1:%2").arg(linkId, r.id);
        const qint64 b = statInt(r.values, "bytesReceived");
        if (b > bytes.value(key)) ++flowing;
        bytes[key] = b;
    }
    return flowing;
}

// When several video sections name a limitation reason, the last one stands; when none does, it
// stays empty so the caller can tell.
OutboundReading readOutbound(const QList<rtc::StatsReport>& reports) {
    OutboundReading out;
    for (const auto& r : reports) {
        if (r.type == "candidate-pair")
            out.availableOutBitrate =
                std::max(out.availableOutBitrate,
                         statNumber(r.values, "availableOutgoingBitrate").value_or(0));
        else if (r.type == "outbound-rtp" && mediaKind(r.values) == QStringLiteral("video"))
            if (auto q = statText(r.values, "qualityLimitationReason"))
                out.qualityLimitationReason = *q;
    }
    return out;
}

QString routeLabel(const std::optional<QString>& localType,
                   const std::optional<QString>& remoteType, bool guessed) {
    // The relay test comes first, so a relayed link is "releu" even if its address was guessed.
    // Missing types match neither "relay" nor "host" and end as "direct".
    if (localType == QStringLiteral("relay") || remoteType == QStringLiteral("relay"))
        return QStringLiteral("releu");
    if (guessed) return QStringLiteral("ghicit");
    if (localType == QStringLiteral("host") && remoteType == QStringLiteral("host"))
        return QStringLiteral("lan");
    return QStringLiteral("direct");
}

std::optional<Route> readRoute(const QList<rtc::StatsReport>& reports,
                               const QSet<QString>& guessedAddresses) {
    const auto byId = indexById(reports);
    const auto* pair = selectedPair(reports, byId, false);
    if (!pair) return std::nullopt;
    const auto* local = byId.value(statText(pair->values, "localCandidateId").value_or(QString()));
    const auto* remote =
        byId.value(statText(pair->values, "remoteCandidateId").value_or(QString()));
    const Json none = Json::object();
    const Json& lv = local ? local->values : none;
    const Json& rv = remote ? remote->values : none;
    Route route;
    route.localType = statText(lv, "candidateType");
    route.remoteType = statText(rv, "candidateType");
    const auto address = statText(rv, "address") ? statText(rv, "address") : statText(rv, "ip");
    const auto port = statNumber(rv, "port");
    // The key is address, colon and whole port number, the same form that
    // negotiation::guessedAddress returns. Both sides must keep that form or no guess is ever
    // recognised.
    route.guessed = address && port &&
                    guessedAddresses.contains(*address + ':' + QString::number(qint64(*port)));
    route.label = routeLabel(route.localType, route.remoteType, route.guessed);
    route.relayed = route.label == QStringLiteral("releu");
    // Clears the flag so that it agrees with the label, and one link is not taken as both relayed
    // and guessed.
    if (route.relayed) route.guessed = false;
    route.pairId = pair->id;
    route.pairTraffic = statInt(pair->values, "bytesSent") + statInt(pair->values, "bytesReceived");
    return route;
}

void RelayTraffic::add(const QString& pairKey, qint64 traffic) {
    // Whether the pair is known must be read before its entry is written below. A first sight at
    // 1000 adds 1000 to the total and nothing to the interval; 1600 on the next pass adds 600 to
    // both.
    const bool known = m_pairBytes.contains(pairKey);
    const qint64 kept = m_pairBytes.value(pairKey);
    if (traffic > kept) {
        m_total += traffic - kept;
        if (known) m_interval += traffic - kept;
    }
    // Stored even when lower, so after a counter starts over growth is measured from the new
    // value: 1600, 200, 500 adds 300 for the last step.
    m_pairBytes[pairKey] = traffic;
}

void RelayTraffic::endPass(qint64 now, EngineMetrics& metrics) {
    if (m_pairBytes.size() > 200) m_pairBytes.clear();
    const double seconds = m_lastPassAt ? double(now - *m_lastPassAt) / 1000 : 0;
    m_lastPassAt = now;
    // The total accumulates across passes while the rate is replaced. Interval growth of 500000
    // bytes over 4 s gives 1000 kbit/s; the first pass has no duration and gives 0. Call this once
    // after the add() calls of a pass, since both sums restart here.
    metrics.relayBytes += m_total;
    metrics.relayKbps = seconds > 0 ? double(m_interval) * 8 / 1000 / seconds : 0;
    m_total = 0;
    m_interval = 0;
}

Metrics message(const QString& nodeId, const EngineMetrics& m, int childrenCount, bool nativeMix) {
    Metrics out;
    out.nodeId = nodeId;
    out.rttMs = m.rttMs;
    out.lossPct = m.lossPct;
    out.jitterMs = m.jitterMs;
    out.inboundKbps = m.inboundKbps;
    out.bytesReceived = m.bytesReceived;
    out.availableOutKbps = m.availableOutKbps;
    out.childrenCount = childrenCount;
    out.cpuLimited = m.qualityLimitationReason == "cpu";
    out.candidateType = m.candidateType;
    out.audioKbps = m.audioKbps;
    out.audioLevel = m.audioLevel;
    out.nativeMix = nativeMix;
    out.guestVideo = m.guestVideo;
    out.latencyMs = m.latencyMs;
    out.jitterBufferMs = m.jitterBufferMs;
    out.directLinks = m.directLinks;
    out.relayLinks = m.relayLinks;
    out.guessedLinks = m.guessedLinks;
    out.relayKbps = m.relayKbps;
    out.relayBytes = m.relayBytes;
    return out;
}

} // namespace quorvane::stats
