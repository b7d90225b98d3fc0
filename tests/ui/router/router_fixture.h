#pragma once

#include "platform_fixture.h"
#include "ui/app_context.h"
#include "ui/router/placeholder_screen.h"
#include "ui/router/router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <utility>

namespace quorvane::test {

// A shown router over a session on the fake platform.
class RouterFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        context.config = config.get();
        context.session = session.get();
        router = std::make_unique<Router>(context);
        standInForFeatureRows(*router);
        router->resize(900, 640);
        router->show();
    }
    void TearDown() override {
        router.reset();
        flush();
    }

    // The rows these tests pass through belong to the features that register
    // their screens; here they stand as placeholders with the same titles.
    static void standInForFeatureRows(Router& r) {
        const std::pair<const char*, const char*> rows[] = {
            {"/", "Quorvane"},
            {"/login", "Intrare în cont"},
            {"/signup", "Cont nou"},
            {"/forgot", "Parolă uitată"},
            {"/reset", "Parolă nouă"},
            {"/change-password", "Schimbă parola"},
            {"/confirm-email", "Confirmați adresa de email"},
            {"/home", "Bun venit"},
            {"/settings", "Setări"},
            {"/groups/:id", "Grup"},
            {"/groups/:id/members", "Membri"},
            {"/roles", "Roluri și drepturi"},
            {"/groups/:id/votes/new", "Propunere nouă"},
        };
        for (const auto& [pattern, title] : rows)
            r.addRoute(routeRow(pattern, title), nullptr);
        r.addRoute(routeRow("/groups/:id/votes/:did", "Vot", Route::Key::Location), nullptr);
        r.addRoute(routeRow("/roles/user", "Drepturile utilizatorului", Route::Key::Path,
                            Route::Extra::OtherScreen, "/roles"),
                   nullptr);
    }

    // Signs in a user shaped by `shape` and lets the session read it.
    fake::FakeUser& signInWith(const std::function<void(fake::FakeUser&)>& shape = {}) {
        fake::FakeUser& u = signIn();
        if (shape) shape(u);
        run(session->refreshMe());
        return u;
    }
    void refreshUser() { run(session->refreshMe()); }
    // Runs queued work and the deletions pages leave behind (no exec() runs here).
    static void flush() {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The title of the placeholder on top, or "" when the top is a real screen.
    QString topTitle() const {
        auto* p = qobject_cast<PlaceholderScreen*>(router->topScreen());
        return p ? p->title() : QString();
    }

    AppContext context;
    std::unique_ptr<Router> router;
};

// A screen that shows what it was built from.
class ProbeScreen : public QWidget {
public:
    explicit ProbeScreen(RouteMatch match) : m_match(std::move(match)) { setObjectName("probe"); }
    const RouteMatch& match() const { return m_match; }

private:
    RouteMatch m_match;
};

} // namespace quorvane::test
