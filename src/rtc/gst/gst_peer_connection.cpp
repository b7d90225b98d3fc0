#include "gst_peer_connection.h"

#include "core/latch.h"
#include "gst_bitrate_controller.h"
#include "gst_feedback.h"
#include "gst_remote_track.h"
#include "gst_stats.h"

#include <gst/sdp/sdp.h>
// libnice's GIO headers use the word Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <agent.h>
#pragma pop_macro("signals")

#include <QRandomGenerator>
#include <QUrl>

#include <chrono>

namespace quorvane::rtc::gst {

struct TransportSink {
    QMutex lock;
    GstElement* nicesink = nullptr;
    ~TransportSink() {
        if (nicesink) gst_object_unref(nicesink);
    }
};

namespace {

// A tee hands a buffer to a branch's leaky queue without waiting, so a
// branch is cut almost at once; the limit only guards against a stuck tee.
constexpr auto kSenderCutLimit = std::chrono::seconds(1);

struct Guard {
    std::weak_ptr<GstPeerConnection> pc;
    GstMediaPipeline* pipeline;
    GstStackOptions options;
    std::shared_ptr<GstPlayout> playout;
};

PeerState toPeerState(GstWebRTCPeerConnectionState s) {
    switch (s) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_NEW:
        return PeerState::fresh;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        return PeerState::connecting;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        return PeerState::connected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        return PeerState::disconnected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        return PeerState::failed;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        return PeerState::closed;
    }
    return PeerState::fresh;
}

// "turn:host:port?transport=udp" with its user and password, as webrtcbin
// takes it ("turn://user:password@host:port?transport=udp").
QString gstIceUrl(const QString& url, const QString& user, const QString& credential) {
    const int colon = url.indexOf(':');
    if (colon < 0) return {};
    const QString scheme = url.left(colon).toLower();
    const QString rest = url.mid(colon + 1);
    if (scheme == "stun" || scheme == "stuns") return scheme + "://" + rest;
    if (scheme != "turn" && scheme != "turns") return {};
    const QString auth = QString::fromUtf8(QUrl::toPercentEncoding(user)) + ':' +
                         QString::fromUtf8(QUrl::toPercentEncoding(credential)) + '@';
    return scheme + "://" + auth + rest;
}

QString stateName(GEnumClass* cls, int value) {
    GEnumValue* v = g_enum_get_value(cls, value);
    return v ? QString::fromUtf8(v->value_nick) : QString();
}

} // namespace

GstPeerConnection::GstPeerConnection(GstMediaPipeline& pipeline, const PeerConfig& config,
                                     const GstStackOptions& options, Timers& timers, Hooks hooks)
    : m_pipeline(pipeline), m_options(options), m_timers(timers), m_hooks(std::move(hooks)),
      m_packets(std::make_shared<std::atomic<quint64>>(0)),
      m_transportSink(std::make_shared<TransportSink>()) {
    m_webrtc = GstMediaPipeline::make("webrtcbin");
    gst_object_ref_sink(m_webrtc);
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(std::max(0, m_options.latencyMs)), nullptr);
    configureJitterBuffers(m_webrtc);
    // Exactly the servers we were given; nothing is added.
    bool stunSet = false;
    const Json servers = config.iceServers.is_array() ? config.iceServers : Json::array();
    for (const auto& server : servers) {
        if (!server.is_object()) continue;
        QStringList urls;
        if (auto it = server.find("urls"); it != server.end()) {
            if (it->is_string()) urls << QString::fromStdString(it->get<std::string>());
            if (it->is_array())
                for (const auto& u : *it)
                    if (u.is_string()) urls << QString::fromStdString(u.get<std::string>());
        }
        const QString user = server.contains("username") && server["username"].is_string()
                                 ? QString::fromStdString(server["username"].get<std::string>())
                                 : QString();
        const QString credential =
            server.contains("credential") && server["credential"].is_string()
                ? QString::fromStdString(server["credential"].get<std::string>())
                : QString();
        for (const QString& url : urls) {
            const QString gstUrl = gstIceUrl(url, user, credential);
            if (gstUrl.isEmpty()) continue;
            const QByteArray text = gstUrl.toUtf8();
            if (gstUrl.startsWith("stun")) {
                if (!stunSet) g_object_set(m_webrtc, "stun-server", text.constData(), nullptr);
                stunSet = true;
            } else {
                gboolean ok = FALSE;
                g_signal_emit_by_name(m_webrtc, "add-turn-server", text.constData(), &ok);
            }
        }
    }
    if (m_options.loopbackOnly) {
        GstWebRTCICE* ice = nullptr;
        g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
        if (ice) {
            g_object_set(ice, "ice-tcp", FALSE, nullptr);
            gboolean ok = FALSE;
            g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &ok);
            gst_object_unref(ice);
        }
    }
}

