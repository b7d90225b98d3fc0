#pragma once

#include "core/timers.h"
#include "ui/app_context.h"

#include <QWidget>
#include <memory>

namespace quorvane {

class AppConfig;
class AppServices;
class LocRequiredWatcher;
class Router;
class RouterHost;
class Session;
class UpdateWatcher;

// The root view: publishes the settings, the session and the services to
// every screen, owns the router, and runs the update and location watchers.
class TessalyApp final : public QWidget {
    Q_OBJECT
public:
    TessalyApp(AppConfig& config, Session& session, AppServices& services,
               Timers& timers = Timers::system(), QWidget* parent = nullptr);
    ~TessalyApp() override;

    Router& router() const { return *m_router; }
    AppContext& context() { return m_context; }

private:
    AppContext m_context;
    Router* m_router = nullptr;
    RouterHost* m_host = nullptr;
    std::unique_ptr<UpdateWatcher> m_updates;
    std::unique_ptr<LocRequiredWatcher> m_locRequired;
};

// Registers every screen that exists with the router; routes without one keep
// their placeholder page.
void registerScreens(Router& router, Timers& timers = Timers::system());

} // namespace quorvane
