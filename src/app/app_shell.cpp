/*
 * Assembles the settings, session, services and root view over the host's window, and takes them
 * apart in the opposite order. build() passes each layer to the next by reference, so a layer must
 * outlive those made after it. tearDown() is reached from both the application's quit signal and
 * the destructor, and whichever comes second finds nothing left to delete.
 */
#include "app_shell.h"

#include "app_services.h"
#include "core/app_config.h"
#include "core/session.h"
#include "tessaly_app.h"
#include "ui/kit/exit_hooks.h"
#include "ui/kit/theme.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

AppShell::AppShell(QMainWindow& window) : QObject(&window), m_window(&window) {
    window.setWindowIcon(icon());
    window.setMinimumSize(kMinimumSize);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppShell::tearDown);
}

AppShell::~AppShell() {
    tearDown();
}

TessalyApp* AppShell::view() const {
    return m_view.data();
}

void AppShell::build(std::unique_ptr<AppConfig> config, Timers& timers) {
    // Stored first, because the session is built over the member and not over the parameter, which
    // is empty after the move.
    m_config = std::move(config);
    m_session = std::make_unique<Session>(*m_config);
    m_services = std::make_unique<AppServices>(*m_session, timers);
    auto* view = new TessalyApp(*m_config, *m_session, *m_services, timers, m_window);
    // The window owns the view once it is set as the central widget; the QPointer turns null if
    // the window deletes it first.
    m_view = view;
    if (m_window) {
        m_window->setCentralWidget(view);
        // A live's creator closing the window ends the live before leaving.
        closeAfterExitHooks(*m_window, timers);
    }
}

void AppShell::tearDown() {
    // Screens hold references to the services, the services to the session,
    // and the session to the settings.
    delete m_view.data();
    m_services.reset();
    m_session.reset();
    m_config.reset();
}

QIcon AppShell::icon() {
    QIcon icon;
    // Each size is drawn on its own instead of scaled, with all measures as fractions of the side:
    // the ring's line is 1.76 px wide at 16 and 28.16 px at 256.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = side;
        QPainterPath tile;
        tile.addRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
        p.fillPath(tile, Palette::of(Palette::accent));
        // A ring with a tail: the "Q" of the name.
        QPen pen(Palette::of(Palette::white), qMax(1.5, s * 0.11), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const QRectF ring(s * 0.24, s * 0.22, s * 0.52, s * 0.52);
        p.drawEllipse(ring);
        p.drawLine(QPointF(s * 0.58, s * 0.62), QPointF(s * 0.78, s * 0.82));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quorvane
