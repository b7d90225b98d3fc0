/*
 * Keeps one live WebSocket for a token and passes on the JSON objects it receives. Each attempt
 * runs through open(), which makes a socket, attaches the handlers and waits for one outcome:
 * connected, failed or out of time. A working socket becomes m_socket in onOpened(), which also
 * starts the ping timer. A disconnect or a missing pong ends in onLoss(), which schedules another
 * open() with a growing delay. m_closed is the shared stop flag: connect() clears it, close() sets
 * it, and the steps that would open or retry check it.
 */
#include "signaling_client.h"

#include "core/api.h"
#include "core/latch.h"

#include <QCoroSignal>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

namespace quorvane {

SignalingClient::SignalingClient(QString token, QString url, Timers& timers, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_url(std::move(url)), m_timers(timers) {}

SignalingClient::~SignalingClient() {
    // An opening in flight must not report to its suspended attempt, which
    // resumes on its time limit and finds this client gone.
    if (m_opening) {
        QObject::disconnect(m_opening, nullptr, nullptr, nullptr);
        delete m_opening;
    }
    // If the deleted opening was also m_socket, the guarded pointer is already null and this does
    // nothing.
    dropSocket();
}

// Doubles from 500 ms and caps at 10 s: attempts 0 gives 500, 1 gives 1000, 4 gives 8000, and 5 or
// more gives 16000 cut to 10000. The clamp on attempts also keeps the shift small.
int SignalingClient::reconnectDelayMs(int attempts) {
    const int n = std::clamp(attempts, 0, 5);
    return std::clamp(500 * (1 << n), 500, 10000);
}

QCoro::Task<> SignalingClient::connect() {
    m_closed = false;
    co_await open(true);
}

QCoro::Task<> SignalingClient::open(bool first) {
    // close() leaves scheduled reconnect timers in place; one that fires afterwards ends here.
    if (m_closed) co_return;
    // The client may be deleted while this coroutine is suspended, so members are touched after
    // the wait only once this pointer is checked.
    QPointer<SignalingClient> self(this);
    // Encoding keeps a token containing "&" or "#" from being cut short as a query value.
    const QUrl address(m_url + "?token=" + QString::fromLatin1(QUrl::toPercentEncoding(m_token)));

    QPointer<QWebSocket> socket =
        new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    // Attached before the outcome handlers below, because Qt calls slots in connection order:
    // onOpened() has set m_socket and m_connected before the outcome opens, and the check at the
    // end relies on that.
    listen(socket);
    // The outcome of this one opening: connected, or failed, or out of time.
    Latch outcome;
    QObject::connect(socket, &QWebSocket::connected, &outcome, [&outcome] { outcome.open(true); });
    QObject::connect(socket, &QWebSocket::disconnected, &outcome,
                     [&outcome] { outcome.open(false); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &outcome,
                     [&outcome] { outcome.open(false); });
    Timer limit = m_timers.once(kOpenTimeoutMs, [&outcome] { outcome.open(false); });
    m_opening = socket;
    socket->open(address);
    const bool ok = co_await outcome.wait();
    // Deleted while the handshake was pending: the socket went with it.
    if (!self) co_return;
    // The timer and the socket's handlers hold a reference to the local outcome, so both are
    // detached before it goes out of scope.
    limit.reset();
    if (m_opening == socket) m_opening = nullptr;
    if (socket) QObject::disconnect(socket, nullptr, &outcome, nullptr);

    if (!ok) {
        if (socket) {
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            socket->deleteLater();
        }
        if (m_closed) co_return; // closed while opening: leave nothing behind
        m_connected = false;
        emit connectionChanged(false);
        // A listener to the signal may have deleted this client.
        if (!self) co_return;
        if (first)
            throw TransportError(QStringLiteral("Nu mă pot conecta la canalul în timp real."));
        scheduleReconnect();
        co_return;
    }
    // Already lost again (the server closed right after the upgrade): the loss
    // has scheduled the next attempt; there is no one to greet.
    if (!socket || socket != m_socket || !m_connected) co_return;
    if (!first && onReconnect) onReconnect();
}

void SignalingClient::listen(QWebSocket* socket) {
    // Handlers carry their own socket and compare it with m_socket, so a late signal from a
    // replaced socket changes nothing.
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] { onOpened(socket); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this, socket](const QString& text) {
                         if (socket == m_socket) onFrame(text.toUtf8());
                     });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this,
                     [this, socket](const QByteArray& bytes) {
                         if (socket == m_socket) onFrame(bytes);
                     });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket) onLoss();
    });
    QObject::connect(socket, &QWebSocket::pong, this, [this, socket] {
        if (socket == m_socket) m_pongWait.reset();
    });
}

