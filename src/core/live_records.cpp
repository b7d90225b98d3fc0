/*
 * Builds the live-session records from server JSON. Some fromJson methods assign their members by
 * hand, while the others hand a Fields list to readFields, which runs a Reader over it. Both ways
 * use the read helpers, so a missing required key fails the whole record.
 */
#include "live_records.h"

#include "record_fields.h"

namespace quorvane {

// Text with neither a Z nor an offset is taken as local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

namespace {
// A missing key, a value that is no string and text that does not parse all give none, so a bad
// date never fails the record.
std::optional<QDateTime> dateOpt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    if (!v || !v->is_string()) return std::nullopt;
    return parseIsoDateTime(qs(v->get<std::string>()));
}
} // namespace

LiveInfo LiveInfo::fromJson(const Json& obj) {
    LiveInfo l;
    l.groupId = read::textOpt(obj, "groupId");
    l.maxVideoGuests = read::integer(obj, "maxVideoGuests");
    l.id = read::requiredText(obj, "id");
    l.title = read::text(obj, "title");
    l.category = read::text(obj, "category");
    l.status = read::text(obj, "status");
    // A missing or null creator leaves the id at 0 and the name empty; any other value that is no
    // object throws.
    if (const Json* creator = read::find(obj, "creator")) {
        if (!creator->is_object())
            throw JsonTypeError(
                QStringLiteral("Răspuns neașteptat: cheia \"creator\" nu este obiect."));
        l.creatorId = read::integer(*creator, "id");
        // With no displayName the username stands in: {"id": 7, "username": "ana"} gives 7 and
        // "ana".
        l.creatorName = read::text(*creator, "displayName", read::text(*creator, "username"));
    }
    l.viewers = read::integer(obj, "viewers");
    l.speakers = read::integer(obj, "speakers");
    l.startedAt = dateOpt(obj, "startedAt");
    l.endedAt = dateOpt(obj, "endedAt");
    (void)read::textOpt(obj, "description");
    (void)read::integerOpt(obj, "trees");
    return l;
}

template <> struct Fields<ChatMsg> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("userId", r.userId);
        v("name", r.name);
        v("text", r.text);
        // Reader assigns every listed member, overwriting the struct's own default, so the
        // fallback has to be repeated here.
        v("role", r.role, QStringLiteral("viewer"));
    }
};

ChatMsg ChatMsg::fromJson(const Json& obj) {
    return readFields<ChatMsg>(obj);
}

template <> struct Fields<SpeakerRequest> {
    static void list(auto& r, auto& v) {
        v.required("userId", r.userId);
        v("name", r.name);
    }
};

SpeakerRequest SpeakerRequest::fromJson(const Json& obj) {
    return readFields<SpeakerRequest>(obj);
}

StageSpeaker StageSpeaker::fromJson(const Json& obj) {
    StageSpeaker s;
    // Required, as is slot below: a missing one fails the read instead of passing for 0.
    s.userId = read::requiredInteger(obj, "userId");
    s.name = read::text(obj, "name");
    s.slot = read::requiredInteger(obj, "slot");
    s.muted = read::flag(obj, "muted");
    s.connected = read::flag(obj, "connected");
    s.video = read::flag(obj, "video");
    (void)read::textOpt(obj, "nodeId");
    return s;
}

LiveParticipant LiveParticipant::fromJson(const Json& obj) {
    LiveParticipant p;
    p.userId = read::requiredInteger(obj, "userId");
    p.name = read::text(obj, "name");
    p.role = read::text(obj, "role", QStringLiteral("viewer"));
    p.guest = read::flag(obj, "guest");
    p.onStage = read::flag(obj, "onStage");
    p.chatMuted = read::flag(obj, "chatMuted");
    p.quality = read::text(obj, "quality");
    // Stays empty when missing, which keeps an unknown depth apart from depth 0.
    p.depth = read::integerOpt(obj, "depth");
    p.treeId = read::textOpt(obj, "treeId");
    p.children = read::integer(obj, "children");
    (void)read::textOpt(obj, "username");
    (void)read::textOpt(obj, "nodeId");
    return p;
}

} // namespace quorvane
