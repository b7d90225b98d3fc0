/*
 * Carries one media section of a connection from its track into webrtcbin: the track's encoded
 * branch enters an input selector, then a payloader, then webrtcbin's sink pad. A section is asked
 * for here, adopted from webrtcbin or recorded from an offer, and the recorded kind gets its
 * webrtcbin side only in forAnswer(). Until then replaceTrack() and setDirection() just store what
 * is wanted. A non-null selector marks the send path as built, and the payload number, SSRC and
 * bitrate outlive a change of track. end() takes the path down once, and the destructor calls it
 * too.
 */
#include "gst_sender.h"

#include "gst_feedback.h"
#include "gst_local_track.h"

#include <gst/video/video.h>

#include <QRandomGenerator>

namespace quorvane::rtc::gst {

namespace {

GstWebRTCRTPTransceiverDirection toGst(Direction d) {
    switch (d) {
    case Direction::sendRecv:
        return GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV;
    case Direction::sendOnly:
        return GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY;
    case Direction::recvOnly:
        return GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY;
    case Direction::inactive:
        return GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE;
    }
    return GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE;
}

bool sends(Direction d) {
    return d == Direction::sendRecv || d == Direction::sendOnly;
}

} // namespace

// Returns new caps that the caller must unref. Only the number varies: video without one gets 96,
// while a peer that lists VP8 as 120 gets the same caps with payload 120.
GstCaps* GstSender::rtpCaps(MediaKind kind, std::optional<int> payload) {
    if (kind == MediaKind::video)
        return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video",
                                   "encoding-name", G_TYPE_STRING, "VP8", "clock-rate", G_TYPE_INT,
                                   90000, "payload", G_TYPE_INT, payload.value_or(kVideoPayload),
                                   nullptr);
    return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio",
                               "encoding-name", G_TYPE_STRING, "OPUS", "clock-rate", G_TYPE_INT,
                               48000, "encoding-params", G_TYPE_STRING, "2", "payload", G_TYPE_INT,
                               payload.value_or(kAudioPayload), nullptr);
}

int GstSender::payload() const {
    return m_payload.value_or(m_kind == MediaKind::video ? kVideoPayload : kAudioPayload);
}

// Called before a wish to send is stored, so a section without a shared codec fails at once and
// keeps its state.
void GstSender::requireCodec() const {
    if (m_noCodec)
        throw RtcError(QStringLiteral("Secțiunea nu are un codec comun cu celălalt capăt (%1)")
                           .arg(m_kind == MediaKind::video ? "VP8" : "Opus"));
}

