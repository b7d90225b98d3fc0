/*
 * Starts calls by posting to the server and builds the route to a live one. A call to one person
 * also files the callee's name under the new call's id and emits changed; a group call just
 * returns the reply.
 */
#include "calls_service.h"

#include "core/api.h"
#include "core/route_path.h"
#include "core/session.h"

#include <QPointer>

namespace quorvane {

CallStarted CallStarted::fromJson(const Json& obj) {
    return {read::text(obj, "callId"), read::text(obj, "liveId"), read::integer(obj, "timeoutSec")};
}

CallsService::CallsService(Session& session, Realtime& realtime, QObject* parent)
    : QObject(parent), m_session(session) {
    Q_UNUSED(realtime);
}

// The arguments are taken by value so that they live in the coroutine past the co_await, where
// calleeName is still needed.
QCoro::Task<CallStarted> CallsService::call(QString calleeUid, QString calleeName,
                                            std::optional<QString> groupId,
                                            std::optional<QString> liveId, bool video) {
    Json body = Json::object();
    body["toUid"] = ss(calleeUid);
    if (groupId) body["groupId"] = ss(*groupId);
    body["video"] = video;
    if (liveId) body["liveId"] = ss(*liveId);
    QPointer<CallsService> self(this);
    const Json reply = co_await m_session.api().post(QStringLiteral("/calls"), body);
    const CallStarted started = read::reply<CallStarted>(reply);
    // The service may be destroyed while the request runs. The name is then not stored, but the
    // caller still gets the started call.
    if (self) {
        m_ringingNames.insert(started.callId, calleeName);
        emit changed();
    }
    co_return started;
}

QCoro::Task<CallStarted> CallsService::callGroup(QString groupId, bool video, bool leaders) {
    Json body = Json::object();
    body["groupId"] = ss(groupId);
    body["video"] = video;
    // The field is sent only when true, while video is always sent.
    if (leaders) body["leaders"] = true;
    const Json reply = co_await m_session.api().post(QStringLiteral("/calls/group"), body);
    co_return read::reply<CallStarted>(reply);
}

QCoro::Task<> CallsService::resumeAccepted() {
    // Nothing to resume yet: this build keeps no call across runs.
    co_return;
}

// Emits changed even if there were no names to drop.
void CallsService::clear() {
    m_ringingNames.clear();
    emit changed();
}

QString CallsService::liveRoute(const QString& liveId, const QString& callId, bool audioOnly) {
    RoutePath route(QStringLiteral("/live"));
    route.id(liveId).query(QStringLiteral("call"), callId);
    // An audio-only call adds audio=1; otherwise the parameter is left out rather than sent as 0.
    if (audioOnly) route.query(QStringLiteral("audio"), QStringLiteral("1"));
    return route;
}

QCoro::Task<bool> WakeService::running() {
    co_return false;
}

QCoro::Task<> WakeService::start(qint64 keepaliveStartSec, QString wakeUrl) {
    Q_UNUSED(keepaliveStartSec);
    Q_UNUSED(wakeUrl);
    co_return;
}

QCoro::Task<> SystemRinger::askPermissions() {
    co_return;
}

} // namespace quorvane
