/*
 * Reads which payload numbers an SDP offer gives to VP8 and Opus, then edits the answer in place
 * so that each audio or video section carries just that codec. offeredCodecs() has to run on the
 * offer first, because limitAnswer() matches its list to the answer's sections by index. Sections
 * without a usable codec are turned down and their mids taken out of the bundle group in one pass
 * at the end.
 */
#include "gst_codecs.h"

#include <algorithm>

namespace quorvane::rtc::gst {

namespace {

struct Rtpmap {
    int payload = -1;
    QString name; // upper case
    int clockRate = 0;
    QString params;
};

Rtpmap parseRtpmap(const char* value) {
    // "96 VP8/90000", "111 opus/48000/2"
    Rtpmap map;
    const QString text = QString::fromUtf8(value).trimmed();
    const int space = text.indexOf(' ');
    // Without a number before the space the payload stays -1. Fields left out after it read as an
    // empty name or a rate of 0, which isOurs() turns down.
    if (space <= 0) return map;
    bool ok = false;
    map.payload = text.left(space).toInt(&ok);
    if (!ok) map.payload = -1;
    const QStringList parts = text.mid(space + 1).trimmed().split('/');
    // Codec names in SDP ignore case, so "opus" and "OPUS" must compare equal later.
    map.name = parts.value(0).toUpper();
    map.clockRate = parts.value(1).toInt();
    map.params = parts.value(2);
    return map;
}

QList<Rtpmap> rtpmapsOf(const GstSDPMedia* media) {
    QList<Rtpmap> maps;
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
        const GstSDPAttribute* a = gst_sdp_media_get_attribute(media, i);
        if (g_strcmp0(a->key, "rtpmap") == 0 && a->value) maps << parseRtpmap(a->value);
    }
    return maps;
}

bool isOurs(const Rtpmap& map, MediaKind kind) {
    if (kind == MediaKind::video) return map.name == "VP8" && map.clockRate == 90000;
    // Opus always names two channels (RFC 7587).
    return map.name == "OPUS" && map.clockRate == 48000 && map.params == "2";
}

// Other sections, such as the "application" one of a data channel, give none, and limitAnswer()
// then leaves them untouched.
std::optional<MediaKind> kindOf(const GstSDPMedia* media) {
    const char* m = gst_sdp_media_get_media(media);
    if (g_strcmp0(m, "video") == 0) return MediaKind::video;
    if (g_strcmp0(m, "audio") == 0) return MediaKind::audio;
    return std::nullopt;
}

// The payload number an attribute such as "a=fmtp:97 apt=96" is about.
std::optional<int> attributePayload(const GstSDPAttribute* a) {
    if (g_strcmp0(a->key, "rtpmap") != 0 && g_strcmp0(a->key, "fmtp") != 0 &&
        g_strcmp0(a->key, "rtcp-fb") != 0)
        return std::nullopt;
    const QString value = QString::fromUtf8(a->value ? a->value : "");
    bool ok = false;
    // "96 nack pli" gives 96. A missing value is read as empty text and gives none, like "*".
    const int payload = value.section(' ', 0, 0).toInt(&ok);
    return ok ? std::optional<int>(payload) : std::nullopt; // "*" applies to all
}

// The format a retransmission payload repairs ("a=fmtp:97 apt=96").
std::optional<int> repairedPayload(const GstSDPMedia* media, int payload) {
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
        const GstSDPAttribute* a = gst_sdp_media_get_attribute(media, i);
        // An attribute about no payload compares unequal to any number, so it is skipped here too.
        // Past this line the value is known to be set, as a number was read from it.
        if (g_strcmp0(a->key, "fmtp") != 0 || attributePayload(a) != payload) continue;
        for (const QString& p : QString::fromUtf8(a->value).section(' ', 1).split(';')) {
            const QString param = p.trimmed();
            if (!param.startsWith("apt=")) continue;
            bool ok = false;
            const int apt = param.mid(4).toInt(&ok);
            if (ok) return apt;
        }
    }
    return std::nullopt;
}

void reject(GstSDPMedia* media) {
    // Port 0 and no codec. The mid stays so the peer knows which section it
    // is, and so do the transport's lines: webrtcbin refuses a section
    // without them, rejected or not, and other stacks ignore them there.
    gst_sdp_media_set_port_info(media, 0, 0);
    // An m-line needs at least one format even when rejected, so the first is put back. It is
    // copied before the loop below, which frees the string it came from.
    const QByteArray keep = gst_sdp_media_formats_len(media) > 0
                                ? QByteArray(gst_sdp_media_get_format(media, 0))
                                : QByteArray("0");
    while (gst_sdp_media_formats_len(media) > 0)
        gst_sdp_media_remove_format(media, 0);
    gst_sdp_media_add_format(media, keep.constData());
    // Removing an attribute shifts the later ones down, so the walk runs from the end.
    for (guint i = gst_sdp_media_attributes_len(media); i-- > 0;) {
        const GstSDPAttribute* a = gst_sdp_media_get_attribute(media, i);
        static const char* const kept[] = {"mid", "ice-ufrag", "ice-pwd", "fingerprint", "setup"};
        if (std::none_of(std::begin(kept), std::end(kept),
                         [a](const char* key) { return g_strcmp0(a->key, key) == 0; }))
            gst_sdp_media_remove_attribute(media, i);
    }
    // The old direction, such as sendrecv, went with the other attributes, so this is the only one
    // left.
    gst_sdp_media_add_attribute(media, "inactive", "");
}