// Takes the peer's number for our codec. With none, requireCodec() refuses to send but the last
// number stays in m_payload; a later number lifts the refusal. If the peer calls Opus 109,
// payload() gives 109 in place of 111 from then on, and a payloader already built is switched as
// well.
void GstSender::setOfferedCodec(std::optional<int> payload) {
    m_noCodec = !payload;
    if (!payload || payload == m_payload) return;
    m_payload = payload;
    // A section already bound keeps its transceiver: only the number changes.
    if (m_payloader) g_object_set(m_payloader, "pt", guint(*payload), nullptr);
    if (m_transceiver) {
        GstCaps* caps = rtpCaps(m_kind, m_payload);
        // The new preferences replace the old caps whole, so the SSRC has to be put in again.
        if (m_ssrc) gst_caps_set_simple(caps, "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
        g_object_set(m_transceiver, "codec-preferences", caps, nullptr);
        gst_caps_unref(caps);
    }
}

// Makes the webrtcbin side at once. The limits are computed from m_encoding because the parameter
// has been moved from by then; this relies on m_encoding being declared before m_limits, and
// m_limits before m_bitrate.
GstSender::GstSender(GstMediaPipeline& pipeline, GstElement* webrtc, MediaKind kind,
                     Direction direction, std::optional<SendEncoding> encoding)
    : m_pipeline(pipeline), m_webrtc(webrtc), m_kind(kind), m_encoding(std::move(encoding)),
      m_direction(direction),
      m_limits(bitrateLimits(m_encoding, GstLocalTrack::kDefaultVideoBitrate)),
      m_bitrate(m_limits.maxBps) {
    GstCaps* caps = rtpCaps(kind);
    addFeedbackCaps(caps, kind);
    if (sends(direction)) {
        // Bundled sections of one codec are told apart by the SSRC the offer
        // announces, so every sender has its own from the start.
        m_ssrc = QRandomGenerator::global()->bounded(1u, 0x7fffffffu);
        GstCaps* padCaps = gst_caps_copy(caps);
        gst_caps_set_simple(padCaps, "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
        // A pad requested with caps makes exactly this transceiver; without
        // caps webrtcbin would add a send-receive one of its own.
        GstPadTemplate* templ =
            gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(webrtc), "sink_%u");
        m_sinkPad = gst_element_request_pad(webrtc, templ, nullptr, padCaps);
        gst_caps_unref(padCaps);
        if (!m_sinkPad) {
            gst_caps_unref(caps);
            throw RtcError(QStringLiteral("Transceiverul nu a putut fi adăugat"));
        }
        // The reference this returns is kept in m_transceiver and dropped in the destructor.
        g_object_get(m_sinkPad, "transceiver", &m_transceiver, nullptr);
        // Needs m_sinkPad and m_ssrc set: with the pad there no second one is requested, and the
        // payloader stamps the SSRC given in the pad's caps.
        buildSendPath();
    } else {
        // A section that does not send gets no SSRC yet: m_ssrc stays 0, and requestSinkPad()
        // draws one if the direction changes later.
        g_signal_emit_by_name(webrtc, "add-transceiver", toGst(direction), caps, &m_transceiver);
    }
    if (!m_transceiver) {
        gst_caps_unref(caps);
        throw RtcError(QStringLiteral("Transceiverul nu a putut fi adăugat"));
    }
    if (m_ssrc) gst_caps_set_simple(caps, "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
    // The pad request carried caps but no direction, so a send-only section is made so here.
    g_object_set(m_transceiver, "direction", toGst(direction), "codec-preferences", caps, nullptr);
    configureFeedback(m_transceiver, kind);
    gst_caps_unref(caps);
}

GstSender::GstSender(GstMediaPipeline& pipeline, GstElement* webrtc,
                     GstWebRTCRTPTransceiver* transceiver)
    : m_pipeline(pipeline), m_webrtc(webrtc), m_transceiver(transceiver),
      m_limits(bitrateLimits(std::nullopt, GstLocalTrack::kDefaultVideoBitrate)),
      m_bitrate(m_limits.maxBps) {
    // The transceiver came from outside, so this takes a reference to match the unref in the
    // destructor.
    gst_object_ref(m_transceiver);
    GstWebRTCKind kind = GST_WEBRTC_KIND_UNKNOWN;
    GstWebRTCRTPTransceiverDirection direction = GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY;
    g_object_get(transceiver, "kind", &kind, "direction", &direction, nullptr);
    // An unknown kind counts as video.
    m_kind = kind == GST_WEBRTC_KIND_AUDIO ? MediaKind::audio : MediaKind::video;
    // Receive-only is the initial value of m_direction, so it needs no branch here.
    if (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV)
        m_direction = Direction::sendRecv;
    else if (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY)
        m_direction = Direction::sendOnly;
    else if (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE)
        m_direction = Direction::inactive;
    configureFeedback(m_transceiver, m_kind);
}

// Leaves m_transceiver null, which is what awaitsAnswer() tests: until forAnswer() runs, the
// direction, track and payload number are only stored.
GstSender::GstSender(GstMediaPipeline& pipeline, GstElement* webrtc, MediaKind kind,
                     OfferedSection section)
    : m_pipeline(pipeline), m_webrtc(webrtc), m_kind(kind), m_offeredMid(std::move(section.mid)),
      m_limits(bitrateLimits(std::nullopt, GstLocalTrack::kDefaultVideoBitrate)),
      m_bitrate(m_limits.maxBps) {}

void GstSender::forAnswer() {
    if (!awaitsAnswer()) return;
    if (sends(m_direction)) {
        // The pad request inside creates the transceiver and sets m_transceiver. It comes before
        // the attach, which needs the selector.
        buildSendPath();
        if (m_track && !m_branchPad) attach(m_track);
        return;
    }
    // Our codec under the offer's number, so webrtcbin answers it and no
    // other; with none of ours offered only the kind, and the answer rejects it.
    GstCaps* caps =
        m_payload ? rtpCaps(m_kind, m_payload)
                  : gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING,
                                        m_kind == MediaKind::video ? "video" : "audio", nullptr);
    addFeedbackCaps(caps, m_kind, m_transportCcId);
    g_signal_emit_by_name(m_webrtc, "add-transceiver", toGst(m_direction), caps, &m_transceiver);
    gst_caps_unref(caps);
    if (!m_transceiver) throw RtcError(QStringLiteral("Transceiverul nu a putut fi adăugat"));
    configureFeedback(m_transceiver, m_kind);
}

GstSender::~GstSender() {
    end();
    if (m_transceiver) gst_object_unref(m_transceiver);
}

// While the section waits, the offer's mid is returned. Once a transceiver exists only webrtcbin's
// value counts, so the result is none until webrtcbin has assigned one.
std::optional<QString> GstSender::mid() const {
    if (!m_transceiver)
        return m_offeredMid.isEmpty() ? std::nullopt : std::optional<QString>(m_offeredMid);
    gchar* mid = nullptr;
    g_object_get(m_transceiver, "mid", &mid, nullptr);
    if (!mid) return std::nullopt;
    QString text = QString::fromUtf8(mid);
    g_free(mid);
    return text;
}

std::optional<int> GstSender::mlineIndex() const {
    if (!m_transceiver) return std::nullopt;
    // G_MAXUINT stands for no m-line assigned yet; it is turned into none, as a cast to int would
    // make it -1.
    guint index = G_MAXUINT;
    g_object_get(m_transceiver, "mlineindex", &index, nullptr);
    if (index == G_MAXUINT) return std::nullopt;
    return int(index);
}

// Gets the pad in one of two ways. A bound transceiver with m-line index 2 asks for "sink_2" by
// name, and without an index it cannot ask at all and throws. With no transceiver the name is left
// to webrtcbin, and the transceiver it makes is adopted. On success the pad belongs to
// m_transceiver.
void GstSender::requestSinkPad() {
    GstPadTemplate* templ =
        gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(m_webrtc), "sink_%u");
    GstCaps* caps = rtpCaps(m_kind, m_payload);
    addFeedbackCaps(caps, m_kind, m_transportCcId);
    // 0 means none drawn yet, so the range starts at 1. One already drawn is kept, since the
    // section may have announced it.
    if (!m_ssrc) m_ssrc = QRandomGenerator::global()->bounded(1u, 0x7fffffffu);
    gst_caps_set_simple(caps, "ssrc", G_TYPE_UINT, m_ssrc, nullptr);
    const auto index = mlineIndex();
    if (m_transceiver && !index) throw RtcError(QStringLiteral("Secțiunea nu are încă un index"));
    // Bound to a section: the pad named after its m-line is its own. Otherwise
    // (not yet answered) webrtcbin makes a sending transceiver for the pad.
    const QByteArray name = index ? QByteArray("sink_") + QByteArray::number(*index) : QByteArray();
    m_sinkPad = gst_element_request_pad(m_webrtc, templ, index ? name.constData() : nullptr, caps);
    if (!m_sinkPad) {
        gst_caps_unref(caps);
        throw RtcError(QStringLiteral("Secțiunea nu poate trimite"));
    }
    GstWebRTCRTPTransceiver* bound = nullptr;
    g_object_get(m_sinkPad, "transceiver", &bound, nullptr);
    // Adopting keeps the reference g_object_get returned. In the other branch m_transceiver
    // already holds its own, so this one is dropped.
    if (!m_transceiver && bound) {
        m_transceiver = bound;
        // The answer then announces our codec and SSRC for the section.
        g_object_set(m_transceiver, "direction", toGst(m_direction), "codec-preferences", caps,
                     nullptr);
        configureFeedback(m_transceiver, m_kind);
    } else if (bound) {
        gst_object_unref(bound);
    }
    gst_caps_unref(caps);
    // Only the address of bound is compared, so the unref above does not matter. A different
    // transceiver means the pad would feed another section, so it is given back.
    if (!bound || bound != m_transceiver) {
        // Releasing the pad does not drop our own reference, hence the unref. The null lets a
        // later buildSendPath() ask again.
        gst_element_release_request_pad(m_webrtc, m_sinkPad);
        gst_object_unref(m_sinkPad);
        m_sinkPad = nullptr;
        throw RtcError(QStringLiteral("Secțiunea nu poate trimite"));
    }
}

