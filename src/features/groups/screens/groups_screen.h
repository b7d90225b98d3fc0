#pragma once

#include "ui/router/refresh_on_return.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class KeyedRows;
class BigButton;
class GroupsService;
class InviteCard;
class ParamsService;
class Session;

// The "Grupuri" tab ("/groups"): the invitations waiting for an answer, the
// user's groups (not supergroup records, not groups only watched as an
// administrator) and the way to make a new group. Shows the groups service's
// state and redraws when it changes; refreshes it on start and on return.
class GroupsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    GroupsScreen(GroupsService& groups, const ParamsService* params, const Session* session,
                 QWidget* parent = nullptr);
    ~GroupsScreen() override;

    void createGroup();

protected:
    void refreshOnReturn() override;

private:
    void scheduleSync();
    void sync();

    GroupsService& m_groups;
    const ParamsService* m_params;
    const Session* m_session;
    bool m_syncQueued = false;
    QLabel* m_error = nullptr;
    QLabel* m_invitesHeading = nullptr;
    QVBoxLayout* m_invites = nullptr;
    QWidget* m_empty = nullptr;
    KeyedRows* m_tiles = nullptr;
    QHash<QString, QPointer<InviteCard>> m_cards;
};

} // namespace quorvane
