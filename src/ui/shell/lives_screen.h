#pragma once

#include "core/live_records.h"
#include "core/timers.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

namespace quorvane {

class BottomNav;
class GroupsService;
class KeyedRows;
class Session;

// "/lives": the lives running now, those of the user's groups and an entry to
// search; loads again every 8 s and on return, and feeds the inbox badge.
class LivesScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    static constexpr int kPollMs = 8000;

    LivesScreen(Session& session, GroupsService* groups, Timers& timers, QWidget* parent = nullptr);
    ~LivesScreen() override;

    const std::optional<QString>& error() const { return m_loaded.error; }
    int unread() const { return m_loaded.value ? m_loaded.value->unread : 0; }
    QCoro::Task<> load();

protected:
    void refreshOnReturn() override { m_reloads.now(); }

private:
    struct Loaded {
        std::vector<LiveInfo> lives;
        std::vector<LiveInfo> groupLives;
        int unread = 0;
    };

    bool guest() const;
    void draw();

    Session& m_session;
    GroupsService* m_groups;
    // Every poll lands in the cards it showed; the newest answer wins.
    ScreenLoader<Loaded> m_loaded{*this, [this] { draw(); }};
    // A poll while a load runs waits for it: a slow server gets one at a time.
    ReloadQueue m_reloads{[this] { return load(); }};
    KeyedRows* m_rows = nullptr;
    BottomNav* m_nav = nullptr;
    Timer m_poll;
};

} // namespace quorvane
