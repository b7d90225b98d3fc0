/*
 * Keeps a JSON array of notices for each uid and serves it to the signed-in user. Tests fill it
 * through add(), which completes each notice, and the routes read or mark the same arrays.
 */
#include "fake_notifications.h"

namespace quorvane::fake {

FakeNotifications::FakeNotifications(FakeServer& server, FakeAccounts& accounts)
    : m_accounts(accounts) {
    install(server);
}

Json& FakeNotifications::add(const QString& uid, Json notice) {
    if (!notice.is_object()) notice = Json::object();
    if (!notice.contains("id")) notice["id"] = m_nextId++;
    if (!notice.contains("read")) notice["read"] = false;
    // A new uid gets a null value here, which becomes an array before the push. The returned
    // reference points into that array, so use it before the next add, which may move the
    // elements.
    Json& list = m_items[uid];
    if (!list.is_array()) list = Json::array();
    list.push_back(std::move(notice));
    return list.back();
}

void FakeNotifications::addUnread(const QString& uid, int count) {
    for (int i = 0; i < count; ++i)
        add(uid, {{"type", "group_invite"},
                  {"title", "Invitație nouă"},
                  {"body", "Ai primit o invitație într-un grup."}});
}

int FakeNotifications::unread(const QString& uid) const {
    int n = 0;
    for (const Json& item : m_items.value(uid, Json::array()))
        if (!item.value("read", false)) ++n;
    return n;
}

void FakeNotifications::install(FakeServer& server) {
    server.route("GET", "/api/notifications", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const Json items = m_items.value(u->uid, Json::array());
        return Reply::json({{"unread", unread(u->uid)}, {"items", items}});
    });
    server.route("POST", "/api/notifications/read-all", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        // The check keeps operator[] from creating an entry for a user who never had a notice.
        if (m_items.contains(u->uid))
            for (Json& item : m_items[u->uid])
                item["read"] = true;
        return Reply::json({{"ok", true}});
    });
}

} // namespace quorvane::fake
