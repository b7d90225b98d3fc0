/*
 * Builds a working shell for screen tests: services over the fake platform's session, a context
 * that points to them, and a visible router with the groups routes. Tests change the fake
 * platform's data, move by the router, act on widgets by object name and read back labels, toasts
 * or recorded requests. Lookups prefer an open sheet to the page under it. Clicks and taps settle
 * the event loop afterwards, but a reply that takes longer still has to be waited for.
 */
#pragma once

#include "features/groups/groups_service.h"
#include "features/groups/screens/groups_routes.h"
#include "features/params/params_service.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/big_button.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/sheet.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace quorvane::test {

// A shown router with the groups screens over a session on the fake platform;
// polling, debounce and toasts run on one virtual clock.
class GroupsScreensFixture : public PlatformFixture {
protected:
    Timers& timers() override { return clock; }

    void SetUp() override {
        PlatformFixture::SetUp();
        // The order follows the constructor arguments: groups needs realtime, and posts needs
        // groups and store. The context gets plain pointers, while the fixture's unique_ptr
        // members keep ownership.
        realtime = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        params = std::make_unique<ParamsService>(*session);
        store = std::make_unique<StoreClient>(*session);
        posts = std::make_unique<PostsService>(*session, *groups, *store);
        context.config = config.get();
        context.session = session.get();
        context.realtime = realtime.get();
        context.groups = groups.get();
        context.params = params.get();
        context.posts = posts.get();
        router = std::make_unique<Router>(context);
        setTimersOf(router.get(), &clock);
        registerGroupsRoutes(*router, clock);
        // The group's other areas own these rows; they stand as placeholders
        // until a test registers the area's screens.
        for (const auto& [pattern, title] : {std::pair{"/groups/:id/votes", "Voturi"},
                                             std::pair{"/groups/:id/votes/new", "Propunere nouă"},
                                             std::pair{"/groups/:id/propuneri", "Propuneri"},
                                             std::pair{"/groups/:id/chat", "Chat"}})
            router->addRoute(routeRow(pattern, title), nullptr);
        router->addRoute(routeRow("/groups/:id/votes/:did", "Vot", Route::Key::Location), nullptr);
        router->resize(520, 900);
        // The lookups test isVisible() on sheets, which Qt reports as true only when a widget's
        // parents are shown too.
        router->show();
    }

    void TearDown() override {
        // Sheets still open finish their waits while everything is alive.
        for (Sheet* s : Sheet::openOver(router.get()))
            s->dismiss();
        flush();
        // The router and its screens go before the services they use, and the flush after it runs
        // their deferred deletions while those services still exist. The rest goes in the reverse
        // of the order of need: posts before store and groups, and the session last.
        router.reset();
        flush();
        params.reset();
        posts.reset();
        store.reset();
        groups.reset();
        realtime.reset();
        session.reset();
    }

    fake::FakeUser& signInAna() {
        fake::FakeUser& u = signIn("ana");
        run(session->refreshMe());
        return u;
    }
    void loadParams(const Json& values) {
        platform.params = values;
        run(params->load());
    }

    static void flush() {
        settle();
        // Widgets released with deleteLater wait for this event type, which processing events
        // outside an event loop does not deliver. The first settle lets such requests be posted,
        // and the second handles what the deletions cause.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    // The top screen's (or an open sheet's) control with this key.
    template <typename T = QWidget> T* find(const QString& key) const {
        for (Sheet* s : Sheet::openOver(router.get()))
            if (s->isVisible())
                if (T* w = s->findChild<T*>(key); w && w->isVisibleTo(s)) return w;
        QWidget* top = router->topScreen();
        if (!top) return nullptr;
        // findChildren searches below a widget and not the widget itself, so the screen's own name
        // is tested apart. The loop below then skips hidden matches, so a hidden widget cannot
        // mask a visible one with the same key.
        if (top->objectName() == key)
            if (T* w = qobject_cast<T*>(top)) return w;
        for (T* w : top->findChildren<T*>(key))
            if (w->isVisibleTo(top)) return w;
        return nullptr;
    }
    bool shows(const QString& key) const { return find(key) != nullptr; }
    void click(const QString& key) {
        auto* b = find<QAbstractButton>(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        // A disabled button ignores click() without an error, so the effect has to be checked by
        // the test.
        b->click();
        settle();
    }
    // A click in the middle of a tappable card.
    void tap(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
        settle();
    }
    // Puts the text in the field as typing would (Romanian letters too).
    void type(const QString& key, const QString& text) {
        auto* f = find<QLineEdit>(key);
        ASSERT_NE(f, nullptr) << key.toStdString();
        f->setFocus();
        f->setText(text);
        // setText sends textChanged but not textEdited, so the signal for user edits is sent by
        // hand.
        emit f->textEdited(text);
    }
    // A missing label and an empty one both give an empty string; use shows() to tell them apart.
    QString text(const QString& key) const {
        auto* l = find<QLabel>(key);
        return l ? l->text() : QString();
    }
    QString toast() const { return test::shownToast(router->window()); }
    int requests(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }
    Json lastBody(const QByteArray& method, const QString& path) const {
        auto r = platform.server.last(method, path);
        return r ? r->json() : Json();
    }
    QList<Sheet*> sheets() const {
        QList<Sheet*> out;
        for (Sheet* s : Sheet::openOver(router.get()))
            if (s->isVisible()) out << s;
        return out;
    }

    static QString outDir() {
        QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
        if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
        QDir().mkpath(dir);
        return dir;
    }

    // Declared before the services and the router, and so destroyed after them: realtime and the
    // routes are given this clock.
    ManualTimers clock;
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<ParamsService> params;
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<PostsService> posts;
    AppContext context;
    std::unique_ptr<Router> router;
};

} // namespace quorvane::test
