/*
 * Turns the stack's statistics into one byte total per sample and judges silence from how that
 * total moves over time. Only a higher total on the same link counts as progress; a new link or a
 * late sample merely restarts the silence clock.
 */
#include "stall_watchdog.h"

#include "core/json.h"

namespace quorvane {

qint64 StallWatchdog::inboundBytes(const QList<rtc::StatsReport>& reports) {
    qint64 total = 0;
    for (const auto& r : reports) {
        // A missing or null counter adds nothing, while one of another kind throws, so a broken
        // report is not mistaken for silence.
        if (r.type != "inbound-rtp" || !r.values.is_object()) continue;
        const auto it = r.values.find("bytesReceived");
        if (it == r.values.end() || it->is_null()) continue;
        if (!it->is_number()) throw JsonTypeError(QStringLiteral("bytesReceived"));
        total += qint64(it->get<double>());
    }
    return total;
}

StallWatchdog::Verdict StallWatchdog::sample(const std::shared_ptr<RtcLink>& link,
                                             std::optional<qint64> bytes, qint64 now,
                                             const Limits& limits, bool held) {
    Verdict verdict;
    const bool sameLink = m_sampledLink.lock() == link;
    verdict.progress = bytes && sameLink && *bytes > m_sampledBytes;
    // Without an answer the old sample and clock stay, so silence keeps growing.
    if (bytes) {
        // A sample taken late is not counted as silence.
        const bool gap =
            m_lastSampleAt &&
            now - *m_lastSampleAt > 2 * limits.interval + (limits.standby ? limits.threshold : 0);
        if (!sameLink || verdict.progress || gap) m_lastProgressAt = now;
        // Bytes came back: the silence is over, and the next one is reported afresh.
        if (verdict.progress) m_lastStallReportAt.reset();
        m_sampledLink = link;
        m_sampledBytes = *bytes;
        m_lastSampleAt = now;
    }
    // With a threshold of 4000, silence of 4001 is reported, and the next report needs more than
    // 12000 since that one.
    if (!held && now - m_lastProgressAt > limits.threshold &&
        !(m_lastStallReportAt && now - *m_lastStallReportAt <= 3 * limits.threshold)) {
        m_lastStallReportAt = now;
        verdict.stalled = true;
    }
    return verdict;
}

} // namespace quorvane
