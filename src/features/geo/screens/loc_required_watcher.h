#pragma once

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

namespace quorvane {

class Router;

// Asks the user to validate their place whenever the server refuses an action
// for want of it ("loc_nevalidat"). One prompt at a time: raises that come
// while a prompt, or the validation page it opened, is up are dropped.
class LocRequiredWatcher final : public QObject {
    Q_OBJECT
public:
    explicit LocRequiredWatcher(Router& router, QObject* parent = nullptr);
    ~LocRequiredWatcher() override;

    void start();
    void stop();
    bool busy() const { return m_busy; }

private:
    QCoro::Task<> ask();

    Router& m_router;
    QMetaObject::Connection m_link;
    bool m_busy = false;
};

} // namespace quorvane
