#pragma once

#include "route.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace quorvane {

// Shows a page's screen and handles back requests on it: the back hook, then a
// landscape turn, may consume one; otherwise the top page is popped, or, with
// nothing left to pop, the router goes to `target`.
class HomeOnBack final : public QWidget {
    Q_OBJECT
public:
    explicit HomeOnBack(QWidget* child, QString target = QStringLiteral("/home"),
                        QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    const QString& target() const { return m_target; }

    void handleBack();

private:
    QPointer<QWidget> m_child;
    QString m_target;
};

// Marks every route but the entry and account pages and "/home" so its page
// falls back to "/home"; the order stays.
std::vector<Route> homeOnBack(std::vector<Route> routes);

} // namespace quorvane
