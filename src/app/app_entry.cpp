#include "app_entry.h"

#include "app_services.h"
#include "core/app_config.h"
#include "core/session.h"
#include "start_up.h"
#include "tessaly_app.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace quorvane {

namespace {

// Everything the entry builds lives as long as the window.
struct AppRoot final : QObject {
    using QObject::QObject;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<Session> session;
    std::unique_ptr<AppServices> services;
};

QCoro::Task<> startApp(QPointer<QMainWindow> window) {
    auto* root = new AppRoot(window);
    QPointer<AppRoot> alive(root);
    root->config = std::make_unique<AppConfig>();
    co_await root->config->load();
    if (!alive) co_return;
    co_await prepareStart(*root->config);
    if (!alive || !window) co_return;
    root->session = std::make_unique<Session>(*root->config);
    root->services = std::make_unique<AppServices>(*root->session);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app);
    window->setCentralWidget(new TessalyApp(*root->config, *root->session, *root->services, Timers::system(), window));
}

} // namespace

void appMain(QMainWindow& window, const QStringList& args) {
    Q_UNUSED(args); // the application reads no arguments
    startApp(&window);
}

} // namespace quorvane
