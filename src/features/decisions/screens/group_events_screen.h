#pragma once

#include "features/evenimente/ev_records.h"
#include "features/groups/decision_records.h"
#include "process_page.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

class Api;
class GroupsService;

// One event in a list: its title, start and state. Keyed "ev-row-" and the id.
class EventRow final : public QWidget {
    Q_OBJECT
public:
    explicit EventRow(const Eveniment& event, QWidget* parent = nullptr);
};

// The events of one sub-section: of the wanted states, in the filter's period
// and matching its search, ordered by their start (earliest first unless
// newestFirst); an unreadable start passes every period and comes last.
std::vector<const Eveniment*> eventsFor(const std::vector<Eveniment>& events,
                                        const ProcessFilter& filter,
                                        const std::function<bool(EvStare)>& state,
                                        bool newestFirst);

// "Evenimente": the group's events (decided, under way, past) beside the
// initiatives and proposals that create them, on the process page.
class GroupEventsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    GroupEventsScreen(GroupsService& groups, Api& api, QString groupId, bool mayCreate,
                      bool mayPropose, QWidget* parent = nullptr);

    QCoro::Task<> load();
    ProcessPage* page() const { return m_page; }
    void chooseMenu(const QString& value);

protected:
    void refreshOnReturn() override;

private:
    // The group's event decisions and its events, loaded together.
    struct Loaded {
        std::vector<DecisionView> decisions;
        std::vector<Eveniment> events;
    };

    void shown();
    const Loaded& loaded() const { return m_loader.value ? *m_loader.value : m_none; }
    std::vector<ProcessRow> rows(const ProcessFilter& filter,
                                 const std::function<bool(EvStare)>& state, bool newestFirst);
    std::vector<int> years() const;

    GroupsService& m_groups;
    Api& m_api;
    QString m_id;
    const Loaded m_none;
    ProcessPage* m_page = nullptr;
    ScreenLoader<Loaded> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

} // namespace quorvane