GstPeerConnection::~GstPeerConnection() {
    teardown();
    gst_object_unref(m_webrtc);
}

void GstPeerConnection::start() {
    auto connect = [this](const char* signal, GCallback cb) {
        auto* guard = new Guard{weak_from_this(), &m_pipeline, m_options, m_hooks.playout};
        m_handlers << g_signal_connect_data(
            m_webrtc, signal, cb, guard,
            [](gpointer data, GClosure*) { delete static_cast<Guard*>(data); }, GConnectFlags(0));
    };
    connect("on-ice-candidate", G_CALLBACK(&GstPeerConnection::onIceCandidateCb));
    connect("pad-added", G_CALLBACK(&GstPeerConnection::onPadAddedCb));
    connect("notify::connection-state", G_CALLBACK(&GstPeerConnection::onStateCb));
    connect("notify::ice-gathering-state", G_CALLBACK(&GstPeerConnection::onGatheringCb));
    gst_bin_add(GST_BIN(m_pipeline.bin()), m_webrtc);
    gst_element_sync_state_with_parent(m_webrtc);
    m_liveness = m_timers.every(1000, [this] { checkLiveness(); });
    m_bitrateSteps = m_timers.every(1000, [this] { followCongestionFeedback(); });
}

void GstPeerConnection::followCongestionFeedback() {
    if (m_closed || m_stackState != PeerState::connected) return;
    const auto sample = transportLossShare(m_webrtc);
    m_loss = smoothLoss(m_loss, sample);
    // No new report: the bitrate holds.
    if (!sample) return;
    for (const auto& s : m_senders)
        s->followLoss(m_loss);
}

GstPadProbeReturn GstPeerConnection::onTransportPacket(GstPad*, GstPadProbeInfo*, gpointer data) {
    (*static_cast<std::shared_ptr<std::atomic<quint64>>*>(data))->fetch_add(1);
    return GST_PAD_PROBE_OK;
}

void GstPeerConnection::findTransport() {
    if (m_transportSink->nicesink) return;
    // webrtcbin builds its transport inside bins of its own once negotiated.
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(m_webrtc));
    GValue item = G_VALUE_INIT;
    GstElement* sink = nullptr;
    GstElement* src = nullptr;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* f = gst_element_get_factory(e);
        const char* name = f ? GST_OBJECT_NAME(f) : "";
        if (!sink && g_strcmp0(name, "nicesink") == 0) sink = GST_ELEMENT(gst_object_ref(e));
        if (!src && g_strcmp0(name, "nicesrc") == 0) src = GST_ELEMENT(gst_object_ref(e));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    if (!sink || !src) {
        if (sink) gst_object_unref(sink);
        if (src) gst_object_unref(src);
        return;
    }
    // Anything the peer sends counts: RTP, RTCP, DTLS or our heartbeat.
    GstPad* pad = gst_element_get_static_pad(src, "src");
    auto* packets = new std::shared_ptr<std::atomic<quint64>>(m_packets);
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        &GstPeerConnection::onTransportPacket, packets,
        [](gpointer p) { delete static_cast<std::shared_ptr<std::atomic<quint64>>*>(p); });
    gst_object_unref(pad);
    gst_object_unref(src);
    QMutexLocker lock(&m_transportSink->lock);
    m_transportSink->nicesink = sink;
}

QByteArray GstPeerConnection::heartbeat() {
    // A DTLS record of an epoch no connection reaches: a DTLS peer discards
    // it unread and says nothing (invalid records are dropped silently), while
    // libnice passes it up to our transport's probe, which counts it. A STUN
    // keepalive would not do: libnice takes every valid STUN message for
    // itself, so our peer could not count it.
    QByteArray record(kDtlsHeaderSize + 16, 0);
    auto* b = reinterpret_cast<quint8*>(record.data());
    b[0] = 23; // application data
    b[1] = 0xfe;
    b[2] = 0xfd; // DTLS 1.2
    b[3] = b[4] = 0xff;
    for (int i = 5; i < record.size(); ++i)
        b[i] = quint8(QRandomGenerator::global()->bounded(256));
    b[11] = 0;
    b[12] = quint8(record.size() - kDtlsHeaderSize);
    return record;
}

