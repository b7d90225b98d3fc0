#pragma once

#include "core/env.h"

#include <QCoroTask>
#include <QWidget>

class QLineEdit;

namespace quorvane {

class BigButton;
class InfoCard;
class Session;

// The screen of "/forgot": asks the server to e-mail a password-reset link.
// Only the development build mentions the server's log, where its local
// server writes the link. Control keys "forgot-email", "forgot-send",
// "forgot-card".
class ForgotScreen final : public QWidget {
    Q_OBJECT
public:
    ForgotScreen(Session& session, AppEnv env, QWidget* parent = nullptr);

    static QString pendingText() { return QStringLiteral("We will send a secure reset link."); }
    static QString sentText(AppEnv env);

    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }

private:
    QCoro::Task<> send();
    void setBusy(bool busy);

    Session& m_session;
    AppEnv m_env;
    bool m_busy = false;
    bool m_sent = false;
    QLineEdit* m_email = nullptr;
    BigButton* m_send = nullptr;
    InfoCard* m_card = nullptr;
};

} // namespace quorvane
