#pragma once

#include "core/json.h"
#include "core/timers.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace quorvane {

class Session;
class SignalingClient;

// The application-wide realtime hub: one SignalingClient started and stopped
// with the user's session, every message re-broadcast, a hello after every
// connection followed by the services' hello callbacks.
class Realtime final : public QObject {
    Q_OBJECT
public:
    explicit Realtime(Session& session, Timers& timers = Timers::system(),
                      QObject* parent = nullptr);
    ~Realtime() override;

    QCoro::Task<> start();
    QCoro::Task<> stop();
    void send(const Json& message);

    bool connected() const { return m_connected; }
    // Run after every hello, in the order added.
    void addHelloCallback(std::function<void()> callback);

    static constexpr int kRetryMs = 5000;

signals:
    void messageReceived(const quorvane::Json& message);
    void changed();

private:
    void hello();
    QCoro::Task<> dropClient();

    Session& m_session;
    Timers& m_timers;
    SignalingClient* m_client = nullptr;
    Timer m_retry;
    std::vector<std::function<void()>> m_helloCallbacks;
    bool m_connected = false;
};

} // namespace quorvane
