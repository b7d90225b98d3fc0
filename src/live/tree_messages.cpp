/*
 * Converts between JSON maps and the typed messages of the tree. Each fromJson fills a fresh
 * struct and hands it over only after its last read, so a read that throws leaves the caller with
 * no half-filled message. The builders in treemsg go the other way and pass measured reals through
 * the rounding helpers, which keep NaN and infinity out of the JSON.
 */
#include "tree_messages.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quorvane {

namespace {

// Both texts go into one arg call, which replaces the markers in a single pass; a key that itself
// contains "%2" would stay intact.
[[noreturn]] void malformed(const char* key, const char* expected) {
    throw JsonTypeError(QStringLiteral("Mesaj neașteptat: cheia \"%1\" nu este %2.")
                            .arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}

// An optional map: absent or null gives none, a map itself, anything else fails.
std::optional<Json> mapOpt(const Json& m, const char* key) {
    const Json* v = read::find(m, key);
    if (!v) return std::nullopt;
    if (!v->is_object()) malformed(key, "un obiect");
    return *v;
}

// Clamps instead of casting straight away: 3000000000 becomes 2147483647 and does not wrap to a
// negative index.
std::optional<int> intOpt(const Json& m, const char* key) {
    auto v = read::integerOpt(m, key);
    if (!v) return std::nullopt;
    return int(std::clamp<qint64>(*v, INT_MIN, INT_MAX));
}

} // namespace

namespace livemsg {

std::optional<QString> textOpt(const Json& m, const char* key) {
    const Json* v = read::find(m, key);
    // The kind is checked first because get_ref throws on a value that is not a string.
    if (!v || !v->is_string()) return std::nullopt;
    return qs(v->get_ref<const std::string&>());
}

// The fallback stands in only for a missing or non-text value; an empty text in the message is
// kept.
QString text(const Json& m, const char* key, const QString& fallback) {
    return textOpt(m, key).value_or(fallback);
}

// The result refers into m or to the shared empty list, so m must outlive its use; passing a
// temporary would leave the reference dangling. Every item is checked before returning, so callers
// can read each one as a map.
const Json& mapList(const Json& m, const char* key) {
    // Static because a reference to it is returned.
    static const Json empty = Json::array();
    const Json* v = read::find(m, key);
    if (!v) return empty;
    if (!v->is_array()) malformed(key, "o listă");
    for (const auto& item : *v)
        if (!item.is_object()) malformed(key, "o listă de obiecte");
    return *v;
}

} // namespace livemsg

AssignMsg AssignMsg::fromJson(const Json& m) {
    AssignMsg a;
    a.linkId = read::requiredText(m, "linkId");
    a.parent = read::requiredText(m, "parent");
    a.via = livemsg::textOpt(m, "via").value_or(QStringLiteral("join"));
    a.promoted = read::flag(m, "promoted");
    a.parentName = livemsg::textOpt(m, "parentName");
    a.treeId = livemsg::textOpt(m, "treeId");
    a.depth = read::integerOpt(m, "depth");
    // Absent backups become an empty map here, whereas NodeInfoMsg keeps "absent" apart from
    // "empty".
    a.backups = mapOpt(m, "backups").value_or(Json::object());
    return a;
}

AddChildMsg AddChildMsg::fromJson(const Json& m) {
    AddChildMsg a;
    a.linkId = read::requiredText(m, "linkId");
    a.child = read::requiredText(m, "child");
    a.childName = livemsg::textOpt(m, "childName");
    return a;
}

StandbyAssignMsg StandbyAssignMsg::fromJson(const Json& m) {
    StandbyAssignMsg s;
    s.linkId = read::requiredText(m, "linkId");
    s.parent = read::requiredText(m, "parent");
    s.parentName = livemsg::textOpt(m, "parentName");
    return s;
}

StandbyUseMsg StandbyUseMsg::fromJson(const Json& m) {
    StandbyUseMsg s;
    s.linkId = livemsg::textOpt(m, "linkId");
    const Json* role = read::find(m, "role");
    // A missing role, or one that is not a text, selects the child's side.
    s.parentSide = role && role->is_string() && role->get_ref<const std::string&>() == "parent";
    // On the parent's side these keys are not even read, so a depth of the wrong kind there cannot
    // fail the message.
    if (!s.parentSide) {
        s.parent = livemsg::textOpt(m, "parent");
        s.parentName = livemsg::textOpt(m, "parentName");
        s.treeId = livemsg::textOpt(m, "treeId");
        s.depth = read::integerOpt(m, "depth");
    }
    return s;
}

CloseLinkMsg CloseLinkMsg::fromJson(const Json& m) {
    return {read::requiredText(m, "linkId")};
}

// Description and candidate are independent: a message may carry both, one or neither, and neither
// is no error here.
SignalMsg SignalMsg::fromJson(const Json& m) {
    SignalMsg s;
    s.linkId = livemsg::textOpt(m, "linkId");
    if (auto sdp = mapOpt(m, "sdp")) {
        // Both texts are required before the type is judged, so a "rollback" without "sdp" fails
        // the whole message, while one with it is merely ignored.
        const QString type = read::requiredText(*sdp, "type");
        const QString text = read::requiredText(*sdp, "sdp");
        // Any other kind of description is ignored; a candidate beside it still counts.
        if (type == "offer" || type == "answer") s.sdp = rtc::SessionDescription{type, text};
    }
    // A map without candidate text still yields a candidate, with that field empty;
    // signalCandidate treats this form as the end of gathering.
    if (auto c = mapOpt(m, "candidate")) {
        s.candidate =
            rtc::IceCandidate{livemsg::textOpt(*c, "candidate"), livemsg::textOpt(*c, "sdpMid"),
                              intOpt(*c, "sdpMLineIndex")};
    }
    return s;
}

NodeInfoMsg NodeInfoMsg::fromJson(const Json& m) {
    NodeInfoMsg n;
    n.parent = livemsg::textOpt(m, "parent");
    n.parentName = livemsg::textOpt(m, "parentName");
    n.treeId = livemsg::textOpt(m, "treeId");
    n.depth = read::integerOpt(m, "depth");
    n.trees = read::integerOpt(m, "trees");
    // Stays none when the key is absent, so the reader can tell "not mentioned" from an empty map.
    n.backups = mapOpt(m, "backups");
    // The children are copied as raw JSON, so the struct does not depend on m afterwards.
    for (const auto& c : livemsg::mapList(m, "children"))
        n.children.push_back(c);
    n.maxChildren = read::integerOpt(m, "maxChildren");
    n.relayBroken = read::flag(m, "relayBroken");
    return n;
}

StatusMsg StatusMsg::fromJson(const Json& m) {
    return {livemsg::textOpt(m, "reason")};
}

namespace treemsg {

qint64 rounded(double value) {
    // Must come before the conversion, whose result is dereferenced without a test.
    if (!std::isfinite(value)) return 0;
    return *read::clampedInteger(std::round(value));
}

// Scales, rounds and scales back: 2.3456 with 2 decimals goes to 234.56, then 235, then 2.35.
double roundedTo(double value, int decimals) {
    if (!std::isfinite(value)) return 0;
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

Json signalDescription(const QString& to, const QString& linkId,
                       const rtc::SessionDescription& sdp) {
    // Nested braces become a JSON object only while every element is a pair starting with a
    // string; one element of another shape would turn the map into an array.
    return Json{{"type", "signal"},
                {"to", ss(to)},
                {"linkId", ss(linkId)},
                {"sdp", {{"type", ss(sdp.type)}, {"sdp", ss(sdp.sdp)}}}};
}

std::optional<Json> signalCandidate(const QString& to, const QString& linkId,
                                    const rtc::IceCandidate& c) {
    // Only a missing text stops the message; an empty one is still sent.
    if (!c.candidate) return std::nullopt;
    // Missing section fields go out as null, not left out, and SignalMsg::fromJson reads null back
    // as none.
    Json cand{{"candidate", ss(*c.candidate)},
              {"sdpMid", c.sdpMid ? Json(ss(*c.sdpMid)) : Json(nullptr)},
              {"sdpMLineIndex", c.sdpMLineIndex ? Json(*c.sdpMLineIndex) : Json(nullptr)}};
    return Json{{"type", "signal"}, {"to", ss(to)}, {"linkId", ss(linkId)}, {"candidate", cand}};
}

Json linkState(const QString& linkId, const QString& state, const QString& kind) {
    return Json{
        {"type", "linkState"}, {"linkId", ss(linkId)}, {"state", ss(state)}, {"kind", ss(kind)}};
}

// The linkId key is present even without a link, with null as its value.
Json reattach(const std::optional<QString>& linkId, const QString& reason) {
    return Json{{"type", "reattach"},
                {"linkId", linkId ? Json(ss(*linkId)) : Json(nullptr)},
                {"reason", ss(reason)}};
}

Json relayFailed(const QString& reason) {
    // The cut counts UTF-16 units, not bytes: a reason of 250 units loses its last 50, a shorter
    // one goes whole.
    return Json{{"type", "relayFailed"}, {"reason", ss(reason.left(kRelayReasonMax))}};
}

// Times and rates go out as whole numbers; loss keeps two decimals and the audio level three,
// since small fractions would vanish in whole numbers. Counts and byte totals are integers already
// and pass unchanged, and the CPU flag becomes a text.
Json metrics(const Metrics& m) {
    return Json{{"type", "metrics"},
                {"nodeId", ss(m.nodeId)},
                {"rttMs", rounded(m.rttMs)},
                {"lossPct", roundedTo(m.lossPct, 2)},
                {"jitterMs", rounded(m.jitterMs)},
                {"inboundKbps", rounded(m.inboundKbps)},
                {"bytesReceived", m.bytesReceived},
                {"availableOutKbps", rounded(m.availableOutKbps)},
                {"childrenCount", m.childrenCount},
                {"cpuClass", m.cpuLimited ? "high" : "ok"},
                {"candidateType", ss(m.candidateType)},
                {"audioKbps", rounded(m.audioKbps)},
                {"audioLevel", roundedTo(m.audioLevel, 3)},
                {"nativeMix", m.nativeMix},
                {"guestVideo", m.guestVideo},
                {"latencyMs", rounded(m.latencyMs)},
                {"jitterBufferMs", rounded(m.jitterBufferMs)},
                {"directLinks", m.directLinks},
                {"relayLinks", m.relayLinks},
                {"guessedLinks", m.guessedLinks},
                {"relayKbps", rounded(m.relayKbps)},
                {"relayBytes", m.relayBytes}};
}

// The line is sent at full length, without the cap that relayFailed applies, so a caller must
// bound it if needed.
Json clog(const QString& line) {
    return Json{{"type", "clog"}, {"line", ss(line)}};
}

} // namespace treemsg

} // namespace quorvane
