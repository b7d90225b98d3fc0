#pragma once

#include "core/live_records.h"
#include "node_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace quorvane {

class LiveSession;
class P2PEngine;
struct EngineMetrics;

// What the live page shows of a session, worked out without a window: the
// screens read these at each rebuild, tests check them directly.
namespace liveview {

// The title of the ended view for the session's end code.
QString endTitle(const std::optional<QString>& code);
// The detail of a live that had already ended when the page opened.
QString endedDetail(const LiveInfo& live, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                    const QTimeZone& zone = QTimeZone::systemTimeZone());

// Somebody presents a screen or document, or this user a document of the
// app, and the engine exists.
bool screenArea(const LiveSession& s);
// The controls are shown and no document fills the page.
bool barShown(const LiveSession& s);
// The stage has a speaker, or the live is a call.
bool useGrid(const LiveSession& s);
// This user presents (a screen, or a document while nobody else does).
bool presenting(const LiveSession& s);
// The top row's layout button.
bool layoutButtonShown(const LiveSession& s);
// The failover banner: the engine is in failover and this user is no source.
bool failoverShown(const LiveSession& s);

// The line under "VIDEO PRINCIPAL"; empty for none.
QString centerLine(const LiveSession& s);
QString statusChipText(NodeStatus status);

struct RouteChip {
    enum class Tone { dark, red, green };
    QString text;
    Tone tone = Tone::dark;
    bool operator==(const RouteChip&) const = default;
};
RouteChip routeChip(const EngineMetrics& m);

QString failoverLine(const P2PEngine& engine);
// The seven lines of the debug box.
QStringList debugLines(const P2PEngine& engine, const LiveSession& s);
// The chat messages over the picture: the last four, oldest first.
QList<ChatMsg> chatShown(const QList<ChatMsg>& chat);

} // namespace liveview

} // namespace quorvane
