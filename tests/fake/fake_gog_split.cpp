/*
 * Shows whether a group may split and opens the decision that puts a split to the vote. Both
 * routes, open to the group's members, read the same split state, so the vote is refused whenever
 * that state does not say allowed.
 */
#include "fake_gog.h"

namespace quorvane::fake {

void FakeGog::installSplit(FakeServer& server) {
    memberRoute(server, "GET", "/api/groups/:gid/split", &FakeGog::splitInfo);
    memberRoute(server, "POST", "/api/groups/:gid/split/vote", &FakeGog::splitVote);
}

Reply FakeGog::splitInfo(Request& r, FakeUser&) {
    return Reply::json(splitFor(r.param("gid")));
}

Reply FakeGog::splitVote(Request& r, FakeUser& u) {
    const Json body = r.json();
    const QString name =
        QString::fromStdString(body.is_object() ? body.value("name", std::string()) : std::string())
            .trimmed();
    if (name.isEmpty()) return Reply::error(400, QStringLiteral("Scrie numele grupului nou."));
    const Json info = splitFor(r.param("gid"));
    if (!info.value("allowed", false))
        return Reply::error(409, QString::fromStdString(info.value(
                                     "reason", std::string("Împărțirea nu este permisă acum."))));
    Json& d = openVote(r.param("gid"), "split", QStringLiteral("Grup nou: %1").arg(name), u.uid);
    // The details go into the decision FakeGroups keeps, so later reads carry them too; minLeave
    // falls back to 0.
    d["details"] = {{"name", name.toStdString()}, {"minLeave", info.value("minPeople", 0)}};
    return Reply::json(d);
}

} // namespace quorvane::fake
