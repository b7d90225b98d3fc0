#include "app_entry.h"

#include "ui/placeholder_window.h"

#include <QMainWindow>

namespace quorvane {

void appMain(QMainWindow& window, const QStringList& args) {
    Q_UNUSED(args);
    window.setCentralWidget(makePlaceholderPage(&window));
}

} // namespace quorvane
