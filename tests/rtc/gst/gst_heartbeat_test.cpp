#include "rtc/gst/gst_peer_connection.h"

#include <gtest/gtest.h>

using namespace quorvane::rtc::gst;

// The heartbeat every connected link sends once a second, read as a peer's
// demultiplexer reads it (first byte: 0-3 STUN, 20-63 DTLS, 128-191 RTP and
// RTCP) and then as its DTLS layer reads the record.
TEST(Heartbeat, IsADtlsRecordOfAnEpochNoConnectionReachesSoAPeerDropsItSilently) {
    const QByteArray beat = GstPeerConnection::heartbeat();
    ASSERT_GE(beat.size(), GstPeerConnection::kDtlsHeaderSize + 1);
    const auto* b = reinterpret_cast<const quint8*>(beat.constData());

    // Not STUN (libnice would keep it from our probe) and not RTP or RTCP
    // (a peer would try to decrypt it and log the failure).
    EXPECT_GE(b[0], 20);
    EXPECT_LE(b[0], 63);

    // One whole record: application data, DTLS 1.2, its length as sent.
    EXPECT_EQ(b[0], 23);
    EXPECT_EQ(b[1], 0xfe);
    EXPECT_EQ(b[2], 0xfd);
    EXPECT_EQ((b[11] << 8) | b[12], beat.size() - GstPeerConnection::kDtlsHeaderSize);

    // The last epoch: a DTLS-SRTP connection stays in epoch 1, so every DTLS
    // stack drops the record unread.
    EXPECT_EQ((b[3] << 8) | b[4], 0xffff);

    // Records of the epoch are not all alike (a sequence number of their own).
    EXPECT_NE(GstPeerConnection::heartbeat().mid(5, 6), GstPeerConnection::heartbeat().mid(5, 6));
}
