#include "splash_screen.h"

#include "core/session.h"
#include "core/timers.h"
#include "ui/router/location.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"
#include "welcome_picture.h"

#include <QPainter>
#include <QPointer>

namespace quorvane {

SplashScreen::SplashScreen(Session& session, std::optional<QString> next, Timers& timers,
                           QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_next(std::move(next)),
      m_timers(timers) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    boot(); // runs on its own; nobody waits for it
}

SplashScreen::~SplashScreen() = default;

QString SplashScreen::targetFor(bool signedIn, const std::optional<QString>& next) {
    if (signedIn) {
        if (next && next->startsWith(QLatin1Char('/'))) return *next;
        return QStringLiteral("/home");
    }
    if (!next) return QStringLiteral("/login");
    return QStringLiteral("/login?from=") + Location::encodeComponent(*next);
}

QCoro::Task<> SplashScreen::boot() {
    QPointer<SplashScreen> self(this);
    Session& session = m_session;
    Timers& timers = m_timers;
    bool signedIn = false;
    try {
        signedIn = co_await session.bootstrap();
    } catch (const std::exception&) {
        // bootstrap answers false for its own failures; anything else is the same.
    }
    // Gone meanwhile (the client ends its requests as it goes): nothing to wait for.
    if (!self) co_return;
    co_await timers.sleep(pauseMs);
    if (!self) co_return;
    self->arrive(targetFor(signedIn, self->m_next));
}

void SplashScreen::arrive(const QString& target) {
    RoutePage* page = RoutePage::of(this);
    Router* router = page ? Router::of(page) : nullptr;
    if (!router || !router->inHistory(page)) return; // no longer shown
    if (router->topPage() != page) {
        // A notice or a call is on top: leave it there, go once it closes.
        m_pending = target;
        return;
    }
    m_pending.reset();
    router->go(target);
}

void SplashScreen::refreshOnReturn() {
    if (!m_pending) return;
    const QString target = *m_pending;
    arrive(target);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    WelcomePicture::paint(p, QRectF(rect()), {0.5, 0.45});
}

} // namespace quorvane
