#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvane {

class BigButton;
class Session;

// The screen of "/change-password". Forced mode (the user must change the
// starting password) shows a notice and a sign-out button and no back button;
// a voluntary change, opened from the settings, shows the back button only.
// Control keys "must-change-password", "pw-old", "pw-new", "pw-again",
// "pw-error", "pw-save", "pw-logout".
class ChangePasswordScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordScreen(Session& session, QWidget* parent = nullptr);

    // The first rule the inputs break, as its error text; none when they pass.
    // Inputs are taken as typed; lengths count UTF-16 code units.
    static std::optional<QString> check(const QString& current, const QString& fresh,
                                        const QString& again);

    bool forced() const { return m_forced; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

private:
    QCoro::Task<> save();
    QCoro::Task<> signOut();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    Session& m_session;
    bool m_forced = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_again = nullptr;
    QLabel* m_errorLabel = nullptr;
    BigButton* m_save = nullptr;
};

} // namespace quorvane
