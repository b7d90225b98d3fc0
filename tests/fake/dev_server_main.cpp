// The development server: the fake platform with demo data on a fixed port.
#include "fake_platform.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUInt()) : 8181;
    QTextStream out(stdout);

    quorvane::fake::FakePlatform platform;
    platform.accounts.log = [&out](const QString& line) { out << "[dev] " << line << Qt::endl; };
    const QStringList lines = platform.seedDemo();
    if (!platform.listen(port)) {
        QTextStream(stderr) << "Nu pot asculta pe 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    out << "Server de dezvoltare pe " << platform.url() << Qt::endl;
    out << "  Nod de stocare (chat, postări de grup) pe " << platform.storage.node.url()
        << Qt::endl;
    if (!platform.nat.listen(3478)) out << "  (testul de rețea: UDP 3478 ocupat)" << Qt::endl;
    for (const QString& line : lines)
        out << "  " << line << Qt::endl;
    return app.exec();
}
