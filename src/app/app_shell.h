#pragma once

#include "core/timers.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

class QMainWindow;

namespace quorvane {

class AppConfig;
class AppServices;
class Session;
class TessalyApp;

// What the entry builds over the host's window, torn down in a fixed order
// when the window or the application ends: the screens first, then the
// services, then the session and the settings. Lives as a child of the window
// made before the view, so it goes before the window's other children.
class AppShell final : public QObject {
    Q_OBJECT
public:
    // The smallest window at which the screens' controls do not overlap.
    static constexpr QSize kMinimumSize{400, 600};

    explicit AppShell(QMainWindow& window);
    ~AppShell() override;

    // Builds the session, the services and the root view over loaded settings.
    void build(std::unique_ptr<AppConfig> config, Timers& timers = Timers::system());
    void tearDown();

    TessalyApp* view() const;
    AppServices* services() const { return m_services.get(); }
    Session* session() const { return m_session.get(); }
    AppConfig* config() const { return m_config.get(); }

    // The window's icon, drawn in the application's colours.
    static QIcon icon();

private:
    QPointer<QMainWindow> m_window;
    std::unique_ptr<AppConfig> m_config;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<AppServices> m_services;
    QPointer<TessalyApp> m_view;
};

} // namespace quorvane
