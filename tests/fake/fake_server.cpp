/*
 * Runs a small HTTP/1.1 server on the loopback address and hands WebSocket upgrades on the same
 * port to a QWebSocketServer. Bytes go from onConnection to onReadable, which waits for a whole
 * request, then to answer, which records it, picks the reply and passes it to write. A forced
 * reply for the exact method and path wins over the routes, and among routes the first registered
 * match wins. Upgraded connections arrive in onSocket, which pairs them with the queued request
 * and TCP socket. Replies can also be delayed, cut, endless, reset or withheld, so that a client
 * meets a failing network.
 */
#include "fake_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

namespace quorvane::fake {

namespace {
// Key for forced replies and delays, such as "GET /api/posts". It holds the literal path without
// the query, not a route pattern.
QString key(const QByteArray& method, const QString& path) {
    return method + ' ' + path;
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

Json Request::json() const {
    // A missing body and one that does not parse both give a null value, so a handler has to check
    // the type before using it.
    if (!hasBody) return Json();
    try {
        return Json::parse(body.toStdString());
    } catch (const std::exception&) {
        return Json();
    }
}

std::optional<QString> Request::queryValue(const QString& name) const {
    // Read as forms send it: "+" is a blank, "%2B" a plus sign.
    for (const QByteArray& pair : query.split('&')) {
        const int eq = pair.indexOf('=');
        const QByteArray k = eq < 0 ? pair : pair.left(eq);
        // Blanks are restored before percent decoding; the other way round a decoded %2B would
        // turn into a blank too. "a%2Bb+c" reads as "a+b c".
        if (QUrl::fromPercentEncoding(QByteArray(k).replace('+', ' ')) != name) continue;
        const QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        return QUrl::fromPercentEncoding(QByteArray(v).replace('+', ' '));
    }
    return std::nullopt;
}

std::optional<QString> Request::bearer() const {
    const QByteArray auth = header("authorization");
    if (!auth.startsWith("Bearer ")) return std::nullopt;
    return QString::fromUtf8(auth.mid(7));
}

Reply Reply::json(const Json& value, int status) {
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(value.dump());
    return r;
}

Reply Reply::error(int status, const QString& message, const QString& code) {
    Json body = Json::object();
    if (!code.isEmpty()) body["error"] = code.toStdString();
    body["message"] = message.toStdString();
    return json(body, status);
}

Reply Reply::empty(int status) {
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::raw(int status, QByteArray body, QByteArray contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::redirect(int status, const QString& location) {
    Reply r;
    r.status = status;
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

Reply Reply::reset() {
    Reply r;
    r.resetConnection = true;
    return r;
}

Reply Reply::silent() {
    Reply r;
    // A negative delay makes answer return without writing, with the connection still open.
    r.delayMs = -1;
    return r;
}

FakeServer::FakeServer(QObject* parent)
    : QObject(parent), m_tcp(new QTcpServer(this)),
      m_ws(new QWebSocketServer(QStringLiteral("fake"), QWebSocketServer::NonSecureMode, this)) {
    // m_ws does not listen itself; it receives sockets through handleConnection and reports them
    // once the handshake is done.
    connect(m_tcp, &QTcpServer::newConnection, this, &FakeServer::onConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, &FakeServer::onSocket);
}

FakeServer::~FakeServer() {
    for (auto& s : m_sockets)
        if (s) s->abort();
}

bool FakeServer::listen(quint16 port) {
    // Port 0 lets the system choose a free one, so port() and url() are meaningful only after this
    // has succeeded.
    return m_tcp->listen(QHostAddress::LocalHost, port);
}

quint16 FakeServer::port() const {
    return m_tcp->serverPort();
}

QString FakeServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
    m_routes.append({method, pattern.split('/'), std::move(handler)});
}

void FakeServer::setReply(const QByteArray& method, const QString& path, Reply reply) {
    m_forced.insert(key(method, path), std::move(reply));
}

void FakeServer::setDelay(const QByteArray& method, const QString& path, int delayMs) {
    m_delays.insert(key(method, path), delayMs);
}

void FakeServer::clearReply(const QByteArray& method, const QString& path) {
    m_forced.remove(key(method, path));
    m_delays.remove(key(method, path));
}

QList<Request> FakeServer::requestsTo(const QByteArray& method, const QString& path) const {
    QList<Request> out;
    for (const auto& r : m_requests)
        if (r.method == method && r.path == path.toUtf8()) out << r;
    return out;
}

std::optional<Request> FakeServer::last(const QByteArray& method, const QString& path) const {
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->method == method && it->path == path.toUtf8()) return *it;
    return std::nullopt;
}

void FakeServer::onConnection() {
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeServer::onReadable(QTcpSocket* socket) {
    // Peek first: a WebSocket upgrade must reach QWebSocketServer unread.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    // Nothing has been taken from the socket yet, so an early return loses no data: the next
    // readyRead sees these bytes again, with more behind them.
    const int headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0) return;

    Request req;
    const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    const int q = req.target.indexOf('?');
    req.path = q >= 0 ? req.target.left(q) : req.target;
    req.query = q >= 0 ? req.target.mid(q + 1) : QByteArray();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    if (req.header("upgrade").toLower() == "websocket") {
        // From here the socket belongs to the upgrade path: later bytes must not be parsed as
        // HTTP, and its disconnect must not delete it under the WebSocket.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
        m_socketRequests << req;
        const bool refuse =
            m_refuseSockets || req.path != "/ws" || (acceptSocket && !acceptSocket(req));
        // Holding wins over refusing: the client gets neither a handshake nor a 403.
        if (m_holdHandshakes) return;
        if (refuse) {
            socket->readAll();
            write(socket, Reply::error(403, QStringLiteral("Conexiune refuzată.")));
            return;
        }
        // Queued before the hand-over, because onSocket takes the entries from the front to match
        // them with the new WebSocket.
        m_pendingUpgrades << req;
        m_pendingTcp << QPointer<QTcpSocket>(socket);
        m_ws->handleConnection(socket);
        return;
    }

    const int length = req.header("content-length").toInt();
    // Waits for the full body. With headEnd 100 and a length of 20, 124 bytes are needed; a
    // missing length counts as 0.
    if (buffered.size() < headEnd + 4 + length) return;
    socket->read(headEnd + 4);
    // Takes exactly this request's bytes and leaves those of a following one in the socket.
    req.body = socket->read(length);
    req.hasBody = length > 0;
    answer(socket, std::move(req));
    // A kept connection may already hold the next request.
    if (m_keepAlive && socket->state() == QAbstractSocket::ConnectedState &&
        socket->bytesAvailable() > 0)
        onReadable(socket);
}

bool FakeServer::match(const Route& route, Request& request) const {
    if (route.method != request.method) return false;
    // Splits before decoding, so an encoded slash stays inside its segment: "/files/a%2Fb" matches
    // "/files/:hash" with the value "a/b".
    const QStringList segs = QString::fromUtf8(request.path).split('/');
    if (segs.size() != route.segments.size()) return false;
    QHash<QString, QString> params;
    for (int i = 0; i < segs.size(); ++i) {
        const QString& want = route.segments[i];
        if (want.startsWith(':'))
            params.insert(want.mid(1), QUrl::fromPercentEncoding(segs[i].toUtf8()));
        else if (want != segs[i])
            return false;
    }
    request.params = params;
    return true;
}

void FakeServer::answer(QTcpSocket* socket, Request request) {
    const bool keep = m_keepAlive && request.header("connection").toLower() != "close";
    // Recorded before the reply is chosen: the log also holds requests that get a reset or
    // silence, and this copy has no path parameters yet. The hook that follows can still call
    // setReply for this very request.
    m_requests << request;
    if (onRequest) onRequest(request);
    emit requestArrived();

    const QString k = key(request.method, QString::fromUtf8(request.path));
    Reply reply;
    if (auto it = m_forced.constFind(k); it != m_forced.cend()) {
        reply = *it;
    } else {
        bool found = false;
        for (const Route& r : m_routes) {
            if (match(r, request)) {
                reply = r.handler(request);
                found = true;
                break;
            }
        }
        if (!found)
            reply = Reply::error(
                404, QStringLiteral("Nu există: %1").arg(QString::fromUtf8(request.path)));
    }
    // A set delay replaces the reply's own, so 0 makes a slow reply immediate and a negative value
    // silences it.
    if (auto d = m_delays.constFind(k); d != m_delays.cend()) reply.delayMs = *d;

    // Checked before the delay, so a reset takes effect at once.
    if (reply.resetConnection) {
        socket->abort();
        return;
    }
    if (reply.delayMs < 0) return;
    if (reply.delayMs == 0) {
        write(socket, reply, keep);
        return;
    }
    // The client may leave during the wait and the socket be deleted; the guard then turns null
    // and nothing is written.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply, keep] {
        if (guard) write(guard, reply, keep);
    });
}

void FakeServer::write(QTcpSocket* socket, const Reply& reply, bool keep) {
    // A reply cut short or without a length ends only with its connection.
    keep = keep && !reply.endless && reply.cutAfter < 0;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    if (!reply.body.isEmpty()) out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // The full size even for a cut reply. A body of 10 bytes with cutAfter 4 announces 10, sends 4
    // and closes, so the client sees a truncated answer.
    if (!reply.endless) out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (reply.endless) {
        socket->write(out);
        // Until the client gives up and closes.
        const QByteArray chunk = reply.body.isEmpty() ? QByteArray(1024, 'x') : reply.body;
        // Owned by the socket, so it ends with it. The limit of four waiting chunks, 4096 bytes
        // with the default filler, keeps a slow reader from piling up memory.
        auto* pump = new QTimer(socket);
        QPointer<QTcpSocket> guard(socket);
        connect(pump, &QTimer::timeout, socket, [guard, chunk] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState &&
                guard->bytesToWrite() < 4 * chunk.size())
                guard->write(chunk);
        });
        pump->start(1);
        return;
    }
    out += reply.cutAfter >= 0 ? reply.body.left(reply.cutAfter) : reply.body;
    socket->write(out);
    if (!keep) socket->disconnectFromHost();
}

