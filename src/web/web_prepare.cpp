#include "web_prepare.h"

#include <QCoreApplication>
#include <QDir>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quorvane::web {
namespace {

// No render node means no GPU for Chromium to use: it composites in software.
bool softwareRendering() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
#ifdef Q_OS_LINUX
    return QDir(QStringLiteral("/dev/dri"))
        .entryList({QStringLiteral("renderD*")}, QDir::System)
        .isEmpty();
#else
    return false;
#endif
}

} // namespace

void prepareWebEngine() {
    // Chromium refuses to start its sandbox as root; elsewhere the sandbox stays.
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    if (softwareRendering()) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu")) {
            if (!flags.isEmpty()) flags += ' ';
            flags += "--disable-gpu";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace quorvane::web