// Builds the selector and payloader once; later calls return at the first line, so callers need
// not check. The pad comes first because its request can fail: m_selector is then still null and a
// later call starts afresh.
void GstSender::buildSendPath() {
    if (m_selector) return;
    if (!m_sinkPad) requestSinkPad();
    m_selector = GstMediaPipeline::make("input-selector");
    // The idle input carries nothing to follow, so syncing the other inputs to the active one
    // could hold them back.
    g_object_set(m_selector, "sync-streams", FALSE, "cache-buffers", FALSE, nullptr);
    if (m_kind == MediaKind::video) {
        m_payloader = GstMediaPipeline::make("rtpvp8pay");
        // The SSRC must match the one in the pad's caps, by which bundled sections are told apart.
        g_object_set(m_payloader, "pt", guint(payload()), "picture-id-mode", 2, "ssrc", m_ssrc,
                     nullptr);
    } else {
        m_payloader = GstMediaPipeline::make("rtpopuspay");
        g_object_set(m_payloader, "pt", guint(payload()), "ssrc", m_ssrc, nullptr);
    }
    // The bin takes ownership; m_selector and m_payloader are plain pointers that rely on it until
    // end() has the elements removed.
    gst_bin_add_many(GST_BIN(m_pipeline.bin()), m_selector, m_payloader, nullptr);
    gst_element_link(m_selector, m_payloader);
    GstPad* out = gst_element_get_static_pad(m_payloader, "src");
    if (gst_pad_link(out, m_sinkPad) != GST_PAD_LINK_OK)
        m_pipeline.log(QStringLiteral("platitorul nu se leaga la webrtcbin"));
    // Set before the elements start, so no buffer gets past ahead of the probe.
    holdUntilNegotiated(out);
    gst_object_unref(out);
    // While this input is active the selector passes nothing, which is the state before the first
    // track and between two tracks.
    m_idlePad = gst_element_request_pad_simple(m_selector, "sink_%u");
    g_object_set(m_selector, "active-pad", m_idlePad, nullptr);
    // Downstream first: the payloader is ready before the selector can hand it anything.
    gst_element_sync_state_with_parent(m_payloader);
    gst_element_sync_state_with_parent(m_selector);
}

