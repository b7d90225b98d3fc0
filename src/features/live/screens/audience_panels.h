#pragma once

#include "core/live_records.h"
#include "core/timers.h"
#include "features/creator/channel_lists.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace quorvane {

class Api;
class BanListBody;
class LiveSession;
class PanelScaffold;

// The line under a spectator's name: "Watching now · " and the quality, the
// place in the tree from depth 1 on (" · ", the branch, " nivel ", the depth),
// " · releu (n)" for one who relays to n and " · mod" for a moderator.
QString spectatorText(const LiveParticipant& p);

// "Spectators": everyone in the live but the creator, with Kick, Ban and
// Mute for those this user may moderate. Asks the server for the list when
// it opens and every 3 s while it is open.
class SpectatorsPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;

    SpectatorsPanel(LiveSession& session, Timers& timers, QWidget* parent = nullptr);

    PanelScaffold* scaffold() const { return m_frame; }

private:
    void draw();
    QCoro::Task<> askBan(qint64 userId, QString name);

    QPointer<LiveSession> m_session;
    PanelScaffold* m_frame = nullptr;
    Timer m_poll;
};

// "Moderators": the channel's moderators as the server lists them. The
// creator adds one of the live's spectators with an account and removes
// moderators; both go over the live, and the list is read again a moment
// later, once the server has applied the change.
class LiveModeratorsPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;

    LiveModeratorsPanel(LiveSession& session, Api& api, Timers& timers, QWidget* parent = nullptr);

    PanelScaffold* scaffold() const { return m_frame; }
    QCoro::Task<> load();

private:
    void draw();
    QCoro::Task<> remove(qint64 userId);
    QCoro::Task<> add();
    // The server takes a moment to apply a change before the list shows it.
    QCoro::Task<> settleAndLoad();

    QPointer<LiveSession> m_session;
    Api& m_api;
    Timers& m_timers;
    PanelScaffold* m_frame = nullptr;
    ScreenLoader<QList<ChannelModerator>> m_list{*this, [this] { draw(); }};
};

// "Ban List": the channel's bans, each with "Unban".
class LiveBanListPanel final : public QWidget {
    Q_OBJECT
public:
    explicit LiveBanListPanel(Api& api, QWidget* parent = nullptr);

    BanListBody* body() const { return m_body; }
    QCoro::Task<> load();

private:
    void draw();
    QCoro::Task<> unban(qint64 banId);

    Api& m_api;
    BanListBody* m_body = nullptr;
    ScreenLoader<QList<ChannelBan>> m_list{*this, [this] { draw(); }};
};

} // namespace quorvane
