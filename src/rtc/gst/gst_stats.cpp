/*
 * Turns webrtcbin's statistics reply into a list of reports with camel-case names and JSON values,
 * then adds facts the caller knows from elsewhere. statsReports() makes the list; enrichStats()
 * and setTransportStates() change it in place and find their reports by the type strings and key
 * spellings it produced, so they come after it. Nothing is kept between calls.
 */
#include "gst_stats.h"

#include <gst/webrtc/webrtc.h>

namespace quorvane::rtc::gst {

// Drops each hyphen or underscore and capitalises the character after it: "frames-per-second"
// becomes "framesPerSecond". A name without separators passes unchanged.
QString standardStatName(const QString& gstName) {
    QString out;
    bool upper = false;
    for (QChar c : gstName) {
        if (c == '-' || c == '_') {
            // A separator at the very start capitalises nothing, so "-ssrc" gives "ssrc".
            upper = !out.isEmpty();
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

namespace {

// Null stands for a value that cannot be given; statsReports() leaves such fields out.
Json toJson(const GValue* v) {
    const GType t = G_VALUE_TYPE(v);
    // Each registered enum has a type of its own, so only the fundamental type brings them all to
    // the G_TYPE_ENUM case.
    switch (G_TYPE_FUNDAMENTAL(t)) {
    case G_TYPE_BOOLEAN:
        return bool(g_value_get_boolean(v));
    case G_TYPE_INT:
        return g_value_get_int(v);
    case G_TYPE_UINT:
        return g_value_get_uint(v);
    case G_TYPE_INT64:
        return g_value_get_int64(v);
    case G_TYPE_UINT64:
        return g_value_get_uint64(v);
    case G_TYPE_LONG:
        return g_value_get_long(v);
    case G_TYPE_ULONG:
        return g_value_get_ulong(v);
    case G_TYPE_FLOAT:
        return double(g_value_get_float(v));
    case G_TYPE_DOUBLE:
        return g_value_get_double(v);
    case G_TYPE_STRING: {
        const char* s = g_value_get_string(v);
        return s ? Json(std::string(s)) : Json();
    }
    case G_TYPE_ENUM: {
        // Enums become their short text names, which is how a report's type can turn into a string
        // such as "inbound-rtp". A value the enum does not know gives null.
        auto* cls = static_cast<GEnumClass*>(g_type_class_ref(t));
        GEnumValue* e = g_enum_get_value(cls, g_value_get_enum(v));
        Json out = e ? Json(std::string(e->value_nick)) : Json();
        g_type_class_unref(cls);
        return out;
    }
    default:
        return Json(); // nested structures and the like: not read
    }
}

} // namespace

QList<StatsReport> statsReports(const GstStructure* reply) {
    QList<StatsReport> reports;
    if (!reply) return reports;
    const int n = gst_structure_n_fields(reply);
    for (int i = 0; i < n; ++i) {
        const char* name = gst_structure_nth_field_name(reply, i);
        const GValue* v = gst_structure_get_value(reply, name);
        // A reply field that is not a structure holds no report and is passed over.
        if (!v || !GST_VALUE_HOLDS_STRUCTURE(v)) continue;
        const GstStructure* s = gst_value_get_structure(v);
        StatsReport r;
        // The field's name serves as the id unless the structure has a string id of its own.
        r.id = QString::fromUtf8(name);
        const int fields = gst_structure_n_fields(s);
        for (int f = 0; f < fields; ++f) {
            const char* field = gst_structure_nth_field_name(s, f);
            Json value = toJson(gst_structure_get_value(s, field));
            if (value.is_null()) continue;
            const QString key = standardStatName(QString::fromUtf8(field));
            if (key == "type")
                r.type = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                           : QString();
            else if (key == "id" && value.is_string())
                r.id = QString::fromStdString(value.get<std::string>());
            else
                r.values[key.toStdString()] = std::move(value);
        }
        // webrtcbin 1.22 swaps the two candidate types; the id says which is ours.
        if (r.id.startsWith("ice-candidate-local") && r.type == "remote-candidate")
            r.type = QStringLiteral("local-candidate");
        else if (r.id.startsWith("ice-candidate-remote") && r.type == "local-candidate")
            r.type = QStringLiteral("remote-candidate");
        reports << r;
    }
    return reports;
}

// Looks up each inbound RTP report by its SSRC. One without a numeric SSRC, or whose SSRC the
// callback does not know, stays as it was.
void enrichStats(QList<StatsReport>& reports,
                 const std::function<std::optional<ReceivedFacts>(quint64)>& facts) {
    for (auto& r : reports) {
        if (r.type != "inbound-rtp") continue;
        const auto ssrc = r.values.find("ssrc");
        if (ssrc == r.values.end() || !ssrc->is_number()) continue;
        const auto known = facts(ssrc->get<quint64>());
        if (!known) continue;
        const bool video = known->kind == MediaKind::video;
        r.values["kind"] = video ? "video" : "audio";
        if (!known->mid.isEmpty()) r.values["mid"] = known->mid.toStdString();
        const TrackFacts& f = known->facts;
        if (video) {
            // A size of 0 is not written, so the key is absent or keeps the value it had; the two
            // frame counters below are written even at 0.
            if (f.width > 0) r.values["frameWidth"] = f.width;
            if (f.height > 0) r.values["frameHeight"] = f.height;
            if (f.frames > 0) r.values["framesPerSecond"] = f.framesPerSecond;
            r.values["framesReceived"] = f.frames;
            r.values["keyFramesReceived"] = f.keyFrames;
        } else if (f.frames > 0) {
            r.values["audioLevel"] = f.audioLevel;
        }
    }
}

// The selected pair is filled in only when there is exactly one candidate pair. With two, pair
// holds the id of the last one, which says nothing about the one in use, so it is not written.
void setTransportStates(QList<StatsReport>& reports, const QString& dtlsState,
                        const QString& iceState, quint64 packetsReceived) {
    QString pair;
    int pairs = 0;
    for (const auto& r : reports)
        if (r.type == "candidate-pair") {
            pair = r.id;
            ++pairs;
        }
    bool any = false;
    for (auto& r : reports) {
        if (r.type != "transport") continue;
        any = true;
        r.values["dtlsState"] = dtlsState.toStdString();
        r.values["iceState"] = iceState.toStdString();
        r.values["packetsReceived"] = packetsReceived;
        // A selection the report already names is kept.
        if (pairs == 1 && !r.values.contains("selectedCandidatePairId"))
            r.values["selectedCandidatePairId"] = pair.toStdString();
    }
    if (any) return;
    // With no transport report in the list, one is added with the same values, so the states can
    // be read in either case.
    StatsReport t{QStringLiteral("transport-bundle"), QStringLiteral("transport")};
    t.values["dtlsState"] = dtlsState.toStdString();
    t.values["iceState"] = iceState.toStdString();
    t.values["packetsReceived"] = packetsReceived;
    if (pairs == 1) t.values["selectedCandidatePairId"] = pair.toStdString();
    reports << t;
}

} // namespace quorvane::rtc::gst
