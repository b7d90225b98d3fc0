#pragma once

#include "groups_api.h"

#include "core/generation.h"
#include "core/json.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

class Realtime;
class Session;

// The application-wide cache of the signed-in user's groups: memberships,
// invitations, who is online in each group and the topics loaded so far.
// Follows the realtime "groupOnline" and "groupChanged" messages and announces
// the client with "groupPresence". changed() fires whenever the cache changes;
// changes() names a group that screens should reload for (none: every group),
// storeChanges() a group whose stored content changed, for the sync store.
class GroupsService final : public QObject {
    Q_OBJECT
public:
    GroupsService(Session& session, Realtime& realtime, QObject* parent = nullptr);
    ~GroupsService() override;

    GroupsApi& api() { return m_api; }

    const std::vector<GroupView>& groups() const { return m_groups; }
    const std::vector<InviteView>& invites() const { return m_invites; }
    bool loading() const { return m_refreshing > 0; }
    const std::optional<QString>& error() const { return m_error; }
    const QHash<QString, QSet<QString>>& online() const { return m_online; }
    const QHash<QString, std::vector<Topic>>& topics() const { return m_topics; }

    // Everyone online in any group, without the signed-in user.
    QSet<QString> onlineAnywhere() const;
    std::optional<GroupView> byId(const QString& groupId) const;
    // The memberships that are not pending.
    std::vector<GroupView> full() const;

    // Reloads "/groups" and "/invites" together; never fails (see error()).
    QCoro::Task<> refresh();
    // Loads a group's topics into topics(); never fails.
    QCoro::Task<std::vector<Topic>> loadTopics(QString groupId);

    QCoro::Task<GroupDetail> detail(QString groupId);
    QCoro::Task<std::vector<DecisionView>> decisions(QString groupId);
    QCoro::Task<GroupView> create(QString name, GroupTier tier, QString kind,
                                  std::optional<QString> description, Admission admission);
    QCoro::Task<InviteView> invite(QString groupId, std::optional<QString> email,
                                   std::optional<QString> username);
    QCoro::Task<> accept(QString inviteId);
    QCoro::Task<> decline(QString inviteId);
    QCoro::Task<> cancelInvite(QString inviteId);
    QCoro::Task<> leave(QString groupId, QString reason);
    QCoro::Task<DecisionView> vote(QString decisionId, qint64 optionId);
    QCoro::Task<DecisionView> candidate(QString decisionId, QString groupId);
    QCoro::Task<DecisionView> support(QString decisionId, QString groupId);
    QCoro::Task<DecisionView> propose(QString groupId, ProposalReq proposal);
    QCoro::Task<> setNotifyPosts(QString groupId, bool on);
    QCoro::Task<> setNotifyChat(QString groupId, bool on);
    QCoro::Task<> setAcceptsCalls(QString groupId, bool on);
    QCoro::Task<> setGroupNotify(QString groupId, bool notifyPosts, bool notifyChat,
                                 std::optional<Admission> admission,
                                 std::optional<qint64> noticeKeepHours);
    QCoro::Task<Topic> createTopic(QString groupId, QString name);
    // A screen changed the group through another client.
    QCoro::Task<> groupChanged(QString groupId);
    // The user's own polling section changed: every group may show it.
    QCoro::Task<> mySectieChanged();

    // Sign-out: empties the cache; loads still under way are dropped.
    void clear();
    // Stops following the realtime hub; nothing reaches either stream after it.
    void dispose();

signals:
    void changed();
    void changes(const std::optional<QString>& groupId);
    // A refresh brought the user's whole list of groups.
    void refreshed();
    void storeChanges(const std::optional<QString>& groupId);
    // Both streams are closed (dispose).
    void closed();

private:
    void onMessage(const Json& message);
    void onGroupOnline(const Json& message);
    void onGroupChanged(const Json& message);
    void sendPresence();
    // Stream events reach listeners after the emitting step, in order.
    void emitChange(std::optional<QString> groupId);
    void emitStoreChange(std::optional<QString> groupId);
    QCoro::Task<> saveMySettings(QString groupId, std::optional<bool> acceptsCalls,
                                 std::optional<bool> notifyPosts, std::optional<bool> notifyChat);

    Session& m_session;
    Realtime& m_realtime;
    GroupsApi m_api;
    QMetaObject::Connection m_messages;
    std::vector<GroupView> m_groups;
    std::vector<InviteView> m_invites;
    int m_refreshing = 0;
    std::optional<QString> m_error;
    QHash<QString, QSet<QString>> m_online;
    QHash<QString, std::vector<Topic>> m_topics;
    Generation m_loads;
    bool m_disposed = false;
};

} // namespace quorvane
