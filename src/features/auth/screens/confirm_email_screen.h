#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvane {

class BigButton;
class ForegroundWatch;
class Session;

// The gate of "/confirm-email" for a user whose address is not confirmed yet:
// re-sends the confirmation, corrects the address, and once the address is
// confirmed signs the user out so they sign in again (checked whenever the
// application comes back to the foreground and after every failed request).
// Control keys "email-gate", "email-gate-address", "email-gate-info",
// "email-gate-error", "email-gate-resend", "email-gate-exit",
// "email-gate-field", "email-gate-save".
class ConfirmEmailScreen final : public QWidget {
    Q_OBJECT
public:
    // `foreground`, when given, tells the screen when the application returns.
    explicit ConfirmEmailScreen(Session& session, ForegroundWatch* foreground = nullptr,
                                QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString>& info() const { return m_info; }
    const std::optional<QString>& error() const { return m_error; }

    // The application came back to the foreground.
    void applicationResumed();

    static QString sentText() {
        return QStringLiteral("Cererea a fost trimisă. Mergeți în contul dumneavoastră de email "
                              "și confirmați adresa.");
    }

private:
    using Action = QCoro::Task<> (ConfirmEmailScreen::*)();

    QCoro::Task<> run(Action action);
    QCoro::Task<> resendAction();
    QCoro::Task<> saveEmailAction();
    QCoro::Task<bool> leaveIfConfirmed();
    QCoro::Task<> exit();
    QCoro::Task<> checkOnResume();

    void setBusy(bool busy);
    void setInfo(std::optional<QString> info);
    void setError(std::optional<QString> error);
    void showAddress();

    Session& m_session;
    bool m_busy = false;
    bool m_checking = false; // a foreground check is running
    std::optional<QString> m_info;
    std::optional<QString> m_error;
    QLabel* m_address = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLineEdit* m_field = nullptr;
    BigButton* m_resend = nullptr;
    BigButton* m_exit = nullptr;
    BigButton* m_save = nullptr;
};

} // namespace quorvane
