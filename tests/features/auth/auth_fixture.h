#pragma once

#include "features/auth/screens/auth_screens.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace quorvane::test {

// A shown router with the account screens over a session on the fake platform;
// the splash waits on a virtual clock.
class AuthFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        applyTheme(*qApp);
        context.config = config.get();
        context.session = session.get();
        router = std::make_unique<Router>(context);
        registerAuthRoutes(*router, clock);
        router->resize(1000, 760);
        router->show();
    }
    void TearDown() override {
        router.reset();
        flush();
    }

    // Runs queued work and the deletions that left pages leave behind.
    static void flush() {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Signs in a user shaped by `shape` and lets the session read it.
    fake::FakeUser& signInWith(const std::function<void(fake::FakeUser&)>& shape = {}) {
        fake::FakeUser& u = signIn();
        if (shape) shape(u);
        run(session->refreshMe());
        return u;
    }

    QWidget* screen() const { return router->topScreen(); }
    template <typename W = QWidget> W* find(const QString& key) const {
        QWidget* s = screen();
        return s ? s->findChild<W*>(key) : nullptr;
    }
    void type(const QString& key, const QString& text) const {
        auto* edit = find<QLineEdit>(key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        edit->setText(text);
    }
    void click(const QString& key) const {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The text of a shown message, "" when hidden or missing.
    QString shown(const QString& key) const {
        auto* label = find<QLabel>(key);
        return label && label->isVisibleTo(screen()) ? label->text() : QString();
    }
    QString toast() const { return test::shownToast(router->window()); }
    int requestCount(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }
    Json lastBody(const QByteArray& method, const QString& path) const {
        const auto r = platform.server.last(method, path);
        return r ? r->json() : Json();
    }
    bool waitForLocation(const QString& location) {
        return waitUntil([&] { return router->location() == location; });
    }

    ManualTimers clock;
    AppContext context;
    std::unique_ptr<Router> router;
};

} // namespace quorvane::test
