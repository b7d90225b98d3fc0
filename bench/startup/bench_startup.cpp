// The application's start against a bare Qt window: the time from starting a
// process to the first paint of the window's central widget, and the resident
// memory once it has painted. Each sample is a fresh process of this program
// (bench_startup --child app|bare), interleaved; only the ratios compare.
//
// The app's runs do what the host does, with its library loaded before
// QApplication as the host's loader would; the bare runs never load it, so
// the bare window maps nothing of the application. Every run gets empty
// settings and data folders and a server address that nothing listens on.
//
// bench_startup [samples of each, default 15]

#include "app/app_entry.h"
#ifdef QUORVANE_HAS_WEB
#include "web/web_prepare.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChildTimeoutMs = 60000;

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Reports the first paint of the window's central widget once the view is
// there; the report waits for the event loop, so the paint has been flushed.
// A widget covered by opaque children gets no paint event of its own, as the
// application's view is: a paint of anything inside it counts.
class PaintWatch final : public QObject {
public:
    PaintWatch(QMainWindow& window, QWidget* initial) : m_window(window), m_initial(initial) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && inView(watched)) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("painted %ld\n", residentKb());
                    std::fflush(stdout);
                    // The sample is taken; the application's teardown is not measured.
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool inView(QObject* watched) const {
        QWidget* view = m_window.centralWidget();
        if (!view || view == m_initial || !watched->isWidgetType()) return false;
        return watched == view || view->isAncestorOf(static_cast<QWidget*>(watched));
    }

    QMainWindow& m_window;
    QWidget* m_initial;
    bool m_seen = false;
};

int child(bool app, int argc, char** argv) {
    decltype(&quorvane::appMain) appMain = nullptr;
    if (app) {
        void* library = dlopen(QUORVANE_APP_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
        if (library)
            appMain = reinterpret_cast<decltype(appMain)>(
                dlsym(library, "_ZN8quorvane7appMainER11QMainWindowRK5QListI7QStringE"));
        if (!appMain) {
            std::fprintf(stderr, "cannot load the application: %s\n", dlerror());
            return 2;
        }
#ifdef QUORVANE_HAS_WEB
        quorvane::web::prepareWebEngine();
#endif
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setGeometry(10, 10, 1280, 720);
    QWidget* const initial = window.centralWidget();
    if (!app) window.setCentralWidget(new QLabel(QStringLiteral("Quorvane"), &window));
    PaintWatch watch(window, initial);
    application.installEventFilter(&watch);
    window.show();
    if (app) appMain(window, {});
    return application.exec();
}

// A loopback port nobody listens on: bound, read and released.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

struct Sample {
    double ms = -1;
    long kb = -1;
};

Sample runChild(const QString& mode, int port) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Quorvane"));
    QFile settings(config + QStringLiteral("/Quorvane/Quorvane.conf"));
    if (!settings.open(QIODevice::WriteOnly)) return {};
    settings.write(
        QStringLiteral("[General]\nserver_url=http://127.0.0.1:%1\n").arg(port).toUtf8());
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(dir.filePath(QStringLiteral("stderr")));

    QElapsedTimer t;
    t.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    while (!process.canReadLine() && t.elapsed() < kChildTimeoutMs)
        if (!process.waitForReadyRead(int(kChildTimeoutMs - t.elapsed()))) break;
    Sample sample;
    if (process.canReadLine()) {
        sample.ms = t.nsecsElapsed() / 1e6;
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("painted ")) sample.kb = line.mid(8).toLong();
    }
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    if (sample.kb < 0) {
        QFile err(dir.filePath(QStringLiteral("stderr")));
        err.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "the %s run did not paint; its output:\n%s\n", qPrintable(mode),
                     err.readAll().right(4000).constData());
    }
    return sample;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return child(std::strcmp(argv[2], "app") == 0, argc, argv);

    QCoreApplication application(argc, argv);
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int port = freePort();
    if (port == 0) {
        std::printf("no free loopback port\n");
        return 1;
    }
    const QString app = QStringLiteral("app"), bare = QStringLiteral("bare");

    // One run of each first, not counted: it brings the libraries into the page cache.
    if (runChild(app, port).kb < 0 || runChild(bare, port).kb < 0) return 1;

    std::vector<double> appMs, bareMs, appMb, bareMb;
    for (int i = 0; i < samples; ++i) {
        // Interleaved, each going first in turn.
        for (const QString& mode : i % 2 ? QList{bare, app} : QList{app, bare}) {
            const Sample s = runChild(mode, port);
            if (s.kb < 0) return 1;
            (mode == app ? appMs : bareMs).push_back(s.ms);
            (mode == app ? appMb : bareMb).push_back(s.kb / 1024.0);
        }
    }
    const double am = median(appMs), bm = median(bareMs);
    std::printf("process start to first paint, median of %d: app %.1f ms, bare Qt window %.1f ms: "
                "%.2fx (goal <= 1.2x)\n",
                samples, am, bm, am / bm);
    const double ar = median(appMb), br = median(bareMb);
    std::printf("resident memory once painted, median of %d: app %.1f MiB, bare Qt window %.1f "
                "MiB: %.2fx, %+.1f MiB\n",
                samples, ar, br, ar / br, ar - br);
    return 0;
}
