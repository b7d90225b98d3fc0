/*
 * Forwards the datagrams of one link between two loopback sockets, losing RTP at random on the
 * way. carry() hooks both sides' candidate callbacks, and rewrite() swaps a side's real port for
 * the relay's while recording it in m_realPort. The thread in run() reads those ports: until side
 * i's is known, what arrives for it is discarded. So carry() has to come before negotiation
 * produces candidates.
 */
#include "gst_lossy_relay.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvane::rtc::gst::test {

namespace {

sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// RTP, not RTCP: version 2 and a payload type outside RTCP's 64..95 (RFC 5761).
bool isRtp(const unsigned char* b, ssize_t n) {
    if (n < 12 || (b[0] >> 6) != 2) return false;
    // The mask strips the marker bit: a second byte of 224 gives type 96, so RTP, while an RTCP
    // sender report's 200 gives 72 and is turned away.
    const int type = b[1] & 0x7f;
    return type < 64 || type > 95;
}

} // namespace

LossyRelay::LossyRelay(double dropShare, quint32 seed) : m_dropShare(dropShare), m_seed(seed) {
    for (int i = 0; i < 2; ++i) {
        m_socket[i] = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback(0);
        if (m_socket[i] < 0 || bind(m_socket[i], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("relay socket");
        // Bound to port 0, the socket got a port of the system's choosing, which has to be read
        // back.
        socklen_t len = sizeof a;
        getsockname(m_socket[i], reinterpret_cast<sockaddr*>(&a), &len);
        m_port[i] = ntohs(a.sin_port);
    }
    m_thread = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay() {
    m_stop = true;
    // Joined before the sockets close, so poll never sees a closed descriptor; its 50 ms timeout
    // bounds the wait on an idle link.
    m_thread.join();
    for (int s : m_socket)
        if (s >= 0) close(s);
}

QString LossyRelay::rewrite(int side, const QString& candidate) {
    QStringList f = candidate.split(' ');
    if (f.size() < 8 || f[2].toLower() != "udp" || m_realPort[side] != 0) return {};
    // Counting from 0, field 5 is the port: 50000 there is kept as the real one, and its being
    // nonzero turns away this side's later candidates.
    m_realPort[side] = quint16(f[5].toUInt());
    f[5] = QString::number(m_port[side]);
    return f.join(' ');
}

void LossyRelay::carry(Link& link) {
    const std::shared_ptr<Side> sides[2] = {link.offerer, link.answerer};
    for (int i = 0; i < 2; ++i) {
        // Weak, because the callback is stored in the side's own connection and must not keep that
        // side alive.
        std::weak_ptr<Side> me = sides[i];
        std::weak_ptr<Side> other = sides[1 - i];
        sides[i]->pc->onIceCandidate = [this, i, me, other](const IceCandidate& c) {
            auto side = me.lock();
            auto far = other.lock();
            if (!side || !far) return;
            side->candidates << c;
            if (!c.candidate) return;
            IceCandidate through = c;
            through.candidate = rewrite(i, *c.candidate);
            if (through.candidate->isEmpty()) return;
            if (!far->remoteSet) {
                far->pending << through;
                return;
            }
            auto task = far->pc->addIceCandidate(through);
            (void)task;
        };
    }
}

void LossyRelay::run() {
    QRandomGenerator random(m_seed);
    pollfd fds[2] = {{m_socket[0], POLLIN, 0}, {m_socket[1], POLLIN, 0}};
    unsigned char buffer[65536];
    while (!m_stop) {
        if (poll(fds, 2, 50) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            const ssize_t n = recv(m_socket[i], buffer, sizeof buffer, 0);
            // Meant for side i: it comes from the address it knows the other by.
            if (n <= 0 || m_realPort[i] == 0) continue;
            if (isRtp(buffer, n)) {
                ++m_rtp;
                if (random.generateDouble() < m_dropShare) {
                    ++m_dropped;
                    continue;
                }
            }
            const sockaddr_in to = loopback(m_realPort[i]);
            // Sent from the other socket, whose port side i was told is its peer's.
            sendto(m_socket[1 - i], buffer, size_t(n), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
        }
    }
}

} // namespace quorvane::rtc::gst::test
