/*
 * Runs the account requests through one Api and keeps the resulting token and user. The token is
 * held twice: in the Api for the running session and in AppConfig, where bootstrap() looks for it.
 * Start-up, sign-in and sign-out each take a new epoch, while refreshes and profile changes only
 * note the current one. After a wait, a step that would write the user first checks that the
 * session still exists and that its epoch is still current.
 */
#include "session.h"

#include "app_config.h"

#include <QPointer>

namespace quorvane {

namespace {
// The result refers into the reply, so the reply must outlive it. The throw is swallowed in
// bootstrap() and refreshMe(); elsewhere it reaches the caller.
const Json& userMapOf(const Json& reply) {
    if (!reply.is_object()) throw JsonTypeError(QStringLiteral("Răspuns neașteptat de la server."));
    auto it = reply.find("user");
    if (it == reply.end() || !it->is_object())
        throw JsonTypeError(QStringLiteral("Răspuns neașteptat: lipsește utilizatorul."));
    return *it;
}
} // namespace

Session::Session(AppConfig& config, Timers& timers, QObject* parent)
    : QObject(parent), m_config(config), m_api(std::make_unique<Api>(config, timers)) {}

Session::~Session() = default;

// Parsing comes first: if it throws, the old user stays and changed() is not emitted.
void Session::takeUserFrom(const Json& reply) {
    m_user = User::fromJson(userMapOf(reply));
    emit changed();
}

// Callers check the epoch just before this call, and the client token and user are set before the
// first wait, so that check still covers them.
QCoro::Task<bool> Session::applySignIn(Json reply, quint64 epoch) {
    if (!reply.is_object()) throw JsonTypeError(QStringLiteral("Răspuns neașteptat de la server."));
    m_api->setToken(read::textOpt(reply, "token"));
    User user = User::fromJson(userMapOf(reply));
    m_user = user;
    QPointer<Session> self(this);
    // An unconfirmed user keeps the token in the client only. The configured one is emptied, so
    // the next bootstrap() finds none and returns false.
    if (user.emailVerificationRequired)
        co_await m_config.setToken(std::nullopt);
    else
        co_await m_config.setToken(m_api->token());
    // A sign-out may have begun while the token was being stored; its own changed() then reports
    // the state.
    if (!self || epoch != m_epoch) co_return false;
    emit changed();
    co_return true;
}

// True only when the stored token yields a user who needs no email confirmation. That user is then
// set and changed() has been emitted.
QCoro::Task<bool> Session::bootstrap() {
    QPointer<Session> self(this);
    const quint64 epoch = beginEpoch();
    // The pointer is tested first because m_epoch is read through this, which may be gone after a
    // wait.
    auto overtaken = [&] { return !self || epoch != m_epoch; };
    try {
        const Json config = co_await m_api->get(QStringLiteral("/config"));
        (void)config;
    } catch (const std::exception&) {
        // Only a reachability probe; its failures are ignored.
    }
    if (overtaken()) co_return false;
    const auto stored = m_config.token();
    if (!stored) co_return false;
    m_api->setToken(stored);
    bool pendingConfirm = false;
    try {
        const Json me = co_await m_api->get(QStringLiteral("/me"));
        if (overtaken()) co_return false;
        User user = User::fromJson(userMapOf(me));
        if (user.emailVerificationRequired) {
            pendingConfirm = true;
        } else {
            m_user = std::move(user);
            emit changed();
            co_return true;
        }
    } catch (const std::exception&) {
    }
    // A failed "/me" also lands here. If bootstrap took epoch 1 and a login made it 2 meanwhile, 1
    // != 2 ends the step before it can clear the new token.
    if (overtaken()) co_return false;
    if (pendingConfirm) {
        co_await logout();
        co_return false;
    }
    m_api->setToken(std::nullopt);
    co_await m_config.setToken(std::nullopt);
    co_return false;
}

// When two logins overlap, say epochs 2 and 3, the reply to 2 is dropped without a throw. A normal
// return therefore does not prove that this call signed anyone in.
QCoro::Task<> Session::login(QString email, QString password) {
    Json body = Json::object();
    body["email"] = ss(email);
    body["password"] = ss(password);
    QPointer<Session> self(this);
    const quint64 epoch = beginEpoch();
    Json reply = co_await m_api->post(QStringLiteral("/auth/login"), body);
    if (!self || epoch != m_epoch) co_return;
    co_await applySignIn(std::move(reply), epoch);
}

QCoro::Task<> Session::registerAccount(QString username, QString email, QString password,
                                       QString inviteCode) {
    Json body = Json::object();
    body["username"] = ss(username);
    body["email"] = ss(email);
    body["password"] = ss(password);
    // Without a code the key is left out, not sent empty.
    if (!inviteCode.isEmpty()) body["inviteCode"] = ss(inviteCode);
    QPointer<Session> self(this);
    const quint64 epoch = beginEpoch();
    Json reply = co_await m_api->post(QStringLiteral("/auth/register"), body);
    if (!self || epoch != m_epoch) co_return;
    co_await applySignIn(std::move(reply), epoch);
}

QCoro::Task<Json> Session::forgot(QString email) {
    Json body = Json::object();
    body["email"] = ss(email);
    co_return co_await m_api->post(QStringLiteral("/auth/forgot"), body);
}

QCoro::Task<Json> Session::reset(QString token, QString password) {
    Json body = Json::object();
    body["token"] = ss(token);
    body["password"] = ss(password);
    co_return co_await m_api->post(QStringLiteral("/auth/reset"), body);
}

QCoro::Task<> Session::logout() {
    QPointer<Session> self(this);
    // Taken before the request, so replies still under way for the old session no longer match and
    // are dropped.
    const quint64 epoch = beginEpoch();
    try {
        co_await m_api->post(QStringLiteral("/me/logout"));
    } catch (const std::exception&) {
        // Signing out always succeeds locally.
    }
    // A sign-in made while the server was asked keeps its session.
    if (!self || epoch != m_epoch) co_return;
    // Token and user go before the wait, so user() is already empty while the configured token is
    // being cleared.
    m_api->setToken(std::nullopt);
    m_user.reset();
    co_await m_config.setToken(std::nullopt);
    if (self && epoch == m_epoch) emit changed();
}

QCoro::Task<> Session::refreshMe() {
    if (!m_api->token()) co_return;
    QPointer<Session> self(this);
    // Only noted, not advanced: a refresh must not cancel a login under way, but a login does
    // cancel the refresh. A failure keeps the last known user.
    const quint64 epoch = m_epoch;
    try {
        const Json me = co_await m_api->get(QStringLiteral("/me"));
        if (!self || epoch != m_epoch) co_return;
        User user = User::fromJson(userMapOf(me));
        m_user = std::move(user);
        emit changed();
    } catch (const std::exception&) {
    }
}

QCoro::Task<bool> Session::changeEmail(QString email) {
    Json body = Json::object();
    body["email"] = ss(email);
    QPointer<Session> self(this);
    const quint64 epoch = m_epoch;
    const Json reply = co_await m_api->post(QStringLiteral("/me/email"), body);
    if (!self || epoch != m_epoch) co_return false;
    takeUserFrom(reply);
    // Tells whether the mail went out; a missing or non-boolean "sent" counts as false.
    auto it = reply.find("sent");
    co_return it != reply.end() && it->is_boolean() && it->get<bool>();
}

QCoro::Task<Json> Session::resendEmailConfirm() {
    co_return co_await m_api->post(QStringLiteral("/me/email/confirm"));
}

// Leaves m_user alone and emits nothing, so asking does not disturb the screens. A failed request
// throws, and the caller decides what that means.
QCoro::Task<bool> Session::emailConfirmedNow() {
    const Json me = co_await m_api->get(QStringLiteral("/me"));
    co_return !read::flag(userMapOf(me), "emailVerificationRequired");
}

QCoro::Task<> Session::updateProfile(QString displayName, QString bio) {
    Json body = Json::object();
    body["displayName"] = ss(displayName);
    body["bio"] = ss(bio);
    QPointer<Session> self(this);
    const quint64 epoch = m_epoch;
    const Json reply = co_await m_api->put(QStringLiteral("/me"), body);
    if (!self || epoch != m_epoch) co_return;
    // This reply is the user itself, not an object under "user", so takeUserFrom() would reject
    // it.
    if (!reply.is_object()) throw JsonTypeError(QStringLiteral("Răspuns neașteptat de la server."));
    m_user = User::fromJson(reply);
    emit changed();
}

QCoro::Task<> Session::changePassword(QString oldPassword, QString newPassword) {
    Json body = Json::object();
    body["oldPassword"] = ss(oldPassword);
    body["newPassword"] = ss(newPassword);
    QPointer<Session> self(this);
    const quint64 epoch = m_epoch;
    const Json reply = co_await m_api->post(QStringLiteral("/me/password"), body);
    if (!self || epoch != m_epoch) co_return;
    // The user in the reply replaces the kept one, which also brings mustChangePassword up to
    // date.
    takeUserFrom(reply);
}

} // namespace quorvane