void GstPeerConnection::sendHeartbeat() {
    QMutexLocker lock(&m_transportSink->lock);
    if (!m_transportSink->nicesink) return;
    NiceAgent* agent = nullptr;
    guint stream = 0, component = 0;
    g_object_get(m_transportSink->nicesink, "agent", &agent, "stream", &stream, "component",
                 &component, nullptr);
    lock.unlock();
    if (!agent) return;
    const QByteArray beat = heartbeat();
    nice_agent_send(agent, stream, component, guint(beat.size()), beat.constData());
    g_object_unref(agent);
}

void GstPeerConnection::checkLiveness() {
    if (m_closed) return;
    // Links that carry no media still answer each other every second.
    if (m_stackState == PeerState::connected) {
        findTransport();
        sendHeartbeat();
    }
    const qint64 now = m_timers.nowMs();
    const quint64 packets = m_packets->load();
    if (packets != m_packetsSeen) {
        m_packetsSeen = packets;
        m_lastHeardMs = now;
        if (m_silent) {
            m_silent = false;
            if (m_stackState == PeerState::connected) reportState(PeerState::connected);
        }
        return;
    }
    if (m_stackState == PeerState::connected && !m_silent &&
        now - m_lastHeardMs >= m_options.silenceMs) {
        m_silent = true;
        m_pipeline.log(QStringLiteral("legatura tace de %1 ms").arg(now - m_lastHeardMs));
        reportState(PeerState::disconnected);
    }
}

void GstPeerConnection::reportState(PeerState state) {
    if (state == m_state) return;
    m_state = state;
    // Delivered from the event loop, never inside the call that caused it.
    m_pipeline.post([weak = weak_from_this(), state] {
        auto pc = weak.lock();
        if (!pc || pc->m_eventsOff || pc->m_state != state) return;
        if (pc->onConnectionState) pc->onConnectionState(state);
    });
}

void GstPeerConnection::onStateCb(GObject* object, GParamSpec*, gpointer data) {
    auto* guard = static_cast<Guard*>(data);
    GstWebRTCPeerConnectionState s = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(object, "connection-state", &s, nullptr);
    guard->pipeline->post([weak = guard->pc, s] {
        auto pc = weak.lock();
        if (!pc || pc->m_closed) return;
        const PeerState state = toPeerState(s);
        pc->m_stackState = state;
        if (state == PeerState::connected) {
            pc->m_lastHeardMs = pc->m_timers.nowMs();
            pc->m_silent = false;
        }
        pc->reportState(state);
    });
}

void GstPeerConnection::onGatheringCb(GObject* object, GParamSpec*, gpointer data) {
    auto* guard = static_cast<Guard*>(data);
    GstWebRTCICEGatheringState s = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
    g_object_get(object, "ice-gathering-state", &s, nullptr);
    guard->pipeline->post([weak = guard->pc, s] {
        auto pc = weak.lock();
        if (!pc || pc->m_closed) return;
        if (s != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE) {
            pc->m_gatheringDone = false;
            return;
        }
        if (pc->m_gatheringDone) return;
        pc->m_gatheringDone = true;
        if (pc->onIceCandidate) pc->onIceCandidate(IceCandidate{});
    });
}

void GstPeerConnection::onIceCandidateCb(GstElement*, guint mline, gchar* candidate,
                                         gpointer data) {
    auto* guard = static_cast<Guard*>(data);
    const QString text = QString::fromUtf8(candidate);
    guard->pipeline->post([weak = guard->pc, mline, text] {
        auto pc = weak.lock();
        if (!pc || pc->m_closed || text.isEmpty()) return;
        pc->syncTransceivers();
        IceCandidate c;
        c.candidate = text;
        c.sdpMLineIndex = int(mline);
        if (int(mline) < pc->m_localMids.size() && !pc->m_localMids[int(mline)].isEmpty())
            c.sdpMid = pc->m_localMids[int(mline)];
        else if (auto sender = pc->senderAt(int(mline)))
            c.sdpMid = sender->mid();
        if (pc->onIceCandidate) pc->onIceCandidate(c);
    });
}

