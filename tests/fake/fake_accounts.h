#pragma once

#include "fake_server.h"

#include <QStringList>
#include <deque>
#include <optional>

namespace quorvane::fake {

struct FakeUser {
    qint64 id = 0;
    QString uid;
    QString username;
    QString displayName;
    QString email;
    QString password;
    std::optional<QString> bio;
    bool guest = false;
    bool mustChangePassword = false;
    bool emailVerificationRequired = false;
    std::optional<bool> emailVerified;
    QStringList roles;
    std::optional<QStringList> actions; // none: may do everything

    Json toJson() const;
};

// Accounts, sign-in tokens and the account endpoints.
class FakeAccounts final {
public:
    explicit FakeAccounts(FakeServer& server);

    FakeUser& addUser(const QString& username, const QString& email, const QString& password);
    FakeUser* byEmail(const QString& email);
    // The sign-in field's value: an e-mail address, or else a user name.
    FakeUser* byLogin(const QString& identifier);
    FakeUser* byId(qint64 id);
    FakeUser* byUid(const QString& uid);
    QList<FakeUser*> all();
    QString issueToken(qint64 userId);
    bool tokenValid(const QString& token) const { return m_tokens.contains(token); }
    // The user the request's bearer token belongs to.
    FakeUser* userOf(const Request& request);
    FakeUser* userOfToken(const QString& token);
    static Reply unauthorized();

    // Reset and confirmation tokens the server "mailed" (the dev server prints them).
    QHash<QString, qint64> resetTokens;
    QHash<QString, qint64> confirmTokens;
    std::function<void(const QString& line)> log;

private:
    void install(FakeServer& server);

    std::deque<FakeUser> m_users; // deque: references stay valid as users are added
    QHash<QString, qint64> m_tokens;
    qint64 m_nextId = 1;
};

} // namespace quorvane::fake
