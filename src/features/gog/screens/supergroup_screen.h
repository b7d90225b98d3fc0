#pragma once

#include "features/gog/gog_records.h"
#include "ui/kit/queued_call.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace quorvane {

class AppConfig;
class GroupLiveBanner;
class GroupsService;
class KeyedRows;
class ParamsService;
class PostsService;
class ScreenFrame;
class Session;
class Timers;

// Whether the signed-in user leads one of the supergroup's members.
bool amGogLeader(const Session& session, const Gog& gog);

// Names and starts a live of the supergroup's group (all members, or only the
// member groups' leaders) and opens its check before going live.
QCoro::Task<> startGogLive(QWidget* context, Session& session, AppConfig& prefs,
                           const ParamsService* params, Gog gog, bool leaders = false);

// The page of one supergroup ("/gog/:id"): its tier, its lives and the menu of
// its own group. Loads on start, on return and on every change of the groups.
class SupergroupScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    SupergroupScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                     const ParamsService* params, const PostsService* posts, Timers& timers,
                     QString gogId, QWidget* parent = nullptr);
    ~SupergroupScreen() override;

    const std::optional<Gog>& gog() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    int loadsStarted() const { return m_loader.started(); }

    QCoro::Task<> reload();

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    void showTopBar();
    void push(const QString& location);
    QCoro::Task<> live(bool leaders);
    void openEvents();

    Session& m_session;
    GroupsService& m_groups;
    AppConfig& m_prefs;
    const ParamsService* m_params;
    const PostsService* m_posts;
    Timers& m_timers;
    QString m_id;
    ScreenLoader<Gog> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    QueuedCall m_rebuild{this, [this] { rebuild(); }};
    QString m_topicsAsked; // the group whose topics were asked for
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    std::optional<QString> m_barTitle;
    QPointer<GroupLiveBanner> m_banner;
    bool m_namingLive = false; // the live name page is open
};

// The "Componența" row's subtitle: "5 grupuri, cu liderii lor" or
// "4 supergrupuri de nivel 2, cu liderii lor".
QString gogComponentsLine(const Gog& gog);

} // namespace quorvane
