/*
 * Keeps the signed-in user's groups, invitations, topics and online members in memory and tells
 * listeners by signal when they change. Lists come from GroupsApi requests, online members from
 * realtime messages; actions such as accept and leave send their request and then run refresh,
 * which swaps in new lists. Loads can overlap, so a reply is stored only if its ticket from
 * m_loads still counts, and clear resets that bookkeeping along with the data. The service may be
 * destroyed during a co_await, so coroutines check a QPointer before they touch members again.
 */
#include "groups_service.h"

#include "core/session.h"
#include "features/signaling/realtime.h"

#include <QPointer>
#include <exception>

namespace quorvane {

namespace {
const QString kGroupsKey = QStringLiteral("groups");
// One slot per group: loading the topics of one group neither overtakes those of another nor the
// group lists.
QString topicsKey(const QString& groupId) {
    return QStringLiteral("topics/") + groupId;
}

// The outcome of one of two requests awaited together; `order` tells which
// failed first.
template <typename T> struct Settled {
    // After settle, either value or error is set. The order stays 0 on success and is compared
    // only when both requests failed.
    std::optional<T> value;
    std::exception_ptr error;
    quint64 order = 0;
};

// Counts up from 1 across all calls, so the smaller of two numbers is the earlier failure.
quint64 nextFailureOrder() {
    static quint64 counter = 0;
    return ++counter;
}

// Turns a failure into a result, so that awaiting one request cannot throw past the other. The
// task is taken by value and so lives in this coroutine's frame until it ends.
template <typename T> QCoro::Task<Settled<T>> settle(QCoro::Task<T> task) {
    Settled<T> out;
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.error = std::current_exception();
        out.order = nextFailureOrder();
    }
    co_return out;
}

const Json kPresence = Json{{"type", "groupPresence"}};
} // namespace

GroupsService::GroupsService(Session& session, Realtime& realtime, QObject* parent)
    : QObject(parent), m_session(session), m_realtime(realtime), m_api(session.api()) {
    // This callback is not a Qt connection and is not dropped with the service, hence the QPointer
    // check before presence is sent.
    m_realtime.addHelloCallback([self = QPointer<GroupsService>(this)] {
        if (self) self->sendPresence();
    });
    // The handle is kept so that dispose can cut exactly this connection.
    m_messages = connect(&m_realtime, &Realtime::messageReceived, this, &GroupsService::onMessage);
}

GroupsService::~GroupsService() = default;

QSet<QString> GroupsService::onlineAnywhere() const {
    QSet<QString> out;
    for (const auto& uids : m_online)
        out.unite(uids);
    // Removed after the merge, since any group's set may hold the user's own uid. Someone online
    // in three groups counts once.
    if (const auto& user = m_session.user()) out.remove(user->uid);
    return out;
}

std::optional<GroupView> GroupsService::byId(const QString& groupId) const {
    // The result is a copy, so it stays valid when a refresh replaces m_groups. Pending
    // memberships are found too, unlike in full().
    for (const auto& view : m_groups)
        if (view.group.id == groupId) return view;
    return std::nullopt;
}

std::vector<GroupView> GroupsService::full() const {
    std::vector<GroupView> out;
    for (const auto& view : m_groups)
        if (view.myRole != MemberRole::pending) out.push_back(view);
    return out;
}

QCoro::Task<> GroupsService::refresh() {
    if (!m_session.user()) co_return;
    // Drawn before the first suspension, so refreshes rank by when they were called, not by when
    // their replies arrive.
    const Generation::Ticket ticket = m_loads.begin();
    // A count, not a flag, because refreshes overlap: with two running, the first to end leaves 1.
    ++m_refreshing;
    QPointer<GroupsService> self(this);
    // Let the step that asked for the refresh finish before listeners hear of it.
    co_await m_session.api().timers().sleep(0);
    if (!self) co_return;
    emit changed();

    // The user may have signed out during the sleep; the requests are then skipped, but the count
    // below still comes down.
    if (m_loads.fresh(ticket, kGroupsKey)) {
        // QCoro tasks start when called, so both requests are under way before the first is
        // awaited.
        auto mine = settle(m_api.mine());
        auto invites = settle(m_api.invites());
        // Both are awaited before anything else: the second must not outlive its frame.
        Settled<std::vector<GroupView>> groups = co_await std::move(mine);
        Settled<std::vector<InviteView>> invited = co_await std::move(invites);
        if (!self) co_return;
        // A reply that a sign-out or a newer written refresh overtook changes
        // nothing. A failure claims no slot: an older refresh that succeeds
        // later still brings its lists.
        if (groups.value && invited.value) {
            // Both lists are replaced with no co_await between them, so no listener sees new
            // groups beside old invitations. If either request failed, neither list is stored.
            if (m_loads.take(ticket, kGroupsKey)) {
                m_groups = std::move(*groups.value);
                m_invites = std::move(*invited.value);
                m_error.reset();
                emit refreshed();
            }
        } else if (m_loads.fresh(ticket, kGroupsKey)) {
            // With orders 7 for groups and 8 for invitations, the groups error is reported. If
            // only the invitations failed, groups.error is null and theirs is used.
            const bool groupsFirst =
                groups.error && (!invited.error || groups.order < invited.order);
            m_error = failureText(groupsFirst ? groups.error : invited.error);
        }
    }
    // Reached after success, failure and an overtaken reply alike, and lowered before the signal
    // so that listeners read the new count.
    --m_refreshing;
    emit changed();
}

