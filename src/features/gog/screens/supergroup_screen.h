#pragma once

#include "core/generation.h"
#include "features/gog/gog_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace quorvane {

class AppConfig;
class GroupLiveBanner;
class GroupsService;
class ParamsService;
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
                     const ParamsService* params, Timers& timers, QString gogId,
                     QWidget* parent = nullptr);
    ~SupergroupScreen() override;

    const std::optional<Gog>& gog() const { return m_gog; }
    const std::optional<QString>& error() const { return m_error; }
    int loadsStarted() const { return m_loadsStarted; }

    QCoro::Task<> reload();

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    QWidget* buildBody();
    void push(const QString& location);

    Session& m_session;
    GroupsService& m_groups;
    AppConfig& m_prefs;
    const ParamsService* m_params;
    Timers& m_timers;
    QString m_id;
    std::optional<Gog> m_gog;
    std::optional<QString> m_error;
    Generation m_loads;
    ReloadQueue m_reloads;
    int m_loadsStarted = 0;
    QVBoxLayout* m_page = nullptr;
    QWidget* m_content = nullptr;
    QPointer<GroupLiveBanner> m_banner;
};

// The "Componența" row's subtitle: "5 grupuri, cu liderii lor" or
// "4 supergrupuri de nivel 2, cu liderii lor".
QString gogComponentsLine(const Gog& gog);

} // namespace quorvane