void FakeServer::onSocket() {
    while (QWebSocket* ws = m_ws->nextPendingConnection()) {
        ws->setParent(this);
        m_sockets << ws;
        if (!m_pendingUpgrades.isEmpty()) m_socketOrigin.insert(ws, m_pendingUpgrades.takeFirst());
        if (!m_pendingTcp.isEmpty()) m_socketTcp.insert(ws, m_pendingTcp.takeFirst());
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
            Json msg;
            try {
                msg = Json::parse(text.toStdString());
            } catch (const std::exception&) {
                return;
            }
            // Stored before the hook and the signal, so both already find the message in the log.
            // Text that is not JSON never gets this far.
            m_received << msg;
            if (onSocketMessage) onSocketMessage(ws, msg);
            emit socketMessage();
        });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            m_sockets.removeAll(ws);
            m_socketOrigin.remove(ws);
            m_socketTcp.remove(ws);
            ws->deleteLater();
            emit socketClosed();
        });
        emit socketConnected();
        // These messages go out before a requested close, and closing wins over silence.
        for (const Json& message : m_pushOnConnect)
            ws->sendTextMessage(QString::fromStdString(message.dump()));
        if (m_closeOnConnect)
            ws->close();
        else if (m_silentSockets)
            setSilentSockets(true);
    }
}