void GstPeerConnection::onPadAddedCb(GstElement*, GstPad* pad, gpointer data) {
    auto* guard = static_cast<Guard*>(data);
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    const QString media = s ? QString::fromUtf8(gst_structure_get_string(s, "media")) : QString();
    const QString codec =
        s ? QString::fromUtf8(gst_structure_get_string(s, "encoding-name")).toUpper() : QString();
    guint ssrc = 0;
    if (s) gst_structure_get_uint(s, "ssrc", &ssrc);
    if (caps) gst_caps_unref(caps);
    QString mid;
    GstWebRTCRTPTransceiver* trans = nullptr;
    g_object_get(pad, "transceiver", &trans, nullptr);
    if (trans) {
        gchar* m = nullptr;
        g_object_get(trans, "mid", &m, nullptr);
        mid = QString::fromUtf8(m);
        g_free(m);
        gst_object_unref(trans);
    }
    std::shared_ptr<GstRemoteTrack> track;
    const bool video = media == "video" && codec == "VP8";
    const bool audio = media == "audio" && codec == "OPUS";
    if (video || audio) {
        try {
            track = std::make_shared<GstRemoteTrack>(
                *guard->pipeline, video ? MediaKind::video : MediaKind::audio, pad, mid, ssrc,
                guard->playout, guard->options.reencodeForwarded);
        } catch (const std::exception& e) {
            guard->pipeline->log(QStringLiteral("pista primita: ") + QString::fromUtf8(e.what()));
        }
    }
    if (!track) {
        // A codec we did not offer: swallowed so the connection keeps running.
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        gst_bin_add(GST_BIN(guard->pipeline->bin()), sink);
        gst_element_sync_state_with_parent(sink);
        GstPad* in = gst_element_get_static_pad(sink, "sink");
        gst_pad_link(pad, in);
        gst_object_unref(in);
        return;
    }
    guard->pipeline->post([weak = guard->pc, track, mid] {
        auto pc = weak.lock();
        if (!pc || pc->m_closed) {
            track->end();
            return;
        }
        pc->m_remoteTracks << track;
        if (track->kind() == MediaKind::audio && pc->m_hooks.onRemoteAudio)
            pc->m_hooks.onRemoteAudio(track);
        RemoteTrack event{track, mid.isEmpty() ? std::nullopt : std::optional<QString>(mid)};
        if (pc->onTrack && !pc->m_eventsOff) pc->onTrack(event);
    });
}

QCoro::Task<GstPeerConnection::Reply>
GstPeerConnection::promised(std::function<void(GstPromise*)> start) {
    struct Waiting {
        GstMediaPipeline* pipeline;
        std::shared_ptr<Latch> latch;
    };
    auto latch = std::make_shared<Latch>();
    GstPromise* promise = gst_promise_new_with_change_func(
        [](GstPromise*, gpointer data) {
            auto* w = static_cast<Waiting*>(data);
            auto l = w->latch;
            w->pipeline->post([l] { l->open(); });
        },
        new Waiting{&m_pipeline, latch}, [](gpointer data) { delete static_cast<Waiting*>(data); });
    start(promise);
    co_await latch->wait();
    const GstStructure* reply = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED
                                    ? gst_promise_get_reply(promise)
                                    : nullptr;
    Reply copy(reply ? gst_structure_copy(reply) : nullptr, &gst_structure_free);
    gst_promise_unref(promise);
    co_return copy;
}

namespace {

QString replyError(const GstStructure* reply) {
    if (!reply) return QStringLiteral("fără răspuns");
    if (!gst_structure_has_field(reply, "error")) return {};
    GError* error = nullptr;
    gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("eroare");
    if (error) g_error_free(error);
    return text;
}

} // namespace

