#include "update_watcher.h"

#include "features/update/update_service.h"
#include "ui/app_context.h"
#include "ui/router/router.h"
#include "update_check.h"

#include <QGuiApplication>

namespace quorvane {

UpdateWatcher::UpdateWatcher(Router& router, QObject* parent) : QObject(parent), m_router(router) {}

UpdateWatcher::~UpdateWatcher() {
    stop();
}

void UpdateWatcher::start() {
    if (m_link || !qGuiApp) return;
    m_link = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                     &UpdateWatcher::applicationStateChanged);
}

void UpdateWatcher::stop() {
    disconnect(m_link);
    m_link = {};
}

void UpdateWatcher::applicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) return;
    if (!updateAskAllowedOn(m_router.path())) return;
    QWidget* context = m_router.topScreen();
    const AppConfig* config = m_router.context().config;
    if (!context || !config) return;
    offerUpdateAtStart(context, *config);
}

} // namespace quorvane