void FakeServer::setSilentSockets(bool silent) {
    // Blocks the signals of the TCP socket underneath, so the WebSocket hears neither data nor a
    // close and the client's pings stay unanswered. The stored flag makes onSocket silence later
    // connections too.
    m_silentSockets = silent;
    // A copy, because the loop removes entries from m_sockets.
    const auto sockets = m_sockets;
    for (const auto& ws : sockets) {
        if (!ws) continue;
        const QPointer<QTcpSocket> tcp = m_socketTcp.value(ws);
        if (!tcp) continue;
        tcp->blockSignals(silent);
        // A peer that left while unheard: forget its side too.
        if (!silent && tcp->state() != QAbstractSocket::ConnectedState) {
            // The blocked socket could not report the disconnect, so this repeats the cleanup of
            // the disconnected handler in onSocket.
            m_sockets.removeAll(ws);
            m_socketOrigin.remove(ws);
            m_socketTcp.remove(ws);
            ws->deleteLater();
            emit socketClosed();
        }
    }
}

int FakeServer::socketCount() const {
    int n = 0;
    for (const auto& s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState) ++n;
    return n;
}

QList<Json> FakeServer::receivedOfType(const QString& type) const {
    QList<Json> out;
    for (const auto& m : m_received)
        if (m.is_object() && m.value("type", std::string()) == type.toStdString()) out << m;
    return out;
}

void FakeServer::push(const Json& message) {
    pushText(QString::fromStdString(message.dump()));
}

void FakeServer::pushText(const QString& text) {
    for (auto& s : m_sockets)
        if (s) s->sendTextMessage(text);
}

void FakeServer::pushBinary(const QByteArray& bytes) {
    for (auto& s : m_sockets)
        if (s) s->sendBinaryMessage(bytes);
}

void FakeServer::dropSockets() {
    // Aborting can run the disconnected handler, which edits m_sockets, so the loop goes over a
    // copy.
    const auto sockets = m_sockets;
    for (const auto& s : sockets)
        if (s) s->abort();
}

} // namespace quorvane::fake
