#include "live_panels.h"

#include "core/route_path.h"
#include "live_document.h"
#include "live_screen.h"
#include "screen_layout_picker.h"
#include "ui/router/router.h"

namespace quorvane {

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
    return {};
}

namespace {
// A panel that has no screen of its own yet: the router's placeholder page.
void openSoon(QWidget* from, LivePanel panel) {
    if (Router* router = Router::forNavigation(from))
        router->push(RoutePath(QStringLiteral("/soon")).id(livePanelTitle(panel)));
}

// The live page's own screen pick, for a document that needs a source.
ScreenPick pickOf(QWidget* from) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* page = qobject_cast<LiveScreen*>(w)) return page->screenPick();
    return []() -> QCoro::Task<std::optional<rtc::DesktopSource>> { co_return std::nullopt; };
}
} // namespace

void openLivePanel(QWidget* from, LiveSession& session, LivePanel panel) {
    switch (panel) {
    case LivePanel::requests:
        openSoon(from, panel);
        return;
    case LivePanel::speakers:
        openSoon(from, panel);
        return;
    case LivePanel::spectators:
        openSoon(from, panel);
        return;
    case LivePanel::moderators:
        openSoon(from, panel);
        return;
    case LivePanel::bans:
        openSoon(from, panel);
        return;
    case LivePanel::stats:
        openSoon(from, panel);
        return;
    case LivePanel::failover:
        openSoon(from, panel);
        return;
    case LivePanel::drawer:
        openSoon(from, panel);
        return;
    case LivePanel::speakerRequest:
        openSoon(from, panel);
        return;
    case LivePanel::document:
        liveDocument(from, session, pickOf(from));
        return;
    case LivePanel::screenLayout:
        showScreenLayoutPicker(from, session);
        return;
    }
}

} // namespace quorvane
