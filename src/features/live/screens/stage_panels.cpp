/*
 * Fills two side panels from the live session: the requests to speak and the people on the stage.
 * Both draw once when built and again on each change of the session, composing their complete list
 * of cards every time and handing it to the scaffold. The buttons only call the session; a card
 * changes when the session reports its new state and the panel draws again.
 */
#include "stage_panels.h"

#include "core/session.h"
#include "live/live_session.h"
#include "panel_card.h"
#include "panel_frame.h"
#include "ui/kit/info_card.h"

#include <QVBoxLayout>

namespace quorvane {

namespace {

// The match is exact, so any other role, an empty one included, has no right to remove others.
bool moderates(const QString& role) {
    return role == QLatin1String("creator") || role == QLatin1String("moderator");
}

} // namespace

RequestsPanel::RequestsPanel(LiveSession& session, QWidget* parent)
    : QWidget(parent), m_session(&session) {
    setObjectName(QStringLiteral("requests-panel"));
    m_frame = new PanelScaffold(QStringLiteral("Requests"), QStringLiteral("requests"), this);
    fillWith(this, m_frame);
    connect(&session, &LiveSession::changed, this, &RequestsPanel::draw);
    // The signal reports only later changes, so the present state is drawn here.
    draw();
}

void RequestsPanel::draw() {
    if (!m_session) return;
    const QList<SpeakerRequest>& requests = m_session->requests();
    std::vector<KeyedRows::Part> parts;
    if (requests.isEmpty())
        parts.push_back(noneEntry(QStringLiteral("requests-none"), QStringLiteral("Nicio cerere"),
                                  QStringLiteral("Cererile de urcare pe scena apar aici.")));
    // The buttons outlive this call and the request they were made from. They therefore copy the
    // user id and hold the session weakly; a click after the session is gone does nothing.
    QPointer<LiveSession> s = m_session;
    for (const SpeakerRequest& r : requests) {
        const qint64 id = r.userId;
        const QString user = QString::number(id);
        // Card and button keys carry the user id, which keeps them distinct between requests and
        // the same from one draw to the next.
        parts.push_back(panelPart({.key = QStringLiteral("req-") + user,
                                   .title = r.name,
                                   .text = QStringLiteral("Request to join as speaker"),
                                   .actions = {{.label = QStringLiteral("Accept"),
                                                .key = QStringLiteral("accept-") + user,
                                                .primary = true,
                                                .tap =
                                                    [s, id] {
                                                        if (s) s->accept(id);
                                                    }},
                                               {.label = QStringLiteral("Reject"),
                                                .key = QStringLiteral("reject-") + user,
                                                .tap = [s, id] {
                                                    if (s) s->reject(id);
                                                }}}}));
    }
    m_frame->showEntries(parts);
}

SpeakersPanel::SpeakersPanel(LiveSession& session, QWidget* parent)
    : QWidget(parent), m_session(&session) {
    setObjectName(QStringLiteral("speakers-panel"));
    m_frame = new PanelScaffold(QStringLiteral("Speakers"), QStringLiteral("speakers"), this);
    fillWith(this, m_frame);
    connect(&session, &LiveSession::changed, this, &SpeakersPanel::draw);
    draw();
}

void SpeakersPanel::draw() {
    if (!m_session) return;
    const LiveSession& live = *m_session;
    std::vector<KeyedRows::Part> parts;
    // Only the source knows its own microphone; anyone else reads it as on.
    const bool creatorMuted = live.isSource() && live.muted();
    // The creator's card comes first and has no actions. Its key is a word, so it cannot meet the
    // numeric ids of the speakers.
    parts.push_back(panelPart(
        {.key = QStringLiteral("creator"),
         .title = QStringLiteral("Creator"),
         .text = QStringLiteral("On stage · ") +
                 (creatorMuted ? QStringLiteral("muted") : QStringLiteral("mic active"))}));
    // Without a user nobody is "You", not even a speaker listed with the id -1.
    const bool signedIn = bool(live.account().user());
    const qint64 me = live.myUserId();
    const bool mayRemove = moderates(live.role());
    QPointer<LiveSession> s = m_session;
    for (const StageSpeaker& sp : live.stage()) {
        const qint64 id = sp.userId;
        const bool mine = signedIn && id == me;
        // Muted wins over connecting: a muted speaker whose link is not up yet reads as "muted".
        const QString state = sp.muted        ? QStringLiteral("muted")
                              : !sp.connected ? QStringLiteral("connecting")
                                              : QStringLiteral("mic active");
        PanelEntry entry{.key = QString::number(id),
                         .title = mine ? QStringLiteral("You") : sp.name,
                         .text = QStringLiteral("On stage · %1 · slot %2").arg(state).arg(sp.slot)};
        // One button serves two cases: on the user's own card it leaves the stage, on another's it
        // removes that speaker, which needs a moderating role. Which case applies is fixed when
        // the card is drawn.
        if (mine || mayRemove)
            entry.actions.push_back({.label = QStringLiteral("Remove"),
                                     .key = QStringLiteral("remove-%1").arg(id),
                                     .tap = [s, id, mine] {
                                         if (!s) return;
                                         if (mine)
                                             s->leaveStage();
                                         else
                                             s->removeSpeaker(id);
                                     }});
        parts.push_back(panelPart(std::move(entry)));
    }
    m_frame->showEntries(parts);
}

} // namespace quorvane
