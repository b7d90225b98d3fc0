#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

// What the services container needs of the router: where it is, a signal when
// that changes, and the two moves it makes (push on top, replace the stack).
class RouteHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The current location's path, without its query.
    virtual QString currentPath() const = 0;
    virtual void push(const QString& location) = 0;
    virtual void go(const QString& location) = 0;
signals:
    void locationChanged();
};

} // namespace quorvane
