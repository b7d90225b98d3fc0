#pragma once

#include "features/gog/gog_records.h"
#include "ui/kit/info_button.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

namespace quorvane {

class CallsService;
class GroupsService;
class ScreenFrame;
class SendAction;
class Session;

// The name a member of a supergroup goes by: its supergroup's, else its group's.
QString gogChildName(const GogChild& child);
// "la vot · da 2 din 5 grupuri · trebuie 3".
QString gogSessionLine(const GogSession& session);
// The help's lines: who leads now and next, and each member's weight.
QList<InfoView> gogLeaderInfo(const Gog& gog);

// Calls every member group's leader in the supergroup's group and opens the live.
QCoro::Task<> callGogLeaders(QWidget* context, CallsService& calls, Gog gog, bool video);

// The composition of one supergroup ("/gog/:id/grupuri"): its members with
// their leaders, the calls between leaders, the user's own member groups and
// the votes on admitting groups.
class SupergroupGroupsPage final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    SupergroupGroupsPage(Session& session, GroupsService& groups, CallsService* calls,
                         QString gogId, QWidget* parent = nullptr);

    const std::optional<Gog>& gog() const { return m_loader.value; }
    int loadsStarted() const { return m_loader.started(); }

    QCoro::Task<> reload();

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    QWidget* buildBody();
    QWidget* childRow(const GogChild& child, bool mayCall);
    QWidget* sessionCard(const GogSession& session);
    bool mine(const QString& groupId) const;
    QCoro::Task<> callLeader(GogChild child, bool video);
    QCoro::Task<> openSheet(QString groupId);
    void push(const QString& location);

    Session& m_session;
    GroupsService& m_groups;
    CallsService* m_calls;
    QString m_id;
    ScreenLoader<Gog> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    // One call being started at a time: rows rebuilt meanwhile stay busy.
    SendAction* m_calling = nullptr;
    ScreenFrame* m_frame = nullptr;
};

} // namespace quorvane