QCoro::Task<std::vector<Topic>> GroupsService::loadTopics(QString groupId) {
    const Generation::Ticket ticket = m_loads.begin();
    QPointer<GroupsService> self(this);
    std::optional<std::vector<Topic>> loaded;
    try {
        loaded = co_await m_api.topics(groupId);
    } catch (const std::exception&) {
        // The cached list, if any, stays.
    }
    if (!self) co_return {};
    if (loaded && m_loads.take(ticket, topicsKey(groupId))) {
        m_topics.insert(groupId, std::move(*loaded));
        emit changed();
    }
    // Reads the cache, not the reply: after a failed or overtaken load this is the list already
    // stored, or an empty one if there is none.
    co_return m_topics.value(groupId);
}

QCoro::Task<GroupDetail> GroupsService::detail(QString groupId) {
    co_return co_await m_api.detail(groupId);
}

QCoro::Task<std::vector<DecisionView>> GroupsService::decisions(QString groupId) {
    co_return co_await m_api.decisions(groupId);
}

QCoro::Task<GroupView> GroupsService::create(QString name, GroupTier tier, QString kind,
                                             std::optional<QString> description,
                                             Admission admission) {
    QPointer<GroupsService> self(this);
    GroupView view = co_await m_api.create(std::move(name), tier, std::move(kind),
                                           std::move(description), admission);
    // The group has been created by now, so its view is returned even when the service is gone.
    if (!self) co_return view;
    co_await refresh();
    if (self) sendPresence();
    co_return view;
}

QCoro::Task<InviteView> GroupsService::invite(QString groupId, std::optional<QString> email,
                                              std::optional<QString> username) {
    co_return co_await m_api.invite(std::move(groupId), std::move(email), std::move(username));
}

QCoro::Task<> GroupsService::accept(QString inviteId) {
    QPointer<GroupsService> self(this);
    try {
        co_await m_api.accept(std::move(inviteId));
    } catch (const EmptyReplyError&) {
        // The membership in the reply is not used here; the refresh brings it.
    }
    if (!self) co_return;
    co_await refresh();
    if (self) sendPresence();
}

QCoro::Task<> GroupsService::decline(QString inviteId) {
    QPointer<GroupsService> self(this);
    co_await m_api.decline(std::move(inviteId));
    if (!self) co_return;
    co_await refresh();
}

QCoro::Task<> GroupsService::cancelInvite(QString inviteId) {
    co_await m_api.cancelInvite(std::move(inviteId));
}

QCoro::Task<> GroupsService::leave(QString groupId, QString reason) {
    QPointer<GroupsService> self(this);
    // groupId is copied here, not moved, because the next step still needs it. The online set goes
    // before the refresh, so its signals already find the group's members gone from
    // onlineAnywhere.
    co_await m_api.leave(groupId, std::move(reason));
    if (!self) co_return;
    m_online.remove(groupId);
    co_await refresh();
}

QCoro::Task<DecisionView> GroupsService::vote(QString decisionId, qint64 optionId) {
    QPointer<GroupsService> self(this);
    DecisionView view = co_await m_api.vote(std::move(decisionId), optionId);
    if (self) co_await refresh();
    co_return view;
}

QCoro::Task<DecisionView> GroupsService::candidate(QString decisionId, QString groupId) {
    QPointer<GroupsService> self(this);
    DecisionView view = co_await m_api.candidate(std::move(decisionId));
    // groupId is not part of the request; it only names the group in the signal. The lists are not
    // reloaded, unlike after vote.
    if (self) emitChange(groupId);
    co_return view;
}

QCoro::Task<DecisionView> GroupsService::support(QString decisionId, QString groupId) {
    QPointer<GroupsService> self(this);
    DecisionView view = co_await m_api.support(std::move(decisionId));
    if (self) emitChange(groupId);
    co_return view;
}

QCoro::Task<DecisionView> GroupsService::propose(QString groupId, ProposalReq proposal) {
    QPointer<GroupsService> self(this);
    DecisionView view = co_await m_api.propose(groupId, std::move(proposal));
    if (self) emitChange(groupId);
    co_return view;
}

// Shared path of the three setters below: each fills one value and passes nullopt for the others,
// so setNotifyChat(id, false) changes that switch alone.
QCoro::Task<> GroupsService::saveMySettings(QString groupId, std::optional<bool> acceptsCalls,
                                            std::optional<bool> notifyPosts,
                                            std::optional<bool> notifyChat) {
    QPointer<GroupsService> self(this);
    try {
        co_await m_api.setMySettings(std::move(groupId), acceptsCalls, notifyPosts, notifyChat);
    } catch (const EmptyReplyError&) {
        // The membership in the reply is not used here; the refresh brings it.
    }
    if (self) co_await refresh();
}

