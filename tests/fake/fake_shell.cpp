/*
 * Registers three GET routes on the server that answer from the public JSON lists as they stand at
 * each request, so a test may fill or change them after construction. The handlers hold this
 * object, so it must live as long as the server can take requests.
 */
#include "fake_shell.h"

namespace quorvane::fake {

FakeShell::FakeShell(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

void FakeShell::install(FakeServer& server) {
    server.route("GET", "/api/lives", [this](Request&) { return Reply::json(lives); });
    server.route("GET", "/api/lives/groups", [this](Request& r) {
        if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
        return Reply::json(groupLives);
    });
    server.route("GET", "/api/search", [this](Request& r) {
        const QString q = r.queryValue(QStringLiteral("q")).value_or(QString()).trimmed();
        const auto matches = [&q](const Json& item, std::initializer_list<const char*> keys) {
            // Needed because QString::contains is true for an empty argument: without it a missing
            // or blank "q" would match any item with a text under one of the keys.
            if (q.isEmpty()) return false;
            for (const char* key : keys) {
                const auto it = item.find(key);
                if (it != item.end() && it->is_string() &&
                    QString::fromStdString(it->get<std::string>()).contains(q, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        };
        Json foundLives = Json::array();
        for (const Json* list : {&lives, &groupLives})
            for (const Json& live : *list)
                if (matches(live, {"title", "category"})) foundLives.push_back(live);
        Json foundCreators = Json::array();
        for (const Json& c : creators)
            if (matches(c, {"displayName", "username"})) foundCreators.push_back(c);
        return Reply::json({{"lives", foundLives}, {"creators", foundCreators}});
    });
}

} // namespace quorvane::fake
