#pragma once

#include <QCoroTask>
#include <QUrl>
#include <functional>

class QWidget;

namespace quorvane {

class AppConfig;

// Opens an address outside the application (the browser or the system's
// downloads); true when it started.
using UrlLauncher = std::function<bool(const QUrl&)>;
// The launcher of the download (QDesktopServices::openUrl unless a test sets
// another one; null restores it).
void setUpdateLauncher(UrlLauncher launcher);

// The automatic offer (the home hub's start, the application coming back to the
// foreground): at most once a minute and never twice at once, silent on every
// failure. `context` is the screen the dialog opens over; nothing is shown once
// it is gone.
QCoro::Task<> offerUpdateAtStart(QWidget* context, const AppConfig& config);

// The check from the home hub's menu: offers a newer build at once, otherwise
// says which version runs and why nothing newer was found.
QCoro::Task<> checkForUpdate(QWidget* context, const AppConfig& config);

} // namespace quorvane
