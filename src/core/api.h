#pragma once

#include "failure.h"
#include "json.h"
#include "timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace quorvane {

class AppConfig;

// An error reply of the server; its text form is the message alone.
class ApiError final : public Failure {
public:
    explicit ApiError(QString message) : Failure(std::move(message)) {}
    const QString& message() const { return text(); }
};

class TimeoutError final : public Failure {
public:
    using Failure::Failure;
};

// Refused connection, no network, TLS failure …
class TransportError final : public Failure {
public:
    using Failure::Failure;
};

// A redirect the client does not follow: to another server, or in a loop.
class RedirectError final : public Failure {
public:
    using Failure::Failure;
};

// A reply larger than the client accepts into memory.
class ReplyTooLargeError final : public Failure {
public:
    using Failure::Failure;
};

// A path segment that would change which endpoint is called ("." or "..").
class InvalidPathError final : public Failure {
public:
    using Failure::Failure;
};

// The rules every exchange with a server keeps, the main server's and the
// storage nodes' alike: the token and the body go to the request's own origin
// only, a reply read into memory stops at its cap as soon as its size shows,
// and a failed exchange fails whatever status came first.
class ReplyCheck final {
public:
    // Who answers, as the error texts name it.
    enum class Server { main, storage };

    // Set on a request before it is sent: redirects stay on its origin.
    static void sameOrigin(QNetworkRequest& request);

    // Watches `reply` while the check lives; a negative maxBytes watches no size.
    ReplyCheck(QNetworkReply* reply, qint64 maxBytes, Server server = Server::main);
    ~ReplyCheck();
    ReplyCheck(const ReplyCheck&) = delete;
    ReplyCheck& operator=(const ReplyCheck&) = delete;

    bool tooLarge() const { return m_tooLarge; }
    // The status of the finished reply; throws ReplyTooLargeError, RedirectError
    // or TransportError when the exchange failed.
    int finished() const;

    // The Romanian text of a failed exchange (a QNetworkReply::NetworkError
    // code); the system's own text only for the uncommon causes.
    static QString transportText(int networkError, const QString& systemText,
                                 Server server = Server::main);

private:
    void checkSize();

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    Server m_server;
    bool m_tooLarge = false;
    QMetaObject::Connection m_onHead, m_onData;
};

// Process-wide counter raised by every "loc_nevalidat" error reply.
class LocRequired final : public QObject {
    Q_OBJECT
public:
    int value() const { return m_value; }
    void raise() { emit changed(++m_value); }
signals:
    void changed(int value);

private:
    int m_value = 0;
};

using Query = std::vector<std::pair<QString, QString>>;

// Client of the server's JSON interface under "/api".
class Api final : public QObject {
    Q_OBJECT
public:
    explicit Api(AppConfig& config, Timers& timers = Timers::system(), QObject* parent = nullptr);
    ~Api() override;

    std::optional<QString> token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }
    AppConfig& config() const { return m_config; }
    Timers& timers() const { return m_timers; }

    QCoro::Task<Json> get(QString path, std::optional<Query> query = std::nullopt);
    QCoro::Task<Json> post(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> put(QString path, Json body);
    QCoro::Task<Json> del(QString path);

    QCoro::Task<int> pingMs();
    QCoro::Task<double> uploadMbps();

    static LocRequired& locRequired();

    // A text put into a query as forms send it: a blank travels as "+" (a
    // plus sign as "%2B"). Paths from data are built with RoutePath; a path
    // that still holds a dot-only segment is refused before sending, since
    // the network stack would resolve it.
    static QString formPart(const QString& text);

    static constexpr int kTimeoutMs = 15000;
    static constexpr int kUploadTimeoutMs = 30000;
    // Largest JSON reply read into memory, and the most values it may hold:
    // bytes bound long texts, values bound what the parsed tree costs (a
    // value takes 16 bytes and more once parsed, against 2 bytes as "0,").
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    static constexpr qint64 kMaxReplyValues = 500'000;

    // The Romanian text of a failed exchange (a QNetworkReply::NetworkError
    // code); the system's own text only for the uncommon causes.
    static QString transportText(int networkError, const QString& systemText) {
        return ReplyCheck::transportText(networkError, systemText);
    }

    // Decodes a finished reply's status and body, as every verb does; a body
    // beyond kMaxReplyValues is a ReplyTooLargeError.
    static Json decode(int status, const QByteArray& body);

private:
    QUrl urlFor(const QString& path, const std::optional<Query>& query) const;
    QNetworkRequest request(const QUrl& url, const QByteArray& contentType) const;
    QCoro::Task<Json> send(QByteArray verb, QUrl url, std::optional<QByteArray> body,
                           QByteArray contentType, int timeoutMs);

    AppConfig& m_config;
    Timers& m_timers;
    std::optional<QString> m_token;
    QNetworkAccessManager* m_net;
};

} // namespace quorvane
