#pragma once

// The tree and link messages of a live's signalling connection: what the
// server sends the engine and what the engine sends back, each a JSON map
// with a "type" key.
//
// Reading rules (the session's own messages follow them too): keys and texts
// are case-sensitive; a number may be an integer or a real and is truncated; a
// flag counts only when it is JSON true; a required text must be a text. An
// optional value may be absent or null; an optional text of another kind
// reads as absent, so a message that only informs still takes effect. A
// number, a map or a list of the wrong kind, or a list item that is no map,
// fails the read (JsonTypeError): the session skips that message with a log
// line and the state it would have replaced stays as it was.
//
// Received: "assign", "addChild", "standbyAssign", "standbyChild",
// "standbyUse", "closeLink", "signal", "nodeInfo", "waiting", "hold".
// Sent: "signal" (description or candidate, with "to" and "linkId"),
// "linkState", "reattach", "relayFailed", "metrics", "clog".

#include "core/json.h"
#include "rtc/rtc_stack.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

struct AssignMsg {
    QString linkId;
    QString parent;
    QString via = QStringLiteral("join");
    bool promoted = false;
    std::optional<QString> parentName;
    std::optional<QString> treeId;
    std::optional<qint64> depth;
    Json backups = Json::object();

    static AssignMsg fromJson(const Json& m);
};

// "addChild" and "standbyChild".
struct AddChildMsg {
    QString linkId;
    QString child;
    std::optional<QString> childName;

    static AddChildMsg fromJson(const Json& m);
};

struct StandbyAssignMsg {
    QString linkId;
    QString parent;
    std::optional<QString> parentName;

    static StandbyAssignMsg fromJson(const Json& m);
};

struct StandbyUseMsg {
    std::optional<QString> linkId;
    bool parentSide = false; // "role" is "parent"
    std::optional<QString> parent;
    std::optional<QString> parentName;
    std::optional<QString> treeId;
    std::optional<qint64> depth;

    static StandbyUseMsg fromJson(const Json& m);
};

struct CloseLinkMsg {
    QString linkId;

    static CloseLinkMsg fromJson(const Json& m);
};

struct SignalMsg {
    std::optional<QString> linkId;
    std::optional<rtc::SessionDescription> sdp;
    std::optional<rtc::IceCandidate> candidate;

    static SignalMsg fromJson(const Json& m);
};

struct NodeInfoMsg {
    std::optional<QString> parent;
    std::optional<QString> parentName;
    std::optional<QString> treeId;
    std::optional<qint64> depth;
    std::optional<qint64> trees;
    std::optional<Json> backups;
    std::vector<Json> children;
    std::optional<qint64> maxChildren;
    bool relayBroken = false;

    static NodeInfoMsg fromJson(const Json& m);
};

// "waiting" and "hold".
struct StatusMsg {
    std::optional<QString> reason;

    static StatusMsg fromJson(const Json& m);
};

// What the engine measured for a "metrics" message.
struct Metrics {
    QString nodeId;
    double rttMs = 0;
    double lossPct = 0;
    double jitterMs = 0;
    double inboundKbps = 0;
    qint64 bytesReceived = 0;
    double availableOutKbps = 0;
    int childrenCount = 0;
    bool cpuLimited = false;
    QString candidateType = QStringLiteral("-");
    double audioKbps = 0;
    double audioLevel = 0;
    bool nativeMix = false;
    int guestVideo = 0;
    double latencyMs = 0;
    double jitterBufferMs = 0;
    int directLinks = 0;
    int relayLinks = 0;
    int guessedLinks = 0;
    double relayKbps = 0;
    qint64 relayBytes = 0;
};

namespace livemsg {

// An optional text: none when absent, null or of another kind.
std::optional<QString> textOpt(const Json& m, const char* key);
QString text(const Json& m, const char* key, const QString& fallback = {});
// A list of maps, empty when absent or null; another kind, or an item that is
// no map, fails the read.
const Json& mapList(const Json& m, const char* key);
template <typename R> std::vector<R> records(const Json& m, const char* key) {
    std::vector<R> out;
    for (const auto& item : mapList(m, key))
        out.push_back(R::fromJson(item));
    return out;
}

} // namespace livemsg

namespace treemsg {

constexpr int kRelayReasonMax = 200;

Json signalDescription(const QString& to, const QString& linkId,
                       const rtc::SessionDescription& sdp);
// None for the end of gathering (no candidate text): that is never sent.
std::optional<Json> signalCandidate(const QString& to, const QString& linkId,
                                    const rtc::IceCandidate& candidate);
// kind: "upstream", "standby" or "stage"; state: "connected" or "failed".
Json linkState(const QString& linkId, const QString& state, const QString& kind);
// reason: "linkFailed", "parentLost", "stalled" or "manual".
Json reattach(const std::optional<QString>& linkId, const QString& reason);
Json relayFailed(const QString& reason);
Json metrics(const Metrics& m);
Json clog(const QString& line);

// Nearest integer, halves away from zero; and to a number of decimals.
qint64 rounded(double value);
double roundedTo(double value, int decimals);

} // namespace treemsg

} // namespace quorvane
