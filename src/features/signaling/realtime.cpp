/*
 * Holds the session's one signaling connection: start() creates the client, hello() greets the
 * server and then runs the registered callbacks, and stop() tears the client down. m_client
 * doubles as the running mark, so a start() that resumes after its wait compares it with its own
 * client to learn whether it was replaced meanwhile.
 */
#include "realtime.h"

#include "core/app_config.h"
#include "core/session.h"
#include "signaling/signaling_client.h"

#include <QPointer>

namespace quorvane {

Realtime::Realtime(Session& session, Timers& timers, QObject* parent)
    : QObject(parent), m_session(session), m_timers(timers) {}

Realtime::~Realtime() = default;

void Realtime::addHelloCallback(std::function<void()> callback) {
    m_helloCallbacks.push_back(std::move(callback));
}

QCoro::Task<> Realtime::start() {
    const auto token = m_session.api().token();
    if (m_client || !token) co_return;
    m_retry.reset();

    auto* client = new SignalingClient(*token, m_session.config().wsUrl(), m_timers, this);
    m_client = client;
    client->onReconnect = [this] { hello(); };
    connect(client, &SignalingClient::messageReceived, this, &Realtime::messageReceived);
    connect(client, &SignalingClient::connectionChanged, this, [this](bool on) {
        m_connected = on;
        emit changed();
    });

    QPointer<Realtime> self(this);
    QPointer<SignalingClient> guard(client);
    bool ok = true;
    try {
        co_await client->connect();
    } catch (const std::exception&) {
        ok = false;
    }
    // Stopped (or restarted) while the first connection was pending.
    if (!self || !guard || m_client != client) co_return;
    if (ok) {
        hello();
        co_return;
    }
    // The failed client goes first, because start() returns at once while m_client is set and the
    // retry would do nothing.
    co_await dropClient();
    if (!self) co_return;
    m_retry = m_timers.once(kRetryMs, [this] { start(); });
}

void Realtime::hello() {
    // Lost again before the greeting: the reconnection greets instead.
    if (!m_client || !m_client->connected()) return;
    send(Json{{"type", "hello"}, {"purpose", "app"}});
    m_connected = true;
    emit changed();
    // Iterates over a copy: a callback that adds another one could reallocate the vector under the
    // loop.
    const auto callbacks = m_helloCallbacks;
    for (const auto& cb : callbacks)
        cb();
}

QCoro::Task<> Realtime::dropClient() {
    SignalingClient* client = m_client;
    // Cleared before the wait, so a start() made during the close finds no client and can create
    // its own.
    m_client = nullptr;
    if (!client) co_return;
    // From here on a late message or state change of the closing client no longer reaches this
    // object.
    disconnect(client, nullptr, this, nullptr);
    QPointer<SignalingClient> guard(client);
    try {
        co_await client->close();
    } catch (const std::exception&) {
    }
    if (guard) guard->deleteLater();
}

QCoro::Task<> Realtime::stop() {
    m_retry.reset();
    QPointer<Realtime> self(this);
    co_await dropClient();
    if (!self) co_return;
    m_connected = false;
    emit changed();
}

void Realtime::send(const Json& message) {
    if (m_client) m_client->send(message);
}

} // namespace quorvane