QCoro::Task<SessionDescription> GstPeerConnection::create(const char* signal, const char* field) {
    if (m_closed) throw RtcError(QStringLiteral("Conexiunea e închisă"));
    if (!m_options.videoRetransmission)
        for (const auto& s : m_senders)
            withoutRetransmission(s->transceiver());
    GstElement* webrtc = m_webrtc;
    auto reply = co_await promised(
        [webrtc, signal](GstPromise* p) { g_signal_emit_by_name(webrtc, signal, nullptr, p); });
    const QString error = replyError(reply.get());
    if (!error.isEmpty())
        throw RtcError(QStringLiteral("Descrierea nu a putut fi creată: ") + error);
    GstWebRTCSessionDescription* desc = nullptr;
    gst_structure_get(reply.get(), field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc, nullptr);
    if (!desc) throw RtcError(QStringLiteral("Descrierea nu a putut fi creată"));
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    SessionDescription out{QString::fromUtf8(field), QString::fromUtf8(text)};
    g_free(text);
    gst_webrtc_session_description_free(desc);
    co_return out;
}

QCoro::Task<SessionDescription> GstPeerConnection::createOffer() {
    co_return co_await create("create-offer", "offer");
}

QCoro::Task<SessionDescription> GstPeerConnection::createAnswer() {
    if (m_closed) throw RtcError(QStringLiteral("Conexiunea e închisă"));
    for (const auto& s : m_senders)
        s->setTransportCcId(m_offeredTransportCcId);
    for (const auto& s : m_senders)
        if (s->awaitsAnswer()) s->forAnswer();
    co_return limitedAnswer(co_await create("create-answer", "answer"));
}

SessionDescription GstPeerConnection::limitedAnswer(const SessionDescription& answer) const {
    // webrtcbin answers whatever codec the offer lists first, and a section
    // offering none of ours too: the answer keeps ours and rejects the rest.
    GstSDPMessage* sdp = nullptr;
    const QByteArray text = answer.sdp.toUtf8();
    if (gst_sdp_message_new_from_text(text.constData(), &sdp) != GST_SDP_OK || !sdp) return answer;
    const QStringList rejected = limitAnswer(sdp, m_offered);
    for (const QString& mid : rejected)
        m_pipeline.log(
            QStringLiteral("sectiunea %1 refuzata: oferta nu are VP8 sau Opus").arg(mid));
    // The transport then moves to the next section, which webrtcbin 1.22 does
    // not follow: the link fails rather than run without a word.
    if (!m_remoteMids.isEmpty() && rejected.contains(m_remoteMids.first()))
        m_pipeline.log(QStringLiteral("prima sectiune refuzata: legatura nu se poate stabili"));
    gchar* limited = gst_sdp_message_as_text(sdp);
    SessionDescription out{answer.type, QString::fromUtf8(limited)};
    g_free(limited);
    gst_sdp_message_free(sdp);
    return out;
}

std::optional<QString> GstPeerConnection::descriptionFault(const SessionDescription& d) {
    if (d.type != "offer" && d.type != "answer")
        return QStringLiteral("tip de descriere necunoscut");
    if (d.sdp.size() > 256 * 1024) return QStringLiteral("descriere prea lungă");
    if (d.sdp.contains(QChar(0))) return QStringLiteral("descriere cu caractere nule");
    const QByteArray text = d.sdp.toUtf8();
    if (!text.startsWith("v=0")) return QStringLiteral("descrierea nu începe cu v=0");
    GstSDPMessage* sdp = nullptr;
    if (gst_sdp_message_new_from_text(text.constData(), &sdp) != GST_SDP_OK || !sdp)
        return QStringLiteral("descriere de neinterpretat");
    std::optional<QString> fault;
    const guint count = gst_sdp_message_medias_len(sdp);
    if (count == 0) fault = QStringLiteral("descriere fără secțiuni");
    for (guint i = 0; i < count && !fault; ++i) {
        const GstSDPMedia* m = gst_sdp_message_get_media(sdp, i);
        const char* mid = gst_sdp_media_get_attribute_val(m, "mid");
        if (!mid || !*mid) fault = QStringLiteral("secțiune fără mid");
    }
    gst_sdp_message_free(sdp);
    return fault;
}

