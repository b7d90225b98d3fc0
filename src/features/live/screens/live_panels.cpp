/*
 * Maps each LivePanel value to its Romanian title and to the way it opens. Most panels are widgets
 * built around the session and handed to openPanel, which pushes them as a page of their own. The
 * drawer is toggled on the LiveScreen found above the calling widget, and the document control
 * borrows its source picker from that same page. The speaker request and the screen layout go to
 * functions of their own with the caller and the session.
 */
#include "live_panels.h"

#include "audience_panels.h"
#include "chat_drawer.h"
#include "core/session.h"
#include "live/live_session.h"
#include "live_document.h"
#include "live_screen.h"
#include "panel_frame.h"
#include "screen_layout_picker.h"
#include "stage_panels.h"
#include "stats_pages.h"
#include "ui/router/router.h"

namespace quorvane {

// No default case, so a compiler that checks enum switches can point out a new panel left without
// a title.
QString livePanelTitle(LivePanel panel) {
    switch (panel) {
    case LivePanel::requests:
        return QStringLiteral("Cereri");
    case LivePanel::speakers:
        return QStringLiteral("Vorbitori");
    case LivePanel::spectators:
        return QStringLiteral("Spectatori");
    case LivePanel::moderators:
        return QStringLiteral("Moderatori");
    case LivePanel::bans:
        return QStringLiteral("Ban");
    case LivePanel::stats:
        return QStringLiteral("Statistici P2P");
    case LivePanel::failover:
        return QStringLiteral("Failover");
    case LivePanel::drawer:
        return QStringLiteral("Participanți și chat");
    case LivePanel::speakerRequest:
        return QStringLiteral("Cere scena");
    case LivePanel::document:
        return QStringLiteral("Document");
    case LivePanel::screenLayout:
        return QStringLiteral("Ecran: cine se vede");
    }
    // Reached only by a value that is none of the enumerators; the title is then empty.
    return {};
}

namespace {
// The drawer belongs to the live page that `from` is on, which keeps it.
void toggleDrawer(QWidget* from) {
    // The walk starts at `from` itself, so the live page may pass itself as well as one of its
    // descendants.
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* page = qobject_cast<LiveScreen*>(w)) {
            page->toggleDrawer();
            return;
        }
    qWarning("the side drawer needs the live page");
}

// The live page's own screen pick, for a document that needs a source.
ScreenPick pickOf(QWidget* from) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* page = qobject_cast<LiveScreen*>(w)) return page->screenPick();
    // With no live page above, the pick ends at once without a source, the same answer as a picker
    // left without a choice.
    return []() -> QCoro::Task<std::optional<rtc::DesktopSource>> { co_return std::nullopt; };
}
} // namespace

void openLivePanel(QWidget* from, LiveSession& session, LivePanel panel) {
    switch (panel) {
    case LivePanel::requests:
        // The lambda takes the session as its argument and captures nothing; openPanel calls it
        // before returning.
        openPanel(from, session, [](LiveSession& s) { return new RequestsPanel(s); });
        return;
    case LivePanel::speakers:
        openPanel(from, session, [](LiveSession& s) { return new SpeakersPanel(s); });
        return;
    case LivePanel::spectators:
        openPanel(from, session, [](LiveSession& s) { return new SpectatorsPanel(s, s.timers()); });
        return;
    case LivePanel::moderators:
        openPanel(from, session, [](LiveSession& s) {
            return new LiveModeratorsPanel(s, s.account().api(), s.timers());
        });
        return;
    case LivePanel::bans:
        openPanel(from, session,
                  [](LiveSession& s) { return new LiveBanListPanel(s.account().api()); });
        return;
    case LivePanel::stats:
        openPanel(from, session, [](LiveSession& s) { return new P2PStatsScreen(s); });
        return;
    case LivePanel::failover:
        openPanel(from, session, [](LiveSession& s) { return new FailoverScreen(s); });
        return;
    case LivePanel::drawer:
        toggleDrawer(from);
        return;
    case LivePanel::speakerRequest:
        showSpeakerRequestSheet(from, session);
        return;
    case LivePanel::document:
        // The pick is looked up now, while `from` still sits under its page. The returned task is
        // dropped, and the coroutine carries on by itself.
        liveDocument(from, session, pickOf(from));
        return;
    case LivePanel::screenLayout:
        showScreenLayoutPicker(from, session);
        return;
    }
}

} // namespace quorvane
