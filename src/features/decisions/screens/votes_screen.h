#pragma once

#include "core/timers.h"
#include "features/groups/decision_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

class GroupsService;
class ProcessPage;

// "Voturi" ("/groups/:id/votes"): every decision of a group on the process
// page, as decisions, initiatives and proposals. Loads on start, on return,
// on a change of its group and on refresh; the newest load's reply is the one
// kept. Moves its rows' countdowns every second while some decision carries
// one; countdowns and the period are measured from now (default: the current
// time).
class VotesScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    VotesScreen(GroupsService& groups, Timers& timers, QString groupId,
                std::function<QDateTime()> now = {}, QWidget* parent = nullptr);

    QCoro::Task<> load();
    ProcessPage* page() const { return m_page; }
    const std::vector<DecisionView>& decisions() const {
        return m_loader.value ? *m_loader.value : m_none;
    }
    void chooseMenu(const QString& value);

protected:
    void refreshOnReturn() override;

private:
    void tick();
    void shown();

    GroupsService& m_groups;
    QString m_id;
    std::function<QDateTime()> m_now;
    const std::vector<DecisionView> m_none;
    ProcessPage* m_page = nullptr;
    ScreenLoader<std::vector<DecisionView>> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
    Timer m_tick;
};

} // namespace quorvane
