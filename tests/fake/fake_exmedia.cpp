/*
 * Answers GET "/api/exmedia/mine" for the signed-in user with the entries stored in listsOf under
 * that uid; a uid without entries gets an empty "lists" array.
 */
#include "fake_exmedia.h"

namespace quorvane::fake {

FakeExmedia::FakeExmedia(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

void FakeExmedia::install(FakeServer& server) {
    server.route("GET", "/api/exmedia/mine", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const std::optional<QString> have = r.queryValue("have");
        Json lists = Json::array();
        for (const List& l : listsOf.value(u->uid)) {
            Json j = {{"groupId", l.groupId.toStdString()},
                      {"groupName", l.groupName.toStdString()},
                      {"mode", l.mode.toStdString()},
                      {"canEdit", l.canEdit}};
            // With have=v2, a list at v2 goes out without "source" and one at v3 with it; without
            // the parameter each list carries its tree.
            if (!have || *have != l.sourceVersion) j["source"] = l.source;
            j["sourceVersion"] = l.sourceVersion.toStdString();
            if (!l.extra.is_null()) j["extra"] = l.extra;
            lists.push_back(j);
        }
        return Reply::json({{"lists", lists}});
    });
}

} // namespace quorvane::fake
