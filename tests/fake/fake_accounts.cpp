/*
 * Keeps user accounts and their tokens in memory and serves the account endpoints over them. The
 * constructor installs the routes, whose handlers capture this object, so it must stay at its
 * address while the server can call them. Handlers that need a signed-in user go from bearer token
 * to user id to account; sign-in and registration issue those tokens. Confirmation and reset
 * tokens live in separate public maps, filled by some routes and used up by others, so a caller
 * can read a token there or through the log.
 */
#include "fake_accounts.h"

#include <QRandomGenerator>

namespace quorvane::fake {

namespace {
// Draws each byte from 0 to 255 and writes it as two hex digits, so randomHex(16) gives 32
// characters and randomHex(8) gives 16.
QString randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    for (auto& c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Reads a missing key, a value that is not a string and a body that is not an object alike as an
// empty string, so handlers need no type checks of their own.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}
} // namespace

// The password stays out of the JSON. Optional fields are left out when unset, which is not the
// same as empty: unset actions send no key, while an empty list sends [].
Json FakeUser::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["uid"] = uid.toStdString();
    j["username"] = username.toStdString();
    j["displayName"] = displayName.toStdString();
    j["email"] = email.toStdString();
    if (bio) j["bio"] = bio->toStdString();
    j["guest"] = guest;
    j["mustChangePassword"] = mustChangePassword;
    if (emailVerified) j["emailVerified"] = *emailVerified;
    Json roleList = Json::array();
    for (const auto& r : roles)
        roleList.push_back(r.toStdString());
    j["roles"] = roleList;
    if (actions) {
        Json list = Json::array();
        for (const auto& a : *actions)
            list.push_back(a.toStdString());
        j["actions"] = list;
    }
    j["emailVerificationRequired"] = emailVerificationRequired;
    return j;
}

FakeAccounts::FakeAccounts(FakeServer& server) {
    install(server);
}

// Takes the next id and derives the uid from it, so the first user gets id 1 and "u1". Duplicates
// are not looked for here; the lookups return the first match in the order of adding.
FakeUser& FakeAccounts::addUser(const QString& username, const QString& email,
                                const QString& password) {
    FakeUser u;
    u.id = m_nextId++;
    u.uid = QStringLiteral("u%1").arg(u.id);
    u.username = username;
    u.displayName = username;
    u.email = email;
    u.password = password;
    // Given a value so that toJson sends the key; registration sets it to false afterwards.
    u.emailVerified = true;
    m_users.push_back(u);
    return m_users.back();
}

FakeUser* FakeAccounts::byEmail(const QString& email) {
    for (auto& u : m_users)
        if (u.email.compare(email, Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

// An "@" in the trimmed text decides the kind of lookup: " Ana " is sought as the user name "Ana",
// "ana@x" as an address, both ignoring case.
FakeUser* FakeAccounts::byLogin(const QString& identifier) {
    const QString id = identifier.trimmed();
    if (id.contains('@')) return byEmail(id);
    for (auto& u : m_users)
        if (u.username.compare(id, Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

FakeUser* FakeAccounts::byId(qint64 id) {
    for (auto& u : m_users)
        if (u.id == id) return &u;
    return nullptr;
}

FakeUser* FakeAccounts::byUid(const QString& uid) {
    for (auto& u : m_users)
        if (u.uid == uid) return &u;
    return nullptr;
}

QList<FakeUser*> FakeAccounts::all() {
    QList<FakeUser*> out;
    for (auto& u : m_users)
        out << &u;
    return out;
}

// Earlier tokens of the same user are kept, so several sign-ins stay valid side by side.
QString FakeAccounts::issueToken(qint64 userId) {
    const QString token = randomHex(16);
    m_tokens.insert(token, userId);
    return token;
}

// Null both for an unknown token and for one whose id matches no account.
FakeUser* FakeAccounts::userOfToken(const QString& token) {
    auto it = m_tokens.constFind(token);
    return it == m_tokens.cend() ? nullptr : byId(*it);
}

FakeUser* FakeAccounts::userOf(const Request& request) {
    const auto token = request.bearer();
    return token ? userOfToken(*token) : nullptr;
}

Reply FakeAccounts::unauthorized() {
    return Reply::error(401, QStringLiteral("Trebuie să fii autentificat."),
                        QStringLiteral("unauthorized"));
}

void FakeAccounts::install(FakeServer& server) {
    server.route("GET", "/api/config", [](Request&) {
        return Reply::json({{"name", "Quorvane"}, {"version", 1}});
    });

    server.route("POST", "/api/auth/login", [this](Request& r) {
        const Json body = r.json();
        // The "email" field may also hold a user name. An unknown user and a wrong password get
        // the same reply.
        FakeUser* u = byLogin(textOf(body, "email"));
        if (!u || u->password != textOf(body, "password"))
            return Reply::error(401, QStringLiteral("E-mail sau parolă greșită."),
                                QStringLiteral("bad_credentials"));
        return Reply::json({{"token", issueToken(u->id).toStdString()}, {"user", u->toJson()}});
    });

    server.route("POST", "/api/auth/register", [this](Request& r) {
        const Json body = r.json();
        const QString email = textOf(body, "email");
        const QString username = textOf(body, "username");
        // Absent keys read as empty and fail here too. A password of 5 characters is refused, one
        // of 6 passes.
        if (email.isEmpty() || username.isEmpty() || textOf(body, "password").size() < 6)
            return Reply::error(
                400, QStringLiteral(
                         "Completează numele, e-mailul și o parolă de cel puțin 6 caractere."));
        if (byEmail(email))
            return Reply::error(409, QStringLiteral("Există deja un cont cu acest e-mail."));
        FakeUser& u = addUser(username, email, textOf(body, "password"));
        // addUser marks the address as verified, so both flags must be changed before toJson
        // builds the reply. The new user is signed in at once, with the confirmation still
        // pending.
        u.emailVerificationRequired = true;
        u.emailVerified = false;
        const QString confirm = randomHex(8);
        confirmTokens.insert(confirm, u.id);
        // The log callback is optional, and calling an empty std::function throws. Both values go
        // to one arg() call, so a "%2" inside the address is not replaced.
        if (log)
            log(QStringLiteral("confirmare e-mail pentru %1: GET /api/auth/confirm?token=%2")
                    .arg(email, confirm));
        return Reply::json({{"token", issueToken(u.id).toStdString()}, {"user", u.toJson()}});
    });

    server.route("GET", "/api/auth/confirm", [this](Request& r) {
        // take() removes the token, so it works once. A missing or unknown token gives 0, which
        // matches no account because ids start at 1.
        const qint64 id = confirmTokens.take(r.queryValue("token").value_or(QString()));
        FakeUser* u = byId(id);
        if (!u) return Reply::error(400, QStringLiteral("Link de confirmare invalid."));
        u->emailVerificationRequired = false;
        u->emailVerified = true;
        return Reply::json({{"ok", true}});
    });

    server.route("POST", "/api/auth/forgot", [this](Request& r) {
        const QString email = textOf(r.json(), "email");
        // The reply is the same whether or not the address has an account; only the map and the
        // log show the difference.
        if (FakeUser* u = byEmail(email)) {
            const QString token = randomHex(8);
            resetTokens.insert(token, u->id);
            if (log) log(QStringLiteral("resetare parolă pentru %1: cod %2").arg(email, token));
        }
        return Reply::json({{"ok", true}});
    });

    server.route("POST", "/api/auth/reset", [this](Request& r) {
        const Json body = r.json();
        // value() only looks the token up; it is removed below, once the user is found. An unknown
        // token gives id 0 and so no user.
        FakeUser* u = byId(resetTokens.value(textOf(body, "token")));
        if (!u) return Reply::error(400, QStringLiteral("Codul de resetare nu este valid."));
        resetTokens.remove(textOf(body, "token"));
        u->password = textOf(body, "password");
        return Reply::json({{"ok", true}});
    });

    server.route("GET", "/api/me", [this](Request& r) {
        FakeUser* u = userOf(r);
        if (!u) return unauthorized();
        return Reply::json({{"user", u->toJson()}});
    });

    server.route("PUT", "/api/me", [this](Request& r) {
        FakeUser* u = userOf(r);
        if (!u) return unauthorized();
        const Json body = r.json();
        // Both fields are overwritten: a key left out of the body clears its field, and bio then
        // goes out as an empty string. Unlike GET, the reply is the user itself, not wrapped in
        // "user".
        u->displayName = textOf(body, "displayName");
        u->bio = textOf(body, "bio");
        return Reply::json(u->toJson());
    });

    server.route("POST", "/api/me/logout", [this](Request& r) {
        // Only the token of this request ends. The answer is the same when there was none.
        if (const auto token = r.bearer()) m_tokens.remove(*token);
        return Reply::json({{"ok", true}});
    });

    server.route("POST", "/api/me/email", [this](Request& r) {
        FakeUser* u = userOf(r);
        if (!u) return unauthorized();
        const QString email = textOf(r.json(), "email");
        if (!email.contains('@'))
            return Reply::error(400, QStringLiteral("Adresa de e-mail nu este validă."));
        // The new address replaces the old one at once; only its verified state waits for the
        // confirmation.
        u->email = email;
        u->emailVerificationRequired = true;
        u->emailVerified = false;
        const QString confirm = randomHex(8);
        confirmTokens.insert(confirm, u->id);
        if (log)
            log(QStringLiteral("confirmare e-mail pentru %1: GET /api/auth/confirm?token=%2")
                    .arg(email, confirm));
        return Reply::json({{"user", u->toJson()}, {"sent", true}});
    });

    server.route("POST", "/api/me/email/confirm", [this](Request& r) {
        FakeUser* u = userOf(r);
        if (!u) return unauthorized();
        // Adds a further token and leaves the flags and earlier tokens alone.
        const QString confirm = randomHex(8);
        confirmTokens.insert(confirm, u->id);
        if (log)
            log(QStringLiteral("confirmare e-mail pentru %1: GET /api/auth/confirm?token=%2")
                    .arg(u->email, confirm));
        return Reply::json({{"sent", true}});
    });

    server.route("POST", "/api/me/password", [this](Request& r) {
        FakeUser* u = userOf(r);
        if (!u) return unauthorized();
        const Json body = r.json();
        // Checked before the length, so a wrong old password is the error reported when both are
        // wrong.
        if (textOf(body, "oldPassword") != u->password)
            return Reply::error(400, QStringLiteral("Parola actuală nu este corectă."));
        if (textOf(body, "newPassword").size() < 6)
            return Reply::error(
                400, QStringLiteral("Parola nouă trebuie să aibă cel puțin 6 caractere."));
        u->password = textOf(body, "newPassword");
        u->mustChangePassword = false;
        return Reply::json({{"user", u->toJson()}});
    });

    server.route("GET", "/api/net/ping", [](Request&) { return Reply::json({{"pong", true}}); });
    server.route("POST", "/api/net/upload", [](Request& r) {
        // Only the size of the body is reported; the content is not kept.
        return Reply::json({{"bytes", r.body.size()}});
    });
}

} // namespace quorvane::fake
