#include "signaling_client.h"

#include "core/api.h"
#include "core/latch.h"

#include <QCoroSignal>
#include <QStringDecoder>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

namespace quorvane {

SignalingClient::SignalingClient(QString token, QString url, Timers& timers, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_url(std::move(url)), m_timers(timers) {}

SignalingClient::~SignalingClient() { dropSocket(); }

int SignalingClient::reconnectDelayMs(int attempts) {
    const int n = std::clamp(attempts, 0, 5);
    return std::clamp(500 * (1 << n), 500, 10000);
}

QCoro::Task<> SignalingClient::connect() {
    m_closed = false;
    co_await open(true);
}

QCoro::Task<> SignalingClient::open(bool first) {
    if (m_closed) co_return;
    QPointer<SignalingClient> self(this);
    const QUrl address(m_url + "?token=" + QString::fromLatin1(QUrl::toPercentEncoding(m_token)));

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // The outcome of this one opening: connected, or failed, or out of time.
    Latch outcome;
    QObject::connect(socket, &QWebSocket::connected, &outcome, [&outcome] { outcome.open(true); });
    QObject::connect(socket, &QWebSocket::disconnected, &outcome, [&outcome] { outcome.open(false); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &outcome,
                     [&outcome] { outcome.open(false); });
    Timer limit = m_timers.once(kOpenTimeoutMs, [&outcome] { outcome.open(false); });
    m_opening = socket;
    socket->open(address);
    const bool ok = co_await outcome.wait();
    limit.reset();
    if (self) m_opening = nullptr;
    QObject::disconnect(socket, nullptr, &outcome, nullptr);

    if (!self) co_return;
    if (m_closed) {
        // Closed while opening: leave nothing behind.
        socket->abort();
        socket->deleteLater();
        co_return;
    }
    if (!ok) {
        socket->abort();
        socket->deleteLater();
        m_connected = false;
        emit connectionChanged(false);
        if (first) throw TransportError(QStringLiteral("Nu mă pot conecta la canalul în timp real."));
        scheduleReconnect();
        co_return;
    }

    dropSocket();
    m_socket = socket;
    m_connected = true;
    m_attempts = 0;
    emit connectionChanged(true);
    if (!self) co_return;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this](const QString& text) { onFrame(text.toUtf8()); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError()) onFrame(text.toUtf8());
    });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket) onLoss();
    });
    m_ping = m_timers.every(kPingMs, [this] { send(Json{{"type", "ping"}}); });
    if (!first && onReconnect) onReconnect();
}

void SignalingClient::onFrame(const QByteArray& utf8) {
    Json value;
    try {
        value = Json::parse(utf8.toStdString());
    } catch (const std::exception&) {
        return;
    }
    if (value.is_object()) emit messageReceived(value);
}

void SignalingClient::onLoss() {
    dropSocket();
    m_connected = false;
    m_ping.reset();
    emit connectionChanged(false);
    if (!m_closed) scheduleReconnect();
}

void SignalingClient::scheduleReconnect() {
    ++m_attempts;
    m_reconnects.erase(std::remove_if(m_reconnects.begin(), m_reconnects.end(),
                                      [](const Timer& t) { return !t->active(); }),
                       m_reconnects.end());
    m_reconnects.push_back(m_timers.once(reconnectDelayMs(m_attempts), [this] { open(false); }));
}

void SignalingClient::dropSocket() {
    if (!m_socket) return;
    QWebSocket* socket = m_socket;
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
    m_closed = true;
    m_ping.reset();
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