void GstSender::holdUntilNegotiated(GstPad* out) {
    // webrtcbin holds a sink pad's buffers until its section is negotiated,
    // and a buffer held there holds the track's branch behind it: removing
    // that branch then waits for it on the stack's thread, and the flush when
    // webrtcbin stops stops the track for every link. Until webrtcbin lets
    // buffers in, ours are dropped here; events pass, since webrtcbin opens
    // the pad only once it has caps.
    struct Gate {
        GstPad* webrtcPad;
        bool video;
    };
    // The probe runs on a streaming thread, so it gets data of its own, with a reference to the
    // pad, and not this.
    auto* gate = new Gate{GST_PAD(gst_object_ref(m_sinkPad)), m_kind == MediaKind::video};
    gst_pad_add_probe(
        out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad* pad, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
            auto* g = static_cast<Gate*>(data);
            if (gst_pad_is_blocked(g->webrtcPad)) return GST_PAD_PROBE_DROP;
            if (g->video) {
                // What the encoder made meanwhile is gone: a key frame to start.
                GstElement* payloader = gst_pad_get_parent_element(pad);
                if (payloader) {
                    // Pushed from the payloader's sink pad, the event travels upstream through the
                    // selector towards the encoder.
                    GstPad* in = gst_element_get_static_pad(payloader, "sink");
                    gst_pad_push_event(in, gst_video_event_new_upstream_force_key_unit(
                                               GST_CLOCK_TIME_NONE, TRUE, 0));
                    gst_object_unref(in);
                    gst_object_unref(payloader);
                }
            }
            // Lets this buffer through and ends the probe, so the key frame is asked for once; the
            // function below then frees the gate.
            return GST_PAD_PROBE_REMOVE;
        },
        gate,
        [](gpointer data) {
            auto* g = static_cast<Gate*>(data);
            gst_object_unref(g->webrtcPad);
            delete g;
        });
}

