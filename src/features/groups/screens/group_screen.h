#pragma once

#include "core/generation.h"
#include "features/controls/group_live_banner.h"
#include "features/decisions/screens/group_votes.h"
#include "features/exmedia/exm_list.h"
#include "features/gog/gog_records.h"
#include "features/groups/groups_records.h"
#include "ui/kit/queued_call.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QMenu;

namespace quorvane {

class AppConfig;
class GroupLiveBanner;
class GroupsService;
class ParamsService;
class PostsService;
class Session;
class KeyedRows;
class ScreenFrame;
class Timers;
class TopBar;

// The page of one group ("/groups/:id"): its header, the live banner and the
// rows that lead to everything the group has. A pending member sees the
// waiting view; a record that stands for a supergroup hands over to
// "/gog/<id>". Loads on start, on return and on every change of its group.
class GroupScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    GroupScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                const ParamsService* params, const PostsService* posts, Timers& timers,
                QString groupId, QWidget* parent = nullptr);

    const QString& groupId() const { return m_id; }
    const std::optional<GroupDetail>& detail() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    const std::optional<GogRef>& gog() const { return m_gog; }
    const std::optional<ExmList>& exm() const { return m_exm; }
    // The top bar's menu as it opens now (its entries' texts; "" for the divider).
    QStringList menuTexts() const;
    void chooseMenu(const QString& value);
    // How many loads of the detail were started so far.
    int loadsStarted() const { return m_loader.started(); }
    GroupLiveBanner* banner() const { return m_banner; }
    GroupVotes* votes() const { return m_votes; }

    QCoro::Task<> load();

protected:
    void refreshOnReturn() override;

private:
    bool can(const QString& code) const;
    bool observer() const;
    void scheduleRebuild();
    void rebuild();
    void showTopBar();
    void showBody();
    void openMenu();
    void push(const QString& location);
    QCoro::Task<> loadExm();
    QCoro::Task<> loadGog();
    QCoro::Task<> groupLive(QString name);
    void leave();

    struct MenuItem {
        QString value;
        QString text;
    };
    QList<MenuItem> menuItems() const;

    Session& m_session;
    GroupsService& m_groups;
    AppConfig& m_prefs;
    const ParamsService* m_params;
    const PostsService* m_posts;
    Timers& m_timers;
    QString m_id;
    std::optional<ExmList> m_exm;
    std::optional<GogRef> m_gog;
    // Orders the stream-list and supergroup loads: a late older reply is dropped.
    Generation m_sideLoads;
    ScreenLoader<GroupDetail> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    QueuedCall m_rebuild{this, [this] { rebuild(); }};
    bool m_handedOver = false;
    bool m_namingLive = false; // the live name page is open
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    QString m_barShape; // which buttons the top bar has
    QPointer<QMenu> m_menu;
    QPointer<GroupLiveBanner> m_banner;
    QPointer<GroupVotes> m_votes;
};

} // namespace quorvane
