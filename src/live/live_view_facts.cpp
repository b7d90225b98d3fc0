/*
 * Works out the texts and visibility flags of the live page from the current state of a
 * LiveSession, its engine and the engine's metrics. Apart from a constant table of titles it
 * stores nothing, so a result holds only until the session or engine changes. The flags build on
 * one another: barShown uses screenArea, and layoutButtonShown uses presenting and useGrid.
 * Functions that take the session check for a missing engine before using it, while failoverLine
 * and debugLines take the engine by reference and need a caller that has one.
 */
#include "live_view_facts.h"

#include "engine_stats.h"
#include "live_session.h"
#include "live_time.h"
#include "p2p_engine.h"

#include <QHash>
#include <cmath>

namespace quorvane::liveview {

QString endTitle(const std::optional<QString>& code) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("ended"), QStringLiteral("Live-ul s-a încheiat")},
        {QStringLiteral("kicked"), QStringLiteral("Ai fost scos din live")},
        {QStringLiteral("banned"), QStringLiteral("Esti banat pe acest canal")},
        {QStringLiteral("replaced"), QStringLiteral("Ai intrat din alta fereastra")},
        {QStringLiteral("live_not_started"), QStringLiteral("Live-ul nu a inceput")},
        {QStringLiteral("live_not_found"), QStringLiteral("Live inexistent")},
        {QStringLiteral("live_ended"), QStringLiteral("Live-ul s-a încheiat")},
        {QStringLiteral("callEnded"), QStringLiteral("Apel încheiat")},
        {QStringLiteral("private_live"), QStringLiteral("Live privat: intră doar cei chemați")},
    };
    // A missing code and a code outside the table both end in the generic title below.
    if (code) {
        if (auto it = titles.find(*code); it != titles.end()) return *it;
    }
    return QStringLiteral("Live inchis");
}

QString endedDetail(const LiveInfo& live, const QDateTime& now, const QTimeZone& zone) {
    QString when;
    // The day is added here because span gives only clock times once a live has an end. A live
    // that ran today from 10:00 to 11:05 yields " (azi 10:00–11:05 · 1 h 5 min)"; without a start
    // the brackets are left out too.
    if (live.startedAt)
        when = QStringLiteral(" (") + LiveTime::day(live.startedAt->toTimeZone(zone), now, zone) +
               QLatin1Char(' ') + LiveTime::span(live, now, zone) + QLatin1Char(')');
    return QStringLiteral("Live-ul „") + live.title + QStringLiteral("” s-a încheiat") + when +
           QLatin1Char('.');
}

bool screenArea(const LiveSession& s) {
    return (s.screenUserId() || s.presentDocId()) && s.engine();
}

bool barShown(const LiveSession& s) {
    return s.showControls() && !(screenArea(s) && s.screenView().full);
}

bool useGrid(const LiveSession& s) {
    return !s.stage().isEmpty() || s.privateLive();
}

bool presenting(const LiveSession& s) {
    // Any of three signs is enough: the recorded presenter is this user, the engine already holds
    // this user's screen whatever the record says, or a document is open and no presenter is
    // recorded.
    return (s.screenUserId() && *s.screenUserId() == s.myUserId()) || s.sharingScreen() ||
           (s.presentDocId() && !s.screenUserId());
}

bool layoutButtonShown(const LiveSession& s) {
    // During a presentation the stage and the source role don't count: the button goes to the
    // presenter, or to everyone in a private live. Otherwise a private live always has it, since
    // useGrid is then true as well, and in other lives the source gets it once the stage has a
    // speaker.
    if (s.screenUserId() || s.presentDocId()) return presenting(s) || s.privateLive();
    return useGrid(s) && (s.privateLive() || s.isSource());
}

bool failoverShown(const LiveSession& s) {
    return s.engine() && s.engine()->status() == NodeStatus::failover && !s.isSource();
}

