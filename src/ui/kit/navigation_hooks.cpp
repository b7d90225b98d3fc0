/*
 * Finds the hooks through a dynamic property on the nearest ancestor and forwards navigation calls
 * to them, with a fallback where a hook is empty. followSession() installs the readiness test and
 * turns each session change into readyChanged(), so listeners know to ask ready() again.
 */
#include "navigation_hooks.h"

#include "core/session.h"
#include "core/user.h"

#include <QVariant>
#include <QWidget>

namespace quorvane {

namespace {
const char* const kHooksProperty = "quorvane-navigation";
}

NavigationHooks& NavigationHooks::instance() {
    // Created on first use and not destroyed at exit, so late callers still find it.
    static NavigationHooks* hooks = new NavigationHooks;
    return *hooks;
}

NavigationHooks& NavigationHooks::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHooksProperty);
        if (v.isValid())
            if (auto* hooks = qobject_cast<NavigationHooks*>(v.value<QObject*>())) return *hooks;
    }
    return instance();
}

void NavigationHooks::setFor(QWidget* root, NavigationHooks* hooks) {
    if (root)
        root->setProperty(kHooksProperty,
                          hooks ? QVariant::fromValue<QObject*>(hooks) : QVariant());
}

bool NavigationHooks::isReady(const User* user) {
    return user && !user->mustChangePassword && !user->emailVerificationRequired;
}

void NavigationHooks::followSession(Session* session) {
    // The previous link goes first; otherwise an earlier session would keep emitting
    // readyChanged() here.
    disconnect(m_sessionLink);
    if (!session) {
        signedInReady = nullptr;
        emit readyChanged();
        return;
    }
    // The test may outlive the session; the QPointer is null by then and the answer becomes false.
    QPointer<Session> watched(session);
    signedInReady = [watched] {
        return watched && NavigationHooks::isReady(watched->user() ? &*watched->user() : nullptr);
    };
    m_sessionLink = connect(session, &Session::changed, this, &NavigationHooks::readyChanged);
    emit readyChanged();
}

void NavigationHooks::goTo(const QString& location) const {
    if (go) go(location);
}

void NavigationHooks::backFrom(QWidget* from) const {
    if (back) {
        back(from);
        return;
    }
    goTo(QStringLiteral("/home"));
}

bool NavigationHooks::popFrom(QWidget* from) const {
    return maybePop ? maybePop(from) : false;
}

} // namespace quorvane
