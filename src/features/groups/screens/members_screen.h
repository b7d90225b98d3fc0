#pragma once

#include "features/groups/groups_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/router/refresh_on_return.h"

#include "ui/kit/queued_call.h"
#include "ui/kit/screen_loader.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class CallsService;
class KeyedRows;
class ScreenFrame;
class GroupsService;
class SendAction;
class Session;

// One member: avatar with the online dot, name with " (tu)" or the leader
// mark, the polling section, and call buttons when a call is offered.
class MemberRow final : public QWidget {
    Q_OBJECT
public:
    // Calls go through `calling`, one at a time for the whole screen.
    MemberRow(const Member& member, bool supergroup, bool me, bool online, SendAction* calling,
              std::function<QCoro::Task<>(bool video)> call, QWidget* parent = nullptr);

    bool online() const { return m_online; }
    // Presence changes only the dot.
    void setOnline(bool online);

private:
    bool m_online;
    QWidget* m_avatar = nullptr;
};

// "/groups/:id/members": the group's members, who is online, where each
// votes, and calls to one member or to everyone.
class MembersScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    MembersScreen(GroupsService& groups, CallsService& calls, const Session& session,
                  QString groupId, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> call(Member member, bool video);
    QCoro::Task<> callAll(bool video);

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    void scheduleRebuild();
    void showTopBar();

    GroupsService& m_groups;
    CallsService& m_calls;
    const Session& m_session;
    QString m_id;
    ScreenLoader<GroupDetail> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    QueuedCall m_rebuild{this, [this] { rebuild(); }};
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    std::optional<bool> m_barSupergroup;
    // One call being started at a time: rows remade meanwhile stay busy.
    SendAction* m_calling = nullptr;
};

} // namespace quorvane