QString centerLine(const LiveSession& s) {
    const P2PEngine* e = s.engine();
    // Fallback for a missing engine and for the states without a text of their own: the joining
    // text until the session has joined, then empty.
    const QString idle = s.joined() ? QString() : QStringLiteral("Intrare in live...");
    if (!e) return idle;
    switch (e->status()) {
    case NodeStatus::connecting:
        return QStringLiteral("Conectare la ") +
               e->parentName().value_or(QStringLiteral("parinte")) + QStringLiteral("...");
    case NodeStatus::waiting:
        return QStringLiteral("Toate locurile sunt ocupate. Astepti un parinte liber...");
    case NodeStatus::hold:
        return e->reason() == QStringLiteral("sourceOffline")
                   ? QStringLiteral("Creatorul e offline. Asteptam revenirea...")
                   : QStringLiteral("Parintele se reface...");
    case NodeStatus::failover:
        return QStringLiteral("Reconectare...");
    // Named one by one instead of under a default, so a compiler that warns about unhandled
    // enumerators can point here when a status is added.
    case NodeStatus::idle:
    case NodeStatus::live:
    case NodeStatus::ended:
        break;
    }
    return idle;
}

QString statusChipText(NodeStatus status) {
    // Every status except hold reads as reconnecting, even live, so the caller decides when the
    // chip is shown.
    return status == NodeStatus::hold ? QStringLiteral("in asteptare")
                                      : QStringLiteral("reconectare");
}

RouteChip routeChip(const EngineMetrics& m) {
    if (m.directLinks + m.relayLinks == 0) return {QStringLiteral("fără legături")};
    // One relayed link turns the whole chip red. With 1 relayed and 3 direct links, 812.6 kbps and
    // 2500000 bytes, the text is "RELEU 1/4 · 813 kbps · 2.5 MB", a megabyte being 1e6 bytes.
    if (m.relayLinks > 0)
        return {QStringLiteral("RELEU %1/%2 · %3 kbps · %4 MB")
                    .arg(m.relayLinks)
                    .arg(m.relayLinks + m.directLinks)
                    .arg(std::llround(m.relayKbps))
                    .arg(double(m.relayBytes) / 1e6, 0, 'f', 1),
                RouteChip::Tone::red};
    return {m.guessedLinks > 0 ? QStringLiteral("DIRECT · port ghicit") : QStringLiteral("DIRECT"),
            RouteChip::Tone::green};
}

QString failoverLine(const P2PEngine& engine) {
    QString line = QStringLiteral("Se încearcă bunic → lateral → reattach");
    if (engine.via()) line += QStringLiteral("  ·  acum: ") + *engine.via();
    return line;
}

QStringList debugLines(const P2PEngine& e, const LiveSession& s) {
    const EngineMetrics& m = e.metrics();
    const auto round = [](double v) { return QString::number(std::llround(v)); };
    return {
        QStringLiteral("node ") + s.nodeId().value_or(QString()),
        nodeStatusName(e.status()) + QStringLiteral(" via ") +
            e.via().value_or(QStringLiteral("-")),
        QStringLiteral("parent ") + e.parentName().value_or(QStringLiteral("-")) +
            QStringLiteral(" d=") + QString::number(e.depth()) + QLatin1Char(' ') +
            e.treeId().value_or(QString()),
        QStringLiteral("children %1/%2").arg(e.childLinks().size()).arg(e.maxChildren()),
        QStringLiteral("rtt ") + round(m.rttMs) + QStringLiteral(" loss ") +
            QString::number(m.lossPct, 'f', 1) + QStringLiteral("% ") + round(m.inboundKbps) +
            QStringLiteral("kbps"),
        QStringLiteral("latenta ~") + round(m.latencyMs) + QStringLiteral("ms (buffer ") +
            round(m.jitterBufferMs) + QLatin1Char(')'),
        QStringLiteral("ice ") + m.localCandidateType + QLatin1Char('/') + m.candidateType,
    };
}

QList<ChatMsg> chatShown(const QList<ChatMsg>& chat) {
    // With ten messages the copy starts at index 6; with four or fewer the start is held at 0 and
    // the whole list comes back.
    return chat.mid(qMax(0, int(chat.size()) - 4));
}

} // namespace quorvane::liveview
