#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace quorvane {

class Session;
struct User;

// The kit's only link to the router: each router fills in its own and sets
// them on itself, and a control reaches the hooks of the router it is in
// through the widget tree, so the controls navigate without knowing the
// router's type. Every hook may be empty; the controls then do nothing rather
// than fail.
class NavigationHooks final : public QObject {
    Q_OBJECT
public:
    explicit NavigationHooks(QObject* parent = nullptr) : QObject(parent) {}

    // The hooks of the nearest widget from `widget` up that has some; the
    // shared ones of widgets outside every router (instance()) else.
    static NavigationHooks& of(const QWidget* widget);
    // Makes `hooks` those of `root` and everything under it.
    static void setFor(QWidget* root, NavigationHooks* hooks);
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
    QMetaObject::Connection m_sessionLink;
};

} // namespace quorvane