// Swaps what feeds the selector and leaves a built payloader alone. The checks come before any
// change, so a track of the wrong kind leaves the old one running. A null track is valid: it
// detaches the old one and leaves the idle input active.
QCoro::Task<> GstSender::replaceTrack(TrackPtr track) {
    if (m_ended || track == m_track) co_return;
    auto next = std::dynamic_pointer_cast<GstTrack>(track);
    if (track && !next) throw RtcError(QStringLiteral("Pista nu aparține acestei conexiuni"));
    if (next && next->kind() != m_kind)
        throw RtcError(QStringLiteral("Pista nu are tipul secțiunii"));
    // Not asked for a null track, so a section that lost its codec can still let go of its track.
    if (next) requireCodec();
    // A send path built earlier is used even while the direction is not a sending one; only a
    // section without one stores the track for later.
    if (!m_selector && (!sends(m_direction) || awaitsAnswer())) {
        // Nothing to send through yet: the track goes on once the section
        // sends (switched to sending, or answered).
        m_track = track;
        co_return;
    }
    buildSendPath();

    // Old input out first: the selector then carries nothing until the new one.
    g_object_set(m_selector, "active-pad", m_idlePad, nullptr);
    if (auto old = std::dynamic_pointer_cast<GstTrack>(m_track); old && m_branchPad) {
        // The callback holds the selector and the input itself, and not this, so it does not
        // depend on the sender still being there when it runs.
        GstElement* selector = GST_ELEMENT(gst_object_ref(m_selector));
        GstPad* input = m_inputPad;
        old->detach(m_branchPad, [selector, input] {
            gst_element_release_request_pad(selector, input);
            gst_object_unref(input);
            gst_object_unref(selector);
        });
    } else if (m_inputPad) {
        gst_element_release_request_pad(m_selector, m_inputPad);
        gst_object_unref(m_inputPad);
    }
    m_inputPad = nullptr;
    m_branchPad = nullptr;
    m_track = track;
    attach(track);
    co_return;
}

