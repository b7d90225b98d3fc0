#pragma once

#include "features/groups/groups_service.h"
#include "features/signaling/realtime.h"
#include "features/update/screens/update_check.h"
#include "features/update/update_service.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/kit_timers.h"
#include "ui/router/router.h"
#include "ui/shell/shell_screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QUrl>
#include <memory>

namespace quorvane::test {

// A shown router with the shell's screens over a session on the fake platform,
// every shell and kit delay on one virtual clock, and the download launcher
// recorded instead of opening anything.
class ShellFixture : public PlatformFixture {
protected:
    Timers& timers() override { return clock; }

    void SetUp() override {
        PlatformFixture::SetUp();
        UpdateOfferState::instance() = {};
        launched.clear();
        setUpdateLauncher([this](const QUrl& url) {
            launched << url;
            return launcherWorks;
        });
        realtime = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        context.config = config.get();
        context.session = session.get();
        context.realtime = realtime.get();
        context.groups = groups.get();
        router = std::make_unique<Router>(context);
        registerShellRoutes(*router, clock);
        setTimersOf(router.get(), &clock);
        router->resize(900, 800);
        router->show();
    }

    void TearDown() override {
        for (AskDialog* d : dialogs())
            delete d;
        router.reset();
        flush();
        groups.reset();
        realtime.reset();
        session.reset();
        setUpdateLauncher(nullptr);
        UpdateOfferState::instance() = {};
    }

    // Signs in a user shaped by `shape` and lets the session read it.
    fake::FakeUser& signInWith(const std::function<void(fake::FakeUser&)>& shape = {}) {
        fake::FakeUser& u = signIn();
        if (shape) shape(u);
        run(session->refreshMe());
        return u;
    }

    static void flush() {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The question dialogs on screen.
    static QList<AskDialog*> dialogs(const QString& key = {}) {
        QList<AskDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AskDialog*>(w);
                d && d->isVisible() && (key.isEmpty() || d->objectName() == key))
                out << d;
        return out;
    }
    static AskDialog* waitDialog(const QString& key) {
        waitUntil([&] { return !dialogs(key).isEmpty(); });
        const auto found = dialogs(key);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Presses a choice of the dialog and lets the dialog close.
    static void answer(AskDialog* dialog, const QString& choiceKey) {
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QAbstractButton*>(choiceKey);
        ASSERT_NE(button, nullptr) << choiceKey.toStdString();
        button->click();
        waitUntil([&] { return !dialog->isVisible(); });
        settle();
    }

    // The toast over the router's window, "" when none shows.
    QString toast() const { return test::shownToast(router->window()); }

    int requests(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }
    int manifestRequests() const {
        int n = 0;
        for (const auto& r : platform.server.requests())
            if (r.path.startsWith("/download/")) ++n;
        return n;
    }

    ManualTimers clock;
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    AppContext context;
    std::unique_ptr<Router> router;
    QList<QUrl> launched;
    bool launcherWorks = true;
};

} // namespace quorvane::test
