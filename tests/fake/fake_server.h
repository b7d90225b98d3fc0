#pragma once

// A fake platform server on one loopback port: HTTP under "/api" and the
// WebSocket "/ws". It records every request raw, answers from routes that the
// fake areas register, and lets a test force any route's status, body and delay.

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace quorvane::fake {

struct Request {
    QByteArray method;
    QByteArray target;                    // raw path with its raw query
    QByteArray path;                      // raw path
    QByteArray query;                     // raw query, without "?"
    QMap<QByteArray, QByteArray> headers; // lower-case names
    bool hasBody = false;
    QByteArray body;
    QHash<QString, QString> params; // ":name" segments of the matched route, decoded

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    Json json() const; // the body as JSON; null when absent or not JSON
    std::optional<QString> queryValue(const QString& key) const;
    QString param(const QString& name) const { return params.value(name); }
    std::optional<QString> bearer() const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0; // < 0: never answer
    QList<QPair<QByteArray, QByteArray>> headers;
    // Faults of the connection itself.
    bool resetConnection = false; // dropped without an answer
    int cutAfter = -1;            // >= 0: the whole length announced, this many bytes sent
    bool endless = false;         // no length announced; the body is sent again and again

    static Reply json(const Json& value, int status = 200);
    static Reply error(int status, const QString& message, const QString& code = {});
    static Reply empty(int status = 204);
    static Reply raw(int status, QByteArray body, QByteArray contentType = "text/plain");
    // A redirect (301, 302, 307 …) to location, absolute or relative.
    static Reply redirect(int status, const QString& location);
    static Reply reset();
    static Reply silent(); // never answered
};

using Handler = std::function<Reply(Request&)>;

class FakeServer final : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString url() const; // "http://127.0.0.1:<port>"

    // Pattern segments starting with ":" capture one raw segment.
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    // Forces the reply for method and raw path (query ignored) until cleared.
    void setReply(const QByteArray& method, const QString& path, Reply reply);
    void setDelay(const QByteArray& method, const QString& path, int delayMs);
    void clearReply(const QByteArray& method, const QString& path);
    void clearReplies() {
        m_forced.clear();
        m_delays.clear();
    }

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray& method, const QString& path) const;
    std::optional<Request> last(const QByteArray& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Called as each request arrives, before it is answered.
    std::function<void(const Request&)> onRequest;
    // Connections stay open for the client's next request, as a real server
    // keeps them; off, every reply closes its connection.
    void setKeepAlive(bool keep) { m_keepAlive = keep; }

    // WebSocket side.
    std::function<bool(const Request&)> acceptSocket; // default: accept
    void setRefuseSockets(bool refuse) { m_refuseSockets = refuse; }
    void setHoldHandshakes(bool hold) { m_holdHandshakes = hold; } // never answer the upgrade
    // Sent to each new connection the moment it is accepted.
    void setPushOnConnect(QList<Json> messages) { m_pushOnConnect = std::move(messages); }
    // Each new connection is closed the moment it is accepted.
    void setCloseOnConnect(bool close) { m_closeOnConnect = close; }
    // The open connections (and those opened while set) are no longer read: a
    // half-open link, where nothing is answered, not even a ping.
    void setSilentSockets(bool silent);
    int socketCount() const;
    QList<Request> socketRequests() const { return m_socketRequests; }
    void push(const Json& message);
    void pushText(const QString& text);
    void pushBinary(const QByteArray& bytes);
    void dropSockets(); // abrupt close of every connection
    const QList<Json>& received() const { return m_received; }
    QList<Json> receivedOfType(const QString& type) const;
    void clearReceived() { m_received.clear(); }
    std::function<void(QWebSocket*, const Json&)> onSocketMessage;
    // The user a socket was opened for, when the token is known to the areas.
    QHash<QWebSocket*, Request> socketOrigin() const { return m_socketOrigin; }

signals:
    void requestArrived();
    void socketConnected();
    void socketMessage();
    void socketClosed();

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, Request request);
    void write(QTcpSocket* socket, const Reply& reply, bool keep = false);
    bool match(const Route& route, Request& request) const;
    void onSocket();

    QTcpServer* m_tcp;
    QWebSocketServer* m_ws;
    QList<Route> m_routes;
    QHash<QString, Reply> m_forced;
    QHash<QString, int> m_delays;
    QList<Request> m_requests;
    QList<Request> m_socketRequests;
    QList<Request> m_pendingUpgrades;
    QList<QPointer<QTcpSocket>> m_pendingTcp;
    QHash<QWebSocket*, QPointer<QTcpSocket>> m_socketTcp;
    QList<Json> m_pushOnConnect;
    bool m_closeOnConnect = false;
    bool m_silentSockets = false;
    QList<QPointer<QWebSocket>> m_sockets;
    QHash<QWebSocket*, Request> m_socketOrigin;
    QList<Json> m_received;
    bool m_refuseSockets = false;
    bool m_holdHandshakes = false;
    bool m_keepAlive = false;
};

} // namespace quorvane::fake
