// The host: opens the main window and hands the rest to the application.
#include "app/app_entry.h"
#ifdef QUORVANE_HAS_WEB
#include "web/web_prepare.h"
#endif

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
#ifdef QUORVANE_HAS_WEB
    // Before QApplication; it loads nothing of the web engine.
    quorvane::web::prepareWebEngine();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();

    quorvane::appMain(window, app.arguments().mid(1));
    return app.exec();
}