std::optional<QString> GstPeerConnection::candidateFault(const QString& candidate) {
    QString line = candidate;
    if (line.startsWith("a=")) line = line.mid(2);
    if (line.size() > 1024) return QStringLiteral("candidat prea lung");
    for (QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return QStringLiteral("caracter nepermis");
    if (!line.startsWith("candidate:")) return QStringLiteral("nu e un candidat");
    const QStringList f = line.mid(10).split(' ', Qt::SkipEmptyParts);
    if (f.size() < 8) return QStringLiteral("candidat incomplet");
    bool ok = false;
    const uint component = f[1].toUInt(&ok);
    if (!ok || component < 1 || component > 256) return QStringLiteral("componentă greșită");
    const QString transport = f[2].toLower();
    if (transport != "udp" && transport != "tcp") return QStringLiteral("transport necunoscut");
    f[3].toULongLong(&ok);
    if (!ok) return QStringLiteral("prioritate greșită");
    const uint port = f[5].toUInt(&ok);
    if (!ok || port > 65535) return QStringLiteral("port greșit");
    if (f[6] != "typ") return QStringLiteral("candidat fără tip");
    static const QStringList types{"host", "srflx", "prflx", "relay"};
    if (!types.contains(f[7])) return QStringLiteral("tip de candidat necunoscut");
    return std::nullopt;
}

QCoro::Task<> GstPeerConnection::apply(const char* signal, SessionDescription description,
                                       bool remote) {
    if (m_closed) throw RtcError(QStringLiteral("Conexiunea e închisă"));
    if (auto fault = descriptionFault(description)) {
        if (remote) dropLink(*fault);
        throw RtcError(QStringLiteral("Descriere respinsă: ") + *fault);
    }
    // Known before the call: candidates gathered meanwhile name their mid.
    (remote ? m_remoteMids : m_localMids) = midsOf(description.sdp);
    GstSDPMessage* sdp = nullptr;
    const QByteArray text = description.sdp.toUtf8();
    gst_sdp_message_new_from_text(text.constData(), &sdp);
    if (remote && description.type == "offer") prepareOfferedSections(sdp);
    if (remote && description.type == "offer") m_offeredTransportCcId = offeredTransportCcId(sdp);
    if (!remote && description.type == "offer") m_offered.clear();
    const QList<SectionCodec> answered =
        remote && description.type == "answer" ? offeredCodecs(sdp) : QList<SectionCodec>{};
    GstWebRTCSessionDescription* desc = gst_webrtc_session_description_new(
        description.type == "offer" ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
    GstElement* webrtc = m_webrtc;
    auto reply = co_await promised([webrtc, signal, desc](GstPromise* p) {
        g_signal_emit_by_name(webrtc, signal, desc, p);
        gst_webrtc_session_description_free(desc);
    });
    if (m_closed) throw RtcError(QStringLiteral("Conexiunea e închisă"));
    // webrtcbin answers an empty reply on success.
    const QString error = reply ? replyError(reply.get()) : QString();
    if (!error.isEmpty()) {
        if (remote) dropLink(error);
        throw RtcError(QStringLiteral("Descriere respinsă: ") + error);
    }
    syncTransceivers();
    // As offerer we send under the numbers the answer gives our codecs (the
    // answerer expects those), which need not be the ones we offered.
    for (const auto& s : m_senders)
        if (auto i = s->mlineIndex(); i && *i < answered.size() && answered[*i].payload)
            s->setOfferedCodec(answered[*i].payload);
}

QStringList GstPeerConnection::midsOf(const QString& sdp) {
    QStringList mids;
    for (const QString& raw : sdp.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith("m="))
            mids << QString();
        else if (line.startsWith("a=mid:") && !mids.isEmpty())
            mids.last() = line.mid(6).trimmed();
    }
    return mids;
}

QCoro::Task<> GstPeerConnection::setLocalDescription(SessionDescription description) {
    co_await apply("set-local-description", std::move(description), false);
}

QCoro::Task<> GstPeerConnection::setRemoteDescription(SessionDescription description) {
    co_await apply("set-remote-description", std::move(description), true);
}

QCoro::Task<> GstPeerConnection::addIceCandidate(IceCandidate candidate) {
    if (m_closed) co_return;
    if (!candidate.candidate || candidate.candidate->trimmed().isEmpty()) co_return; // the end
    QString line = candidate.candidate->trimmed();
    // A refused candidate is only refused: peers send many guesses, and one
    // bad line must not cost the link its good ones.
    if (auto fault = candidateFault(line))
        throw RtcError(QStringLiteral("Candidat respins: ") + *fault);
    if (line.startsWith("a=")) line = line.mid(2);
    if (m_options.loopbackOnly) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (!f[4].startsWith("127.") || f[2].toLower() != "udp") co_return;
    }
    syncTransceivers();
    int mline = -1;
    if (candidate.sdpMLineIndex && *candidate.sdpMLineIndex >= 0 &&
        *candidate.sdpMLineIndex < m_senders.size())
        mline = *candidate.sdpMLineIndex;
    else if (candidate.sdpMid)
        mline = int(m_remoteMids.indexOf(*candidate.sdpMid));
    // Every section shares the one bundled transport.
    if (mline < 0) mline = 0;
    const QByteArray text = line.toUtf8();
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(mline), text.constData());
}

