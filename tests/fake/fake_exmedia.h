#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QString>
#include <vector>

namespace quorvane::fake {

// GET "/exmedia/mine": the stream lists given to the user's groups. A list's
// tree is left out when the client says it already has that version.
class FakeExmedia final {
public:
    FakeExmedia(FakeServer& server, FakeAccounts& accounts);

    struct List {
        QString groupId;
        QString groupName;
        QString mode = "view";
        bool canEdit = false;
        QString sourceVersion;
        Json source = Json::object();
        Json extra; // null: not sent
    };

    QHash<QString, std::vector<List>> listsOf; // uid → lists given to the user's groups

private:
    void install(FakeServer& server);

    FakeAccounts& m_accounts;
};

} // namespace quorvane::fake
