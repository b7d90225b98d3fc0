#pragma once

#include "gst_bitrate_controller.h"
#include "gst_feedback.h"
#include "gst_track.h"

#include <gst/webrtc/webrtc.h>

namespace quorvane::rtc::gst {

// One transceiver of a connection. When it sends, an input selector feeds its
// payloader: switching the selector's input replaces the track without a new
// negotiation, and the one payloader keeps sequence numbers and timestamps
// continuous across the switch.
class GstSender final : public Transceiver {
public:
    static constexpr int kVideoPayload = 96;
    static constexpr int kAudioPayload = 111;

    // A sending transceiver: requests webrtcbin's sink pad with caps.
    GstSender(GstMediaPipeline& pipeline, GstElement* webrtc, MediaKind kind, Direction direction,
              std::optional<SendEncoding> encoding);
    // A transceiver webrtcbin made from a remote offer (nothing to send yet).
    GstSender(GstMediaPipeline& pipeline, GstElement* webrtc, GstWebRTCRTPTransceiver* transceiver);
    // A section of a remote offer not yet answered. webrtcbin 1.22 makes an
    // answerer's transceivers only when it answers, so until then this one
    // only records what the engine wants of the section; forAnswer() then
    // makes the webrtcbin side, a sink pad when it is to send. Its mid is the
    // offer's from the start, so the engine finds a section by its mid
    // between applying the offer and answering.
    struct OfferedSection {
        QString mid;
    };
    GstSender(GstMediaPipeline& pipeline, GstElement* webrtc, MediaKind kind, OfferedSection);
    ~GstSender() override;

    MediaKind kind() const override { return m_kind; }
    std::optional<QString> mid() const override;
    TrackPtr track() const override { return m_track; }
    QCoro::Task<> replaceTrack(TrackPtr track) override;
    QCoro::Task<> setDirection(Direction direction) override;

    GstWebRTCRTPTransceiver* transceiver() const { return m_transceiver; }
    bool awaitsAnswer() const { return !m_transceiver && !m_ended; }
    // Called in m-line order just before the answer: webrtcbin gives each
    // section to the first free transceiver of its kind.
    void forAnswer();
    std::optional<int> mlineIndex() const;
    // The connection closes: let go of the track's branch and of the pads.
    // Ready once the track no longer feeds this sender.
    std::shared_future<void> end();
    // The number the peer's description gives our codec on this section,
    // which we send under (and, answering, the answer lists); none when its
    // offer has no codec of ours, and the section can then never send.
    void setOfferedCodec(std::optional<int> payload);

    // Our codec for the kind, under `payload` (ours when none).
    static GstCaps* rtpCaps(MediaKind kind, std::optional<int> payload = std::nullopt);

    // A video sender's encoder follows the loss its receiver reports.
    void followLoss(std::optional<double> lossShare);
    int targetBitrate() const { return m_bitrate; }
    // The transport-wide sequence number's extension id the offer gave (0:
    // none), used when this section is answered.
    void setTransportCcId(int id) { m_transportCcId = id; }

private:
    void buildSendPath();
    void holdUntilNegotiated(GstPad* payloaderSrc);
    void requestSinkPad();
    void attach(TrackPtr track);
    void applyDirection(Direction direction);
    int payload() const;
    void requireCodec() const;

    GstMediaPipeline& m_pipeline;
    GstElement* m_webrtc;
    MediaKind m_kind;
    std::optional<SendEncoding> m_encoding;
    GstWebRTCRTPTransceiver* m_transceiver = nullptr;
    QString m_offeredMid; // an offered section's, until webrtcbin has the transceiver
    GstElement* m_selector = nullptr;
    GstElement* m_payloader = nullptr;
    GstPad* m_sinkPad = nullptr;   // webrtcbin's
    GstPad* m_idlePad = nullptr;   // selector input that never carries anything
    GstPad* m_inputPad = nullptr;  // selector input of the current track
    GstPad* m_branchPad = nullptr; // the track's branch feeding m_inputPad
    TrackPtr m_track;
    Direction m_direction = Direction::recvOnly;
    guint m_ssrc = 0;
    bool m_ended = false;
    BitrateLimits m_limits;
    int m_bitrate = 0;
    int m_transportCcId = kTransportCcExtensionId;
    std::optional<int> m_payload; // the offer's number for our codec
    bool m_noCodec = false;       // the offer has no codec of ours here
};

} // namespace quorvane::rtc::gst
