#pragma once

#include "gst_test_peers.h"

#include <atomic>
#include <thread>

namespace quorvane::rtc::gst::test {

// A UDP relay on loopback between the two sides of a link that drops a share
// of the RTP packets (RTCP, STUN, DTLS and the heartbeat always pass). Each
// side is told the other's host candidate with the relay's port in it, so
// every packet of the link crosses the relay.
class LossyRelay final {
public:
    LossyRelay(double dropShare, quint32 seed);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // Routes the link's candidates through the relay (before negotiating).
    void carry(Link& link);
    quint64 rtpPackets() const { return m_rtp; }
    quint64 dropped() const { return m_dropped; }

private:
    // The candidate side (0 offerer, 1 answerer) gathered, as the other side
    // is to see it; empty when it is not the first UDP one of that side.
    QString rewrite(int side, const QString& candidate);
    void run();

    double m_dropShare;
    quint32 m_seed;
    int m_socket[2] = {-1, -1}; // the address each side is known by
    quint16 m_port[2] = {0, 0};
    std::atomic<quint16> m_realPort[2] = {0, 0};
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_rtp{0};
    std::atomic<quint64> m_dropped{0};
    std::thread m_thread;
};

} // namespace quorvane::rtc::gst::test
