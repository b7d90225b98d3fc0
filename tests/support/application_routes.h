#pragma once

#include "app/tessaly_app.h"
#include "core/app_config.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "ui/app_context.h"
#include "ui/router/route.h"
#include "ui/router/router.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace quorvane::test {

// The rows of the application's router once every feature registered its
// screens, read once per test program (a QApplication must exist).
inline const std::vector<Route>& applicationRoutes() {
    static const std::vector<Route> routes = [] {
        QTemporaryDir dir;
        AppConfig config(
            std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
            std::make_shared<MemorySecretStore>());
        Session session(config);
        AppContext context;
        context.config = &config;
        context.session = &session;
        Router router(context);
        registerScreens(router);
        return router.routes();
    }();
    return routes;
}

} // namespace quorvane::test
