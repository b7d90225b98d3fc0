#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvane {

class BigButton;
class Session;

// The screen of "/login": sign-in with a user name or e-mail address and a
// password, then on to "from" (an in-app path) or the home hub. Control keys
// "login-hero", "login-email-confirmed", "login-email", "login-password",
// "login-error", "login-submit", "login-forgot", "login-signup".
class LoginScreen final : public QWidget {
    Q_OBJECT
public:
    LoginScreen(Session& session, std::optional<QString> from, bool confirmed,
                QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> login();
    void done();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    Session& m_session;
    std::optional<QString> m_from;
    bool m_busy = false;
    std::optional<QString> m_error;
    QLineEdit* m_identifier = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_errorLabel = nullptr;
    BigButton* m_submit = nullptr;
    bool m_shown = false;
};

} // namespace quorvane
