/*
 * Keeps each live as one JSON object in a deque and answers the HTTP routes straight from it. The
 * handlers capture this object, so it has to outlive the server's use of them. Each handler turns
 * away a request without a known user before it looks at anything else. addLive and find hand out
 * the stored objects themselves, so a change made through them shows in the next answer.
 */
#include "fake_lives.h"

#include <QDateTime>

namespace quorvane::fake {

namespace {

std::string s8(const QString& text) {
    return text.toStdString();
}

} // namespace

FakeLives::FakeLives(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

Json FakeLives::creatorOf(const FakeUser& user) const {
    return {
        {"id", user.id}, {"username", s8(user.username)}, {"displayName", s8(user.displayName)}};
}

Json& FakeLives::addLive(const QString& groupId, const QString& title, const FakeUser& creator,
                         int viewers, const QString& startedAt) {
    Json live = {{"id", s8(QStringLiteral("live-%1").arg(++m_seq))},
                 {"title", s8(title)},
                 {"category", "Grup"},
                 {"status", "LIVE"},
                 {"creator", creatorOf(creator)},
                 {"viewers", viewers},
                 {"speakers", 0},
                 {"maxVideoGuests", 0}};
    // An empty group or start time leaves its key out, so readers need a default for a missing
    // key, as the group route has.
    if (!groupId.isEmpty()) live["groupId"] = s8(groupId);
    if (!startedAt.isEmpty()) live["startedAt"] = s8(startedAt);
    // push_back on a deque keeps references to its other elements valid, so a caller may hold one
    // live while adding more; erasing from lives can end that.
    lives.push_back(live);
    return lives.back();
}

Json* FakeLives::find(const QString& id) {
    for (Json& live : lives)
        if (live.value("id", std::string()) == s8(id)) return &live;
    return nullptr;
}

void FakeLives::end(Json& live) {
    // The live stays in the deque: the group route drops it by its status, while the route by id
    // still returns it.
    live["status"] = "ENDED";
    live["endedAt"] = s8(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

void FakeLives::install(FakeServer& server) {
    server.route("GET", "/api/lives/group/:gid", [this](Request& r) {
        if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
        Json list = Json::array();
        for (const Json& live : lives)
            if (live.value("groupId", std::string()) == s8(r.param("gid")) &&
                live.value("status", std::string()) == "LIVE")
                list.push_back(live);
        return Reply::json(list);
    });
    // Routes match in the order registered: the shell's "/lives/groups" comes first.
    server.route("GET", "/api/lives/:id", [this](Request& r) {
        if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
        if (const Json* live = find(r.param("id"))) return Reply::json(*live);
        return Reply::error(404, QStringLiteral("Live-ul nu există."));
    });
    server.route("POST", "/api/lives", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const Json body = r.json();
        const std::string title =
            body.is_object() && body.contains("title") && body["title"].is_string()
                ? body["title"].get<std::string>()
                : std::string();
        // The trimmed text serves this check alone: a title of spaces gets 400, while " Parc " is
        // stored with its spaces.
        if (QString::fromStdString(title).trimmed().isEmpty())
            return Reply::error(400, QStringLiteral("Scrie numele live-ului."));
        const QString groupId =
            body.is_object() && body.contains("groupId") && body["groupId"].is_string()
                ? QString::fromStdString(body["groupId"].get<std::string>())
                : QString();
        Json& live = addLive(groupId, QString::fromStdString(title), *u, 0,
                             QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        if (body.is_object() && body.contains("maxVideoGuests"))
            live["maxVideoGuests"] = body["maxVideoGuests"];
        return Reply::json(live);
    });
}

} // namespace quorvane::fake