// Expects the selector built and no branch attached. The input is linked, then made active, and
// only then is a key frame asked for. If loss has brought a limit of 2000000 down to 900000, the
// new encoder is told 900000 and does not begin at the top again.
void GstSender::attach(TrackPtr track) {
    auto next = std::dynamic_pointer_cast<GstTrack>(track);
    if (!next) return;
    m_branchPad = next->attachEncoded(m_encoding);
    if (!m_branchPad) return; // a stopped track feeds nothing
    m_inputPad = gst_element_request_pad_simple(m_selector, "sink_%u");
    if (gst_pad_link(m_branchPad, m_inputPad) != GST_PAD_LINK_OK)
        m_pipeline.log(QStringLiteral("pista nu se leaga la transmitator"));
    g_object_set(m_selector, "active-pad", m_inputPad, nullptr);
    // A new encoder starts where the link's feedback has taken the rate.
    if (m_bitrate < m_limits.maxBps) next->setTargetBitrate(m_branchPad, m_bitrate);
    // The far side can decode from the switch on only after a key frame.
    next->requestKeyFrame(m_branchPad);
}

// Turning sending off leaves the selector, payloader and branch in place. Turning it on again then
// only changes the direction, as buildSendPath() returns at once and m_branchPad is still set.
QCoro::Task<> GstSender::setDirection(Direction direction) {
    if (m_ended) co_return;
    if (sends(direction)) requireCodec();
    if (awaitsAnswer()) {
        m_direction = direction; // made so when answering
        co_return;
    }
    // Put back if the send path cannot be built, so m_direction and webrtcbin keep agreeing.
    const Direction before = m_direction;
    // webrtcbin gives a sink pad only to a transceiver that may send.
    applyDirection(direction);
    if (sends(direction)) {
        try {
            buildSendPath();
        } catch (...) {
            applyDirection(before);
            throw;
        }
        // Picks up a track that replaceTrack() stored while there was nothing to send through.
        if (m_track && !m_branchPad) attach(m_track);
    }
    co_return;
}

// Needs a transceiver; setDirection() has dealt with waiting sections before it calls this.
void GstSender::applyDirection(Direction direction) {
    m_direction = direction;
    g_object_set(m_transceiver, "direction", toGst(direction), nullptr);
}

// The new rate is kept in m_bitrate as well as sent to the encoder, because attach() hands it to
// the next track's encoder. An unchanged rate is not sent again.
void GstSender::followLoss(std::optional<double> lossShare) {
    if (m_ended || m_kind != MediaKind::video || !m_branchPad) return;
    auto track = std::dynamic_pointer_cast<GstTrack>(m_track);
    if (!track) return;
    const int next = nextBitrate(m_bitrate, lossShare, m_limits);
    if (next == m_bitrate) return;
    m_bitrate = next;
    track->setTargetBitrate(m_branchPad, next);
}

std::shared_future<void> GstSender::end() {
    if (m_ended) return m_pipeline.removeBranch(nullptr, {});
    m_ended = true;
    QList<GstElement*> own;
    if (m_selector) own << m_selector << m_payloader;
    GstMediaPipeline* pipeline = &m_pipeline;
    // Handed over to run with the cut, since removing the elements while the branch still feeds
    // them would leave the track pushing into nothing. It captures the pipeline and the list, not
    // this, so it does not need the sender.
    auto removeOwn = [pipeline, own] {
        for (GstElement* e : own)
            pipeline->removeElement(e);
    };
    std::shared_future<void> cut;
    if (auto old = std::dynamic_pointer_cast<GstTrack>(m_track); old && m_branchPad)
        cut = old->detach(m_branchPad, removeOwn);
    else
        cut = m_pipeline.removeBranch(nullptr, {}, removeOwn);
    // These drop our references only; the elements themselves go through removeOwn.
    if (m_inputPad) gst_object_unref(m_inputPad);
    if (m_idlePad) gst_object_unref(m_idlePad);
    if (m_sinkPad) gst_object_unref(m_sinkPad);
    m_inputPad = m_idlePad = m_sinkPad = nullptr;
    m_branchPad = nullptr;
    m_track.reset();
    return cut;
}

} // namespace quorvane::rtc::gst
