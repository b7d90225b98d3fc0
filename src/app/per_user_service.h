#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <utility>

namespace quorvane {

// A service's share of the signed-in user's work. AppServices starts every one
// in its fixed order when a user becomes ready (awaiting each start before the
// next) and stops them in the same order at sign-out or a change of user.
class PerUserService {
public:
    virtual ~PerUserService() = default;
    virtual QCoro::Task<> startUser() = 0;
    virtual QCoro::Task<> stopUser() = 0;
};

// The steps of an existing service, given as two calls on it: a service joins
// the per-user work with one line, without knowing of this interface. A start
// that only begins background work returns at once.
template <typename Service> class PerUserSteps final : public PerUserService {
public:
    using Step = std::function<QCoro::Task<>(Service&)>;
    PerUserSteps(Service& service, Step start, Step stop)
        : m_service(service), m_start(std::move(start)), m_stop(std::move(stop)) {}
    QCoro::Task<> startUser() override {
        if (m_start) co_await m_start(m_service);
    }
    QCoro::Task<> stopUser() override {
        if (m_stop) co_await m_stop(m_service);
    }

private:
    Service& m_service;
    Step m_start;
    Step m_stop;
};

template <typename Service>
std::unique_ptr<PerUserService> perUserSteps(Service& service,
                                             typename PerUserSteps<Service>::Step start,
                                             typename PerUserSteps<Service>::Step stop) {
    return std::make_unique<PerUserSteps<Service>>(service, std::move(start), std::move(stop));
}

} // namespace quorvane
