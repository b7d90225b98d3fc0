#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>

namespace quorvane::fake {

// The inbox endpoints: each user's notices, "unread" counting those not read yet,
// and "read-all" that marks every one read.
class FakeNotifications final {
public:
    FakeNotifications(FakeServer& server, FakeAccounts& accounts);

    // Adds a notice for the user; "id" and "read" (false) are filled when missing.
    Json& add(const QString& uid, Json notice);
    // Adds `count` unread notices of type "group_invite".
    void addUnread(const QString& uid, int count);
    int unread(const QString& uid) const;

private:
    void install(FakeServer& server);

    FakeAccounts& m_accounts;
    QHash<QString, Json> m_items; // uid → list of notices
    qint64 m_nextId = 1;
};

} // namespace quorvane::fake
