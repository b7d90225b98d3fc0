#include "app_entry.h"

#include "app_shell.h"
#include "core/app_config.h"
#include "start_up.h"
#include "ui/kit/plain_labels.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace quorvane {

namespace {

QCoro::Task<> startApp(QPointer<QMainWindow> window) {
    // Made before the view: the window deletes its children in order.
    QPointer<AppShell> shell(new AppShell(*window));
    auto config = std::make_unique<AppConfig>();
    co_await config->load();
    if (!shell || !window) co_return;
    co_await prepareStart(*config);
    if (!shell || !window) co_return;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app);
    shell->build(std::move(config));
}

} // namespace

void appMain(QMainWindow& window, const QStringList& args) {
    Q_UNUSED(args); // the application reads no arguments
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) usePlainLabels(*app);
    startApp(&window);
}

} // namespace quorvane
