/*
 * Wraps the supergroup and split requests as coroutines: each builds a path, awaits a GET or POST
 * on the shared Api and turns the reply into typed records. Nothing is caught here, so an
 * exception from the request or from reading the reply reaches the awaiting caller. The Api is
 * held by reference and must outlive the client.
 */
#include "gog_api.h"

#include "core/route_path.h"

namespace quorvane {

namespace {
// Common start of the paths that belong to one group; only the id passes through id(), the tail is
// added as given.
QString groupPath(const QString& groupId, const QString& tail) {
    return RoutePath("/groups").id(groupId).add(tail);
}
} // namespace

QCoro::Task<std::vector<GogView>> GogApi::mine() {
    co_return read::replyList<GogView>(co_await m_api.get(QStringLiteral("/gog")));
}

QCoro::Task<Gog> GogApi::detail(QString gogId) {
    const QString path = RoutePath("/gog").id(gogId);
    co_return read::reply<Gog>(co_await m_api.get(path));
}

QCoro::Task<GroupGog> GogApi::groupGog(QString groupId) {
    co_return read::reply<GroupGog>(co_await m_api.get(groupPath(groupId, QStringLiteral("/gog"))));
}

QCoro::Task<std::vector<GogCandidate>> GogApi::candidates(QString groupId) {
    co_return read::replyList<GogCandidate>(
        co_await m_api.get(groupPath(groupId, QStringLiteral("/gog/candidates"))));
}

// The target is the id of a GogCandidate, sent as the single key "target" of the body.
QCoro::Task<DecisionView> GogApi::join(QString groupId, QString targetId) {
    const GogJoinReq body{std::move(targetId)};
    co_return read::reply<DecisionView>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/gog/join")), body.toJson()));
}

// Posts without a body: the path already names the group that leaves.
QCoro::Task<DecisionView> GogApi::leave(QString groupId) {
    co_return read::reply<DecisionView>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/gog/leave"))));
}

QCoro::Task<SplitInfo> GogApi::splitInfo(QString groupId) {
    co_return read::reply<SplitInfo>(
        co_await m_api.get(groupPath(groupId, QStringLiteral("/split"))));
}

QCoro::Task<DecisionView> GogApi::proposeSplit(QString groupId, QString name) {
    const SplitVoteReq body{std::move(name)};
    co_return read::reply<DecisionView>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/split/vote")), body.toJson()));
}

} // namespace quorvane
