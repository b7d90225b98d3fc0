#pragma once

#include <QString>

class QWidget;

namespace quorvane {

class LiveSession;

// The pages and sheets the live page opens over itself. Until each has its
// own screen, it opens the router's placeholder page under its title.
enum class LivePanel {
    requests,
    speakers,
    spectators,
    moderators,
    bans,
    stats,
    failover,
    drawer,
    speakerRequest,
    document,
    screenLayout,
};

QString livePanelTitle(LivePanel panel);
void openLivePanel(QWidget* from, LiveSession& session, LivePanel panel);

} // namespace quorvane
