// The development server: the fake platform with demo data on a fixed port,
// and dan's live node sending the seeded live, so that a viewer can watch it.
#include "fake_platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_quitFds[2] = {-1, -1};

void onQuitSignal(int) {
    const char c = 1;
    (void)!::write(g_quitFds[1], &c, 1);
}

// SIGINT and SIGTERM (run.sh's kill) end the event loop, so the node is
// stopped on the way out instead of the process dying on the spot.
void quitOnSignals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_quitFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_quitFds[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// dan, the seeded live's creator, sends it from quorvane-live-node (a test
// pattern and a tone), and a viewer's node watches it; none when the node is
// not built beside this program.
std::unique_ptr<QProcess> startLiveNode(quorvane::fake::FakePlatform& platform, QTextStream& out,
                                        const QString& login, bool creator, QString liveId = {}) {
    if (liveId.isEmpty()) liveId = platform.demoLiveId;
    const QString program = QCoreApplication::applicationDirPath() + "/quorvane-live-node";
    quorvane::fake::FakeUser* user = platform.accounts.byLogin(login);
    if (!QFileInfo(program).isExecutable() || !user) {
        if (creator)
            out << "  (quorvane-live-node lipsește: live-ul lui dan rulează fără imagine)"
                << Qt::endl;
        return nullptr;
    }
    auto node = std::make_unique<QProcess>();
    node->setProgram(program);
    QStringList args{"--server", platform.url(), "--token", platform.accounts.issueToken(user->id),
                     "--live",   liveId};
    if (creator)
        args << "--creator"
             << "--children"
             << "4"
             << "--camera"
             << "pattern"
             << "--tone"
             << "440";
    else
        args << "--children"
             << "2";
    node->setArguments(args);
    node->setStandardOutputFile(QProcess::nullDevice()); // its reports, one a second
    node->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    // The node goes with this server, even when the server is killed outright.
    node->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
    });
    QObject::connect(node.get(), &QProcess::finished,
                     [&out, login](int code, QProcess::ExitStatus) {
                         out << "[dev] nodul live al lui " << login << " s-a oprit (cod " << code
                             << ")" << Qt::endl;
                     });
    node->start();
    if (creator && liveId == platform.demoLiveId)
        out << "  Live-ul „Ședința de cartier” e transmis de nodul lui dan (imagine de test, ton)"
            << Qt::endl;
    return node;
}

void stopLiveNode(QProcess& node) {
    QObject::disconnect(&node, nullptr, nullptr, nullptr);
    if (node.state() == QProcess::NotRunning) return;
    node.terminate();
    if (!node.waitForFinished(3000)) {
        node.kill();
        node.waitForFinished(1000);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUInt()) : 8181;
    QTextStream out(stdout);
    quitOnSignals(app);

    quorvane::fake::FakePlatform platform;
    platform.accounts.log = [&out](const QString& line) { out << "[dev] " << line << Qt::endl; };
    platform.live.requireListedLive = true;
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
    const std::unique_ptr<QProcess> node = startLiveNode(platform, out, "dan", true);
    // A viewer beside the one who opens the live, so its audience lists people.
    const std::unique_ptr<QProcess> viewer =
        node ? startLiveNode(platform, out, "vlad", false) : nullptr;
    // Dan's second live, with its document, from a node of its own beside the first.
    const std::unique_ptr<QProcess> docNode =
        node ? startLiveNode(platform, out, "dan", true, platform.demoDocLiveId) : nullptr;
    if (docNode)
        out << "  Live-ul „Bugetul grădinii” e transmis de al doilea nod al lui dan" << Qt::endl;
    const int code = app.exec();
    if (docNode) stopLiveNode(*docNode);
    if (viewer) stopLiveNode(*viewer);
    if (node) stopLiveNode(*node);
    return code;
}
