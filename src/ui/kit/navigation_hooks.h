#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace quorvane {

class Session;
struct User;

// The kit's only link to the router: the router (or the root view) fills these
// in, so the controls navigate without knowing the router's type. Every hook may
// be empty; the controls then do nothing rather than fail.
class NavigationHooks final : public QObject {
    Q_OBJECT
public:
    static NavigationHooks& instance();

    // The shell's back handling for the page that holds `from`: pop it when
    // something can be popped, else go to "/home".
    std::function<void(QWidget* from)> back;
    // Replaces the current location (the router's go).
    std::function<void(const QString& location)> go;
    // Pops the top page holding `from` when it may be popped; false when it
    // refused or nothing could be popped. The sheet header uses it outside sheets.
    std::function<bool(QWidget* from)> maybePop;
    // True while a user is ready (signed in, no forced password change, e-mail
    // confirmed). The top bar shows its home and group buttons only then.
    std::function<bool()> signedInReady;
    // Who filled the hooks in (the router), so only it clears them.
    QPointer<QObject> owner;

    // Wires signedInReady to the session and re-announces readyChanged() on every
    // change of it. Pass null to detach.
    void followSession(Session* session);
    static bool isReady(const User* user);

    void goTo(const QString& location) const;
    void backFrom(QWidget* from) const;
    bool popFrom(QWidget* from) const;
    bool ready() const { return signedInReady ? signedInReady() : false; }

signals:
    // The readiness may have changed; controls that depend on it re-check.
    void readyChanged();

private:
    NavigationHooks() = default;
    QMetaObject::Connection m_sessionLink;
};

} // namespace quorvane