QCoro::Task<TransceiverPtr> GstPeerConnection::addTransceiver(MediaKind kind, Direction direction,
                                                              QList<StreamPtr>,
                                                              QList<SendEncoding> encodings) {
    if (m_closed) throw RtcError(QStringLiteral("Conexiunea e închisă"));
    std::optional<SendEncoding> encoding;
    if (!encodings.isEmpty()) encoding = encodings.first();
    auto sender = std::make_shared<GstSender>(m_pipeline, m_webrtc, kind, direction, encoding);
    m_senders << sender;
    co_return sender;
}

void GstPeerConnection::syncTransceivers() {
    if (m_closed) return;
    GArray* all = nullptr;
    g_signal_emit_by_name(m_webrtc, "get-transceivers", &all);
    if (!all) return;
    for (guint i = 0; i < all->len; ++i) {
        auto* t = g_array_index(all, GstWebRTCRTPTransceiver*, i);
        bool known = false;
        for (const auto& s : m_senders)
            known = known || s->transceiver() == t;
        if (known) continue;
        auto sender = std::make_shared<GstSender>(m_pipeline, m_webrtc, t);
        if (auto i = sender->mlineIndex(); i && *i < m_offered.size() && m_offered[*i].kind)
            sender->setOfferedCodec(m_offered[*i].payload);
        m_senders << sender;
    }
    g_array_unref(all);
    std::stable_sort(m_senders.begin(), m_senders.end(), [](const auto& a, const auto& b) {
        return a->mlineIndex().value_or(INT_MAX) < b->mlineIndex().value_or(INT_MAX);
    });
}

void GstPeerConnection::prepareOfferedSections(const GstSDPMessage* offer) {
    // Each section no transceiver of ours will take gets one that awaits the
    // answer, so the engine can switch it to sending first. webrtcbin hands
    // every section of a kind to the first free transceiver of that kind.
    // Each one also learns the offer's number for our codec there.
    m_offered = offeredCodecs(offer);
    syncTransceivers();
    QList<std::shared_ptr<GstSender>> free;
    for (const auto& s : m_senders)
        if (!s->mid() && !s->mlineIndex()) free << s;
    const guint count = gst_sdp_message_medias_len(offer);
    for (guint i = 0; i < count; ++i) {
        const GstSDPMedia* m = gst_sdp_message_get_media(offer, i);
        const QString media = QString::fromUtf8(gst_sdp_media_get_media(m));
        if (media != "audio" && media != "video") continue;
        const MediaKind kind = media == "video" ? MediaKind::video : MediaKind::audio;
        const QString mid = QString::fromUtf8(gst_sdp_media_get_attribute_val(m, "mid"));
        const std::optional<int> payload = m_offered[int(i)].payload;
        std::shared_ptr<GstSender> taken;
        for (const auto& s : m_senders)
            if (!taken && (s->mid() == mid || s->mlineIndex() == int(i))) taken = s;
        if (taken) {
            taken->setOfferedCodec(payload);
            continue;
        }
        auto spare = std::find_if(free.begin(), free.end(),
                                  [kind](const auto& s) { return s->kind() == kind; });
        if (spare != free.end()) {
            (*spare)->setOfferedCodec(payload);
            free.erase(spare);
            continue;
        }
        auto section =
            std::make_shared<GstSender>(m_pipeline, m_webrtc, kind, GstSender::OfferedSection{mid});
        section->setOfferedCodec(payload);
        m_senders << section;
    }
}

std::shared_ptr<GstSender> GstPeerConnection::senderAt(int mline) const {
    for (const auto& s : m_senders)
        if (s->mlineIndex() == mline) return s;
    return nullptr;
}

QList<TransceiverPtr> GstPeerConnection::getTransceivers() const {
    const_cast<GstPeerConnection*>(this)->syncTransceivers();
    QList<TransceiverPtr> out;
    for (const auto& s : m_senders)
        out << s;
    return out;
}

