#pragma once

#include "features/groups/groups_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/router/refresh_on_return.h"

#include "core/generation.h"
#include "ui/kit/queued_call.h"

#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvane {

class CallsService;
class GroupsService;
class Session;

// One member: avatar with the online dot, name with " (tu)" or the leader
// mark, the polling section, and call buttons when a call is offered.
class MemberRow final : public QWidget {
    Q_OBJECT
public:
    MemberRow(const Member& member, bool supergroup, bool me, bool online,
              std::function<void(bool video)> call, QWidget* parent = nullptr);

    bool online() const { return m_online; }

private:
    bool m_online;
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

    GroupsService& m_groups;
    CallsService& m_calls;
    const Session& m_session;
    QString m_id;
    std::optional<GroupDetail> m_detail;
    std::optional<QString> m_error;
    QVBoxLayout* m_page = nullptr;
    QWidget* m_content = nullptr;
    QueuedCall m_rebuild{this, [this] { rebuild(); }};
    Generation m_loads;
    ReloadQueue m_reloads;
};

} // namespace quorvane
