/*
 * Turns the router's foreground signal into an automatic update offer over the top screen, if the
 * current path allows one.
 */
#include "update_watcher.h"

#include "features/update/update_service.h"
#include "ui/app_context.h"
#include "ui/router/foreground_watch.h"
#include "ui/router/router.h"
#include "update_check.h"

namespace quorvane {

UpdateWatcher::UpdateWatcher(Router& router, QObject* parent) : QObject(parent), m_router(router) {}

UpdateWatcher::~UpdateWatcher() {
    stop();
}

void UpdateWatcher::start() {
    // A second start() would otherwise connect again and run returned() twice for one signal.
    if (m_link) return;
    m_link =
        connect(&m_router.foreground(), &ForegroundWatch::returned, this, &UpdateWatcher::returned);
}

void UpdateWatcher::stop() {
    disconnect(m_link);
    m_link = {};
}

void UpdateWatcher::returned() {
    if (!updateAskAllowedOn(m_router.path())) return;
    QWidget* context = m_router.topScreen();
    const AppConfig* config = m_router.context().config;
    if (!context || !config) return;
    // The task is not awaited; a QCoro coroutine runs on after its task object is dropped.
    offerUpdateAtStart(context, *config);
}

} // namespace quorvane