QCoro::Task<> GroupsService::setNotifyPosts(QString groupId, bool on) {
    co_await saveMySettings(std::move(groupId), std::nullopt, on, std::nullopt);
}

QCoro::Task<> GroupsService::setNotifyChat(QString groupId, bool on) {
    co_await saveMySettings(std::move(groupId), std::nullopt, std::nullopt, on);
}

QCoro::Task<> GroupsService::setAcceptsCalls(QString groupId, bool on) {
    co_await saveMySettings(std::move(groupId), on, std::nullopt, std::nullopt);
}

QCoro::Task<> GroupsService::setGroupNotify(QString groupId, bool notifyPosts, bool notifyChat,
                                            std::optional<Admission> admission,
                                            std::optional<qint64> noticeKeepHours) {
    QPointer<GroupsService> self(this);
    try {
        co_await m_api.setGroupNotify(std::move(groupId), notifyPosts, notifyChat, admission,
                                      noticeKeepHours);
    } catch (const EmptyReplyError&) {
        // The membership in the reply is not used here; the refresh brings it.
    }
    if (self) co_await refresh();
}

QCoro::Task<Topic> GroupsService::createTopic(QString groupId, QString name) {
    QPointer<GroupsService> self(this);
    Topic topic = co_await m_api.createTopic(groupId, std::move(name));
    // The new topic enters the cache only through this reload. If the reload fails, the old list
    // stays and the created topic is still returned.
    if (self) co_await loadTopics(groupId);
    co_return topic;
}

QCoro::Task<> GroupsService::groupChanged(QString groupId) {
    // Delivery is queued, so listeners may hear of the change before the refresh has brought new
    // lists; refreshed tells when those are in place.
    emitChange(groupId);
    co_await refresh();
}

QCoro::Task<> GroupsService::mySectieChanged() {
    emitChange(std::nullopt);
    co_await refresh();
}

void GroupsService::clear() {
    m_groups = {};
    m_invites = {};
    m_online.clear();
    m_topics.clear();
    // Without this, a reply still on its way could put the previous user's lists back after the
    // sign-out.
    m_loads.reset();
    emit changed();
}

void GroupsService::dispose() {
    if (m_disposed) return;
    disconnect(m_messages);
    // Set before closed goes out, so changes that a listener triggers in response are dropped. A
    // second dispose returns early and emits nothing.
    m_disposed = true;
    emit closed();
}

void GroupsService::sendPresence() {
    m_realtime.send(kPresence);
}

void GroupsService::emitChange(std::optional<QString> groupId) {
    if (m_disposed) return;
    // Queued, so listeners run from the event loop and not inside the caller's step. The flag is
    // checked again on delivery because dispose may come in between; if the service is destroyed
    // first, Qt drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, groupId] {
            if (!m_disposed) emit changes(groupId);
        },
        Qt::QueuedConnection);
}

void GroupsService::emitStoreChange(std::optional<QString> groupId) {
    if (m_disposed) return;
    QMetaObject::invokeMethod(
        this,
        [this, groupId] {
            if (!m_disposed) emit storeChanges(groupId);
        },
        Qt::QueuedConnection);
}

void GroupsService::onMessage(const Json& message) {
    if (!message.is_object()) return;
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return;
    if (*type == "groupOnline")
        onGroupOnline(message);
    else if (*type == "groupChanged")
        onGroupChanged(message);
}

void GroupsService::onGroupOnline(const Json& message) {
    GroupOnline online;
    try {
        online = GroupOnline::fromJson(message);
    } catch (const std::exception&) {
        return; // a malformed message changes nothing
    }
    QSet<QString> uids;
    for (const auto& member : online.members)
        uids.insert(member.uid);
    // Replaces the group's whole set: after {a, b}, a message listing only b leaves {b}, so a
    // member missing from the list counts as offline.
    m_online.insert(online.groupId, uids);
    emit changed();
    emitChange(online.groupId);
}

void GroupsService::onGroupChanged(const Json& message) {
    const Json* what = read::find(message, "what");
    const Json* id = read::find(message, "groupId");
    // A missing id is allowed and means a change tied to no one group. An id of another type, such
    // as 7, still leads to a refresh but to no change signal.
    const bool idIsText = !id || id->is_string();
    std::optional<QString> groupId;
    if (id && id->is_string()) groupId = qs(id->get<std::string>());

    // A store change leaves the group lists alone, so it returns before the refresh.
    if (what && what->is_string() && *what == "store") {
        if (idIsText) emitStoreChange(groupId);
        return;
    }
    // Started and not awaited, as is loadTopics below. Both handle failed requests themselves, so
    // no request error is lost here.
    refresh();
    if (!idIsText) return;
    if (what && what->is_string() && *what == "topics" && groupId) loadTopics(*groupId);
    emitChange(groupId);
}

} // namespace quorvane
