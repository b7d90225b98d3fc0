#pragma once

#include <QStringList>

class QMainWindow;

namespace quorvane {

// The application's entry: builds the settings, session and services and puts
// the root view into the host's window. args are the host's from the second on.
__attribute__((visibility("default"))) void appMain(QMainWindow& window, const QStringList& args);

} // namespace quorvane
