#pragma once

#include "core/json.h"
#include "core/timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWebSocket;

namespace quorvane {

// One WebSocket to the server's "/ws" with the session token: keep-alive
// pings, reconnection with growing delays, and every JSON map received.
// The address carries the token, so neither is ever logged.
//
// A socket is listened to from the moment it exists (the server may send or
// close right after the upgrade). A WebSocket-level ping left without a pong
// for kPongTimeoutMs counts as a lost connection: a half-open link otherwise
// looks connected forever.
class SignalingClient final : public QObject {
    Q_OBJECT
public:
    SignalingClient(QString token, QString url, Timers& timers = Timers::system(),
                    QObject* parent = nullptr);
    ~SignalingClient() override;

    // Opens as the first attempt; its failure is thrown and not retried.
    QCoro::Task<> connect();
    // Dropped silently unless connected.
    void send(const Json& message);
    QCoro::Task<> close();

    bool connected() const { return m_connected; }
    bool isClosed() const { return m_closed; }
    int attempts() const { return m_attempts; }
    std::function<void()> onReconnect;

    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kPingMs = 15000;
    static constexpr int kPongTimeoutMs = 30000;
    // Largest message accepted; a bigger one closes the connection (code 1009).
    static constexpr quint64 kMaxMessageBytes = 4 * 1024 * 1024;
    static int reconnectDelayMs(int attempts);

signals:
    void messageReceived(const quorvane::Json& message);
    void connectionChanged(bool connected);

private:
    QCoro::Task<> open(bool first);
    void listen(QWebSocket* socket);
    void onOpened(QWebSocket* socket);
    void onFrame(const QByteArray& utf8);
    void onPingDue();
    void onLoss();
    void scheduleReconnect();
    void dropSocket();

    QString m_token;
    QString m_url;
    Timers& m_timers;
    QPointer<QWebSocket> m_socket;
    QPointer<QWebSocket> m_opening;
    Timer m_ping;
    Timer m_pongWait;
    std::vector<Timer> m_reconnects;
    bool m_closed = false;
    bool m_connected = false;
    int m_attempts = 0;
};

} // namespace quorvane
