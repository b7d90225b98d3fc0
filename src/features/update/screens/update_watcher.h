#pragma once

#include <QMetaObject>
#include <QObject>

namespace quorvane {

class Router;

// Offers a newer build when the application comes back to the foreground, on
// ordinary pages only (not on the splash, a live, a call or the check before a
// live).
class UpdateWatcher final : public QObject {
    Q_OBJECT
public:
    explicit UpdateWatcher(Router& router, QObject* parent = nullptr);
    ~UpdateWatcher() override;

    // Starts and stops following the application's lifecycle.
    void start();
    void stop();
    bool watching() const { return bool(m_link); }

private:
    // The automatic offer when the application is back in the foreground.
    void returned();

    Router& m_router;
    QMetaObject::Connection m_link;
};

} // namespace quorvane
