#pragma once

#include "core/live_records.h"
#include "core/notification_item.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class Session;

// The route a notice opens; none when it opens nothing.
std::optional<QString> noticeRoute(const NotificationItem& notice);

// "/inbox": the notices not read yet, each leading where it concerns; then it
// tells the server they are all read, and loads again so that a notice that
// came in between is shown, not marked read unseen.
class NotificationsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsScreen(Session& session, QWidget* parent = nullptr);

    QCoro::Task<> load();
    const std::optional<std::vector<NotificationItem>>& shown() const { return m_notices; }

private:
    void draw();
    void open(const NotificationItem& notice, const QString& route);

    Session& m_session;
    std::optional<std::vector<NotificationItem>> m_notices;
    QVBoxLayout* m_list = nullptr;
};

} // namespace quorvane
