#pragma once

#include "features/gog/gog_records.h"
#include "features/groups/groups_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class GroupsService;
class KeyedRows;
class Session;

// How many "/groups/<id>/gog" reads the section keeps in flight at once.
inline constexpr int gogReadsAtOnce = 6;

// The user's supergroups and independent groups: reads "/gog" and each kept
// membership's supergroup state, and replaces both lists together only when
// every read succeeded. Reloads on every change of the groups service.
class SupergroupsSection final : public QWidget {
    Q_OBJECT
public:
    using Independent = std::pair<GroupView, GroupGog>;

    SupergroupsSection(Session& session, GroupsService& groups, QWidget* parent = nullptr);

    const std::vector<GogView>& supergroups() const { return lists().gogs; }
    const std::vector<Independent>& independent() const { return lists().independent; }
    int loadsStarted() const { return m_loader.started(); }

    QCoro::Task<> reload();

private:
    struct Lists {
        std::vector<GogView> gogs;
        std::vector<Independent> independent;
    };
    const Lists& lists() const { return m_loader.value ? *m_loader.value : m_none; }
    void rebuild();
    QWidget* independentCard(const Independent& item);
    QWidget* gogCard(const GogView& view);
    QCoro::Task<> openSheet(QString groupId);

    Session& m_session;
    GroupsService& m_groups;
    const Lists m_none;
    ScreenLoader<Lists> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    QVBoxLayout* m_layout = nullptr;
    KeyedRows* m_rows = nullptr;
};

// "Supergrupurile mele" ("/gog"): the section under the top bar.
class SupergroupsScreen final : public QWidget {
    Q_OBJECT
public:
    SupergroupsScreen(Session& session, GroupsService& groups, QWidget* parent = nullptr);
    SupergroupsSection* section() const { return m_section; }

private:
    SupergroupsSection* m_section = nullptr;
};

// The independent group card's status line.
QString independentLine(const GroupGog& state);
// The supergroup card's count line: "3 grupuri · 40 membri", "2 supergrupuri · …".
QString gogCountLine(const GogView& view);

} // namespace quorvane
