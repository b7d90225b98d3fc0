#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvane {

class BigButton;
class Session;

// The screen of "/signup": a new account, with an optional invitation code.
// The repeated password is the only check made here; the server judges the
// rest. Control keys "signup-invite-code", "signup-username", "signup-email",
// "signup-password", "signup-password-again", "signup-error", "signup-submit",
// "signup-login".
class SignupScreen final : public QWidget {
    Q_OBJECT
public:
    SignupScreen(Session& session, std::optional<QString> from, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

private:
    QCoro::Task<> create();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    Session& m_session;
    std::optional<QString> m_from;
    bool m_busy = false;
    std::optional<QString> m_error;
    QLineEdit* m_invite = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_again = nullptr;
    QLabel* m_errorLabel = nullptr;
    BigButton* m_submit = nullptr;
};

} // namespace quorvane