void leaveBundle(GstSDPMessage* sdp, const QStringList& mids) {
    for (guint i = 0; i < gst_sdp_message_attributes_len(sdp); ++i) {
        const GstSDPAttribute* a = gst_sdp_message_get_attribute(sdp, i);
        if (g_strcmp0(a->key, "group") != 0) continue;
        QStringList words = QString::fromUtf8(a->value).split(' ', Qt::SkipEmptyParts);
        if (words.value(0) != "BUNDLE") continue;
        // "BUNDLE 0 1 2" without mid 1 becomes "BUNDLE 0 2".
        for (const QString& mid : mids)
            words.removeAll(mid);
        GstSDPAttribute replaced;
        gst_sdp_attribute_set(&replaced, "group", words.join(' ').toUtf8().constData());
        // The message takes over the strings of the new attribute, so it must not be cleared here.
        gst_sdp_message_replace_attribute(sdp, i, &replaced);
    }
}

} // namespace

std::optional<int> offeredPayload(const GstSDPMedia* media, MediaKind kind) {
    const QList<Rtpmap> maps = rtpmapsOf(media);
    // The order of the m-line's formats decides, not that of the rtpmap lines, since the formats
    // are listed by preference. With formats 98 96 100, where 96 and 100 are both VP8, the result
    // is 96.
    for (guint i = 0; i < gst_sdp_media_formats_len(media); ++i) {
        bool ok = false;
        const int payload = QString::fromUtf8(gst_sdp_media_get_format(media, i)).toInt(&ok);
        if (!ok) continue;
        for (const Rtpmap& map : maps)
            if (map.payload == payload && isOurs(map, kind)) return payload;
    }
    return std::nullopt;
}

QList<SectionCodec> offeredCodecs(const GstSDPMessage* offer) {
    QList<SectionCodec> out;
    for (guint i = 0; i < gst_sdp_message_medias_len(offer); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(offer, i);
        SectionCodec section;
        section.kind = kindOf(media);
        if (section.kind) section.payload = offeredPayload(media, *section.kind);
        // Sections of other kinds get an entry as well, otherwise the indexes would no longer
        // match the m-lines.
        out << section;
    }
    return out;
}

QStringList limitAnswer(GstSDPMessage* answer, const QList<SectionCodec>& offered) {
    QStringList rejected;
    const guint count = gst_sdp_message_medias_len(answer);
    for (guint i = 0; i < count && int(i) < offered.size(); ++i) {
        const SectionCodec& section = offered[int(i)];
        if (!section.kind) continue;
        // The getter gives a const pointer to the message's own section, so edits through it
        // change the answer itself.
        auto* media = const_cast<GstSDPMedia*>(gst_sdp_message_get_media(answer, i));
        // These sections are not added to the returned mids, and their place in the bundle group
        // is left as it is.
        if (gst_sdp_media_get_port(media) == 0) continue; // rejected already
        if (!section.payload) {
            rejected << QString::fromUtf8(gst_sdp_media_get_attribute_val(media, "mid"));
            reject(media);
            continue;
        }
        // With 96 as our number, formats 96 97 98 99 and the lines "97 apt=96" and "99 apt=98",
        // this keeps 96 and 97. It must be worked out before anything is removed, because the fmtp
        // lines tell which format repairs which.
        QList<int> kept;
        for (guint f = 0; f < gst_sdp_media_formats_len(media); ++f) {
            const int payload = QString::fromUtf8(gst_sdp_media_get_format(media, f)).toInt();
            if (payload == *section.payload || repairedPayload(media, payload) == *section.payload)
                kept << payload;
        }
        const bool listed = kept.contains(*section.payload);
        for (guint f = gst_sdp_media_formats_len(media); f-- > 0;)
            if (!kept.contains(QString::fromUtf8(gst_sdp_media_get_format(media, f)).toInt()))
                gst_sdp_media_remove_format(media, f);
        // Lines about a dropped payload go with it. Those that name no payload, such as mid, the
        // direction or "rtcp-fb:* ...", stay.
        for (guint a = gst_sdp_media_attributes_len(media); a-- > 0;) {
            const auto payload = attributePayload(gst_sdp_media_get_attribute(media, a));
            if (payload && !kept.contains(*payload)) gst_sdp_media_remove_attribute(media, a);
        }
        if (!listed) {
            // webrtcbin answered another codec only: ours, under the offer's
            // number, is what the peer can send us.
            const QByteArray number = QByteArray::number(*section.payload);
            // The removal above may have left the section with no format at all, so the number
            // goes back on the m-line together with the rtpmap that explains it.
            gst_sdp_media_add_format(media, number.constData());
            const QByteArray map =
                number + (*section.kind == MediaKind::video ? " VP8/90000" : " OPUS/48000/2");
            gst_sdp_media_add_attribute(media, "rtpmap", map.constData());
        }
    }
    // Rejected sections must also leave the group, as a section with port 0 cannot share the
    // bundled transport.
    if (!rejected.isEmpty()) leaveBundle(answer, rejected);
    return rejected;
}

} // namespace quorvane::rtc::gst