QCoro::Task<QList<StatsReport>> GstPeerConnection::stats() {
    if (m_closed) co_return QList<StatsReport>{};
    GstElement* webrtc = m_webrtc;
    auto reply = co_await promised(
        [webrtc](GstPromise* p) { g_signal_emit_by_name(webrtc, "get-stats", nullptr, p); });
    if (m_closed || !reply) co_return QList<StatsReport>{};
    QList<StatsReport> reports = statsReports(reply.get());

    QHash<quint64, std::shared_ptr<GstRemoteTrack>> bySsrc;
    for (const auto& t : m_remoteTracks)
        bySsrc.insert(t->ssrc(), t);
    enrichStats(reports, [&bySsrc](quint64 ssrc) -> std::optional<ReceivedFacts> {
        auto t = bySsrc.value(ssrc);
        if (!t) return std::nullopt;
        return ReceivedFacts{t->kind(), t->mid(), t->facts()};
    });

    // The transport's own states: connected here means ICE and DTLS both are.
    if (!m_senders.isEmpty() && m_senders.first()->transceiver()) {
        GstWebRTCRTPSender* rtpSender = nullptr;
        g_object_get(m_senders.first()->transceiver(), "sender", &rtpSender, nullptr);
        GstWebRTCDTLSTransport* dtls = nullptr;
        if (rtpSender) g_object_get(rtpSender, "transport", &dtls, nullptr);
        if (dtls) {
            GstWebRTCDTLSTransportState dtlsState = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
            GstWebRTCICETransport* ice = nullptr;
            g_object_get(dtls, "state", &dtlsState, "transport", &ice, nullptr);
            GstWebRTCICEConnectionState iceState = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
            if (ice) g_object_get(ice, "state", &iceState, nullptr);
            auto* dtlsClass =
                static_cast<GEnumClass*>(g_type_class_ref(GST_TYPE_WEBRTC_DTLS_TRANSPORT_STATE));
            auto* iceClass =
                static_cast<GEnumClass*>(g_type_class_ref(GST_TYPE_WEBRTC_ICE_CONNECTION_STATE));
            setTransportStates(reports, stateName(dtlsClass, dtlsState),
                               stateName(iceClass, iceState), m_packets->load());
            g_type_class_unref(dtlsClass);
            g_type_class_unref(iceClass);
            if (ice) gst_object_unref(ice);
            gst_object_unref(dtls);
        }
        if (rtpSender) gst_object_unref(rtpSender);
    }
    co_return reports;
}

void GstPeerConnection::dropLink(const QString& why) {
    if (m_closed) return;
    m_pipeline.log(QStringLiteral("legatura inchisa: ") + why);
    reportState(PeerState::failed);
    teardown();
}

void GstPeerConnection::teardown() {
    if (m_closed) return;
    m_closed = true;
    m_liveness.reset();
    m_bitrateSteps.reset();
    for (gulong h : m_handlers)
        g_signal_handler_disconnect(m_webrtc, h);
    m_handlers.clear();
    // The tracks stop feeding our senders before webrtcbin stops: a sender's
    // branch still fed when webrtcbin flushes hands the flush back to the
    // track's tee, which then stops the track for every other link.
    std::vector<std::shared_future<void>> cut;
    for (const auto& s : m_senders)
        cut.push_back(s->end());
    const auto deadline = std::chrono::steady_clock::now() + kSenderCutLimit;
    for (const auto& c : cut)
        c.wait_until(deadline);
    // Then stopped before the rest goes, so no thread of it runs meanwhile.
    gst_element_set_locked_state(m_webrtc, TRUE);
    gst_element_set_state(m_webrtc, GST_STATE_NULL);
    for (const auto& t : m_remoteTracks)
        t->end();
    m_senders.clear();
    m_remoteTracks.clear();
    if (GST_OBJECT_PARENT(m_webrtc)) gst_bin_remove(GST_BIN(m_pipeline.bin()), m_webrtc);
}

QCoro::Task<> GstPeerConnection::close() {
    m_eventsOff = true;
    teardown();
    co_return;
}

QCoro::Task<> GstPeerConnection::dispose() {
    m_eventsOff = true;
    teardown();
    co_return;
}

} // namespace quorvane::rtc::gst
