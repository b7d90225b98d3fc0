#pragma once

#include <QCoroTask>
#include <QWidget>

class QLineEdit;

namespace quorvane {

class BigButton;
class Session;

// The screen of "/reset": a new password set with the token of the reset
// e-mail ("" when the link had none). Control keys "reset-password",
// "reset-save".
class ResetScreen final : public QWidget {
    Q_OBJECT
public:
    ResetScreen(Session& session, QString token, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }

private:
    QCoro::Task<> save();
    void setBusy(bool busy);

    Session& m_session;
    QString m_token;
    bool m_busy = false;
    QLineEdit* m_password = nullptr;
    BigButton* m_save = nullptr;
};

} // namespace quorvane
