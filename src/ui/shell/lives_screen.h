#pragma once

#include "core/live_records.h"
#include "core/timers.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class BottomNav;
class GroupsService;
class Session;

// "/lives": the lives running now, those of the user's groups and an entry to
// search; loads again every 8 s and on return, and feeds the inbox badge.
class LivesScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    static constexpr int kPollMs = 8000;

    LivesScreen(Session& session, GroupsService* groups, Timers& timers, QWidget* parent = nullptr);
    ~LivesScreen() override;

    const std::optional<QString>& error() const { return m_error; }
    int unread() const { return m_unread; }
    QCoro::Task<> load();

protected:
    void refreshOnReturn() override { load(); }

private:
    bool guest() const;
    void draw();

    Session& m_session;
    GroupsService* m_groups;
    std::optional<std::vector<LiveInfo>> m_lives;
    std::vector<LiveInfo> m_groupLives;
    std::optional<QString> m_error;
    int m_unread = 0;
    QVBoxLayout* m_column = nullptr;
    BottomNav* m_nav = nullptr;
    Timer m_poll;
};

} // namespace quorvane