void SignalingClient::onOpened(QWebSocket* socket) {
    if (m_closed) {
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A new connection replaces an older one, so there is one current socket at a time.
    if (m_socket != socket) dropSocket();
    m_socket = socket;
    m_connected = true;
    m_attempts = 0;
    m_pongWait.reset();
    m_ping = m_timers.every(kPingMs, [this] { onPingDue(); });
    emit connectionChanged(true);
}

// Text and binary frames share this path. Malformed JSON and values that are not objects, such as
// [1], are dropped without ending the connection.
void SignalingClient::onFrame(const QByteArray& utf8) {
    Json value;
    try {
        value = parseJson(utf8);
    } catch (const std::exception&) {
        return;
    }
    if (value.is_object()) emit messageReceived(value);
}

void SignalingClient::onPingDue() {
    if (!m_socket || !m_connected) return;
    send(Json{{"type", "ping"}});
    m_socket->ping();
    // Armed by the first unanswered ping and not restarted by later ones: with pings every 15 s, a
    // restart would push the 30 s limit forward forever. A ping at 15 s with no pong means loss at
    // 45 s.
    if (!m_pongWait) m_pongWait = m_timers.once(kPongTimeoutMs, [this] { onLoss(); });
}

void SignalingClient::onLoss() {
    dropSocket();
    m_connected = false;
    m_ping.reset();
    m_pongWait.reset();
    emit connectionChanged(false);
    // Read after the signal, so a listener that calls close() in response prevents the retry.
    if (!m_closed) scheduleReconnect();
}

void SignalingClient::scheduleReconnect() {
    // Counted before the delay is worked out, so the first retry after a working connection waits
    // 1000 ms, not 500. onOpened() sets the count back to zero.
    ++m_attempts;
    m_reconnects.erase(std::remove_if(m_reconnects.begin(), m_reconnects.end(),
                                      [](const Timer& t) { return !t->active(); }),
                       m_reconnects.end());
    m_reconnects.push_back(m_timers.once(reconnectDelayMs(m_attempts), [this] { open(false); }));
}

void SignalingClient::dropSocket() {
    if (!m_socket) return;
    QWebSocket* socket = m_socket;
    // Cleared and disconnected before abort(), whose disconnected signal would otherwise run
    // onLoss() again. Deletion is deferred because this can run inside one of the socket's own
    // signals.
    m_socket = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void SignalingClient::send(const Json& message) {
    if (!m_socket || !m_connected) return;
    m_socket->sendTextMessage(QString::fromStdString(message.dump()));
}

QCoro::Task<> SignalingClient::close() {
    // Set first, so that an opening ended by the abort below sees it and neither reports a failure
    // nor schedules a retry. No connectionChanged is emitted for a deliberate close.
    m_closed = true;
    m_ping.reset();
    m_pongWait.reset();
    // An opening still in flight ends now, not when its time limit runs out.
    if (m_opening) m_opening->abort();
    if (m_socket) {
        QWebSocket* socket = m_socket;
        m_socket = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->close();
        socket->deleteLater();
    }
    m_connected = false;
    co_return;
}

} // namespace quorvane
