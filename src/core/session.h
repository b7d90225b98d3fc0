#pragma once

#include "api.h"
#include "user.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace quorvane {

class AppConfig;

// The signed-in state: the server client with its token, the current user and
// every account operation. Emits changed() whenever the user or sign-in changes.
class Session final : public QObject {
    Q_OBJECT
public:
    explicit Session(AppConfig& config, Timers& timers = Timers::system(),
                     QObject* parent = nullptr);
    ~Session() override;

    AppConfig& config() const { return m_config; }
    Api& api() const { return *m_api; }
    const std::optional<User>& user() const { return m_user; }

    QCoro::Task<bool> bootstrap();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> registerAccount(QString username, QString email, QString password,
                                  QString inviteCode);
    QCoro::Task<Json> forgot(QString email);
    QCoro::Task<Json> reset(QString token, QString password);
    QCoro::Task<> logout();
    QCoro::Task<> refreshMe();
    QCoro::Task<bool> changeEmail(QString email);
    QCoro::Task<Json> resendEmailConfirm();
    QCoro::Task<bool> emailConfirmedNow();
    QCoro::Task<> updateProfile(QString displayName, QString bio);
    QCoro::Task<> changePassword(QString oldPassword, QString newPassword);

signals:
    void changed();

private:
    // Sign-in and sign-out steps each begin a new epoch; a step of an older
    // epoch (a bootstrap the user signed in over, a login signed out of) ends
    // without writing the session.
    quint64 beginEpoch() { return ++m_epoch; }
    QCoro::Task<bool> applySignIn(Json reply, quint64 epoch);
    void takeUserFrom(const Json& reply);

    AppConfig& m_config;
    std::unique_ptr<Api> m_api;
    std::optional<User> m_user;
    quint64 m_epoch = 0;
};

} // namespace quorvane
