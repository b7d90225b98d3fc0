/*
 * Keeps moderators and bans per channel, keyed by the owner's user id, and lets signed-in users
 * edit their own lists over HTTP. The routes use the same maps as the public methods, so a change
 * made either way is seen by the other. The owner's id comes from the bearer token, never from the
 * path, so a request reaches only the caller's channel.
 */
#include "fake_channels.h"

#include <algorithm>

namespace quorvane::fake {

namespace {
// A whole number of the path, or nothing.
std::optional<qint64> wholeOf(const QString& segment) {
    bool ok = false;
    const qint64 n = segment.toLongLong(&ok);
    // Text such as "12x", an empty segment or a number too large for 64 bits gives nothing.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

FakeChannels::FakeChannels(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

bool FakeChannels::isModerator(qint64 owner, qint64 userId) const {
    // value() gives an empty list for an unknown owner without adding an entry.
    return m_moderators.value(owner).contains(userId);
}

bool FakeChannels::addModerator(qint64 owner, qint64 userId) {
    QList<qint64>& list = m_moderators[owner];
    if (userId == owner || list.contains(userId)) return false;
    list << userId;
    return true;
}

bool FakeChannels::removeModerator(qint64 owner, qint64 userId) {
    return m_moderators[owner].removeAll(userId) > 0;
}

// Keeps one ban per user and channel. A repeated ban keeps its id and can only become stricter:
// temporary then permanent ends permanent, and the reverse stays permanent. The reference points
// into a list, so use it before the bans change again.
const FakeChannels::Ban& FakeChannels::ban(qint64 owner, qint64 userId, bool permanent) {
    QList<Ban>& list = m_bans[owner];
    const auto same = std::find_if(list.begin(), list.end(),
                                   [userId](const Ban& b) { return b.userId == userId; });
    if (same != list.end()) {
        same->permanent = same->permanent || permanent;
        return *same;
    }
    // Ids count across all channels, not per owner.
    list.append(Ban{++m_banSeq, userId, permanent});
    return list.last();
}

bool FakeChannels::isBanned(qint64 owner, qint64 userId) const {
    const QList<Ban> list = m_bans.value(owner);
    return std::any_of(list.cbegin(), list.cend(),
                       [userId](const Ban& b) { return b.userId == userId; });
}

Json FakeChannels::moderatorsJson(qint64 owner) {
    Json list = Json::array();
    for (qint64 id : m_moderators.value(owner)) {
        const FakeUser* u = m_accounts.byId(id);
        // Names are looked up at each read; an id without an account is listed with an empty name.
        list.push_back(Json{{"userId", id}, {"username", u ? ss(u->username) : std::string()}});
    }
    return list;
}

Json FakeChannels::bansJson(qint64 owner) {
    Json list = Json::array();
    for (const Ban& b : m_bans.value(owner)) {
        const FakeUser* u = m_accounts.byId(b.userId);
        list.push_back(Json{{"id", b.id},
                            {"userId", b.userId},
                            {"username", u ? ss(u->username) : std::string()},
                            {"permanent", b.permanent}});
    }
    return list;
}

void FakeChannels::install(FakeServer& server) {
    // Wraps a handler so that it runs only with a signed-in user and gets 401 handled for it. The
    // handler is captured by copy because the route outlives this call.
    const auto owned = [this, &server](const QByteArray& method, const QString& pattern,
                                       std::function<Reply(Request&, FakeUser&)> handler) {
        server.route(method, pattern, [this, handler](Request& r) {
            FakeUser* me = m_accounts.userOf(r);
            if (!me) return FakeAccounts::unauthorized();
            return handler(r, *me);
        });
    };
    owned("GET", "/api/channel/moderators",
          [this](Request&, FakeUser& me) { return Reply::json(moderatorsJson(me.id)); });
    owned("POST", "/api/channel/moderators", [this](Request& r, FakeUser& me) {
        const Json body = r.json();
        const auto name = body.is_object() ? body.find("username") : body.end();
        // The end test must come first, as the iterator may not be read otherwise.
        if (name == body.end() || !name->is_string() || name->get<std::string>().empty())
            return Reply::error(400, QStringLiteral("Numele de utilizator lipsește."));
        FakeUser* u = m_accounts.byLogin(qs(name->get<std::string>()));
        // byLogin ignores case and accepts addresses; this narrows it to the exact user name, so
        // "ANA" does not find "ana".
        if (!u || u->username != qs(name->get<std::string>()))
            return Reply::error(404, QStringLiteral("Utilizatorul nu există."));
        if (u->id == me.id)
            return Reply::error(400, QStringLiteral("Ești deja creatorul canalului."));
        // The result is ignored, so adding an existing moderator also answers ok.
        addModerator(me.id, u->id);
        return Reply::json(Json{{"ok", true}});
    });
    owned("DELETE", "/api/channel/moderators/:userId", [this](Request& r, FakeUser& me) {
        const auto id = wholeOf(r.param("userId"));
        if (!id || !removeModerator(me.id, *id))
            return Reply::error(404, QStringLiteral("Moderatorul nu există."));
        return Reply::json(Json{{"ok", true}});
    });
    owned("GET", "/api/channel/bans",
          [this](Request&, FakeUser& me) { return Reply::json(bansJson(me.id)); });
    owned("DELETE", "/api/channel/bans/:id", [this](Request& r, FakeUser& me) {
        const auto id = wholeOf(r.param("id"));
        QList<Ban>& list = m_bans[me.id];
        // Matches the id of the ban, not of the user, and searches only the caller's list, so an
        // id from another channel gives 404.
        const qsizetype gone = id ? list.removeIf([&](const Ban& b) { return b.id == *id; }) : 0;
        if (!gone) return Reply::error(404, QStringLiteral("Ban-ul nu există."));
        return Reply::json(Json{{"ok", true}});
    });
}

} // namespace quorvane::fake
