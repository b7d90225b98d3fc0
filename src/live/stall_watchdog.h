#pragma once

#include "rtc/rtc_stack.h"
#include "rtc_link.h"

#include <QList>
#include <memory>
#include <optional>

namespace quorvane {

// Watches the bytes the upstream delivers and says when it went silent for
// longer than the threshold. It only keeps the samples; the engine asks the
// stack and acts on the verdict.
class StallWatchdog final {
public:
    explicit StallWatchdog(qint64 startedAt) : m_lastProgressAt(startedAt) {}

    struct Limits {
        qint64 threshold = 0; // silence longer than this is a stall
        qint64 interval = 0;  // the time between two samples
        bool standby = false; // a standby parent is ready: the quick watch
    };
    struct Verdict {
        bool progress = false; // more bytes than the last sample of the same link
        bool stalled = false;  // report the stall now
    };

    // Whether this watchdog tick samples: every tick with a standby ready, else every fourth.
    bool due(bool standbyReady) { return standbyReady || ++m_ticks % 4 == 0; }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // The total bytes received in the reports; throws on a total of the wrong type.
    static qint64 inboundBytes(const QList<rtc::StatsReport>& reports);
    // One sample at now: the link's total, or none when the stack did not
    // answer (silence). A held node is never reported.
    Verdict sample(const std::shared_ptr<RtcLink>& link, std::optional<qint64> bytes, qint64 now,
                   const Limits& limits, bool held);

    // The program flowed at now (a new parent took over).
    void progressAt(qint64 now) { m_lastProgressAt = now; }
    qint64 lastProgressAt() const { return m_lastProgressAt; }

private:
    int m_ticks = 0;
    bool m_busy = false;
    std::weak_ptr<RtcLink> m_sampledLink;
    qint64 m_sampledBytes = 0;
    std::optional<qint64> m_lastSampleAt;
    qint64 m_lastProgressAt;
    std::optional<qint64> m_lastStallReportAt;
};

} // namespace quorvane
