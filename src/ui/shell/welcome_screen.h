#pragma once

#include "core/timers.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class AppConfig;
class GroupsService;
class Session;
struct User;
class BigButton;
class BottomNav;
class InviteCard;
class WelcomeHero;

// The home hub ("/home"): greets the user, offers the entries to the main areas
// (each gated by a right of the user), lists the pending invitations, keeps the
// unread count of the bottom bar fresh by asking every 8 s, offers an update
// and the call set-up once when it starts, and signs the user out. It draws
// again whenever the session or the groups service notifies.
class WelcomeScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    static constexpr int kPollMs = 8000;

    // Each service may be null (a placeholder run without it).
    WelcomeScreen(Session* session, GroupsService* groups, const AppConfig* config,
                  Timers& timers = Timers::system(), QWidget* parent = nullptr);
    ~WelcomeScreen() override;

    int unread() const { return m_unread.value.value_or(0); }

    // The organisation block of the geography area (shown to non-guests with
    // "home.org"); none until that area provides one.
    static void setOrgFrames(std::function<QWidget*()> factory);

    struct MenuEntry {
        QString label;
        QString value;
        QString right;
        bool everyone;
        QString key;
    };
    static const QList<MenuEntry>& menuEntries();
    // The menu as it opens for the current user (null while none is open).
    QMenu* menu() const { return m_menu; }

protected:
    void refreshOnReturn() override;

private:
    const User* user() const;
    bool guest() const;
    bool allowed(const QString& right) const;
    QString shownName() const;

    void build();
    void scheduleSync();
    void sync();
    void syncInvites();
    void openMenu();
    void choose(const QString& value);
    void open(const QString& location);

    QCoro::Task<> loadUnread();
    void showUnread();
    QCoro::Task<> atStart();
    QCoro::Task<> askCallRights();
    QCoro::Task<> exit();

    Session* m_session;
    GroupsService* m_groups;
    const AppConfig* m_config;
    // The inbox count; a failed poll leaves it as it was and the next one tries again.
    ScreenLoader<int> m_unread{*this, [this] { showUnread(); }};
    bool m_syncQueued = false;
    Timer m_poll;
    Timer m_firstFrame;

    QWidget* m_calendar = nullptr;
    QWidget* m_help = nullptr;
    WelcomeHero* m_hero = nullptr;
    BigButton* m_lives = nullptr;
    BigButton* m_groupsButton = nullptr;
    BigButton* m_gog = nullptr;
    BigButton* m_roles = nullptr;
    QWidget* m_org = nullptr;
    QLabel* m_invitesHeading = nullptr;
    QVBoxLayout* m_invites = nullptr;
    QHash<QString, QPointer<InviteCard>> m_cards;
    BottomNav* m_nav = nullptr;
    QPointer<QMenu> m_menu;
};

} // namespace quorvane
