/*
 * Shows a form that takes an e-mail address, asks the session to send a reset link and reports the
 * outcome on the same page. The button starts send(), a coroutine that waits for the request while
 * m_busy turns further presses away. A failure appears as a toast and a success rewrites the card
 * under the button; either way the user can send again.
 */
#include "forgot_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_parts.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/info_card.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

// Worded conditionally, so it holds whether or not an account has the address; only AppEnv::dev
// gets the second sentence.
QString ForgotScreen::sentText(AppEnv env) {
    QString text = QStringLiteral("Daca adresa exista, am trimis linkul.");
    // Elsewhere the server's log is nothing the user can or should reach.
    if (env == AppEnv::dev) text += QStringLiteral(" (Local: linkul apare in logul serverului.)");
    return text;
}

ForgotScreen::ForgotScreen(Session& session, AppEnv env, QWidget* parent)
    : QWidget(parent), m_session(session), m_env(env) {
    setObjectName(QStringLiteral("forgot-screen"));
    auto* bar =
        new TopBar({.title = QStringLiteral("Reset password"), .showBack = true, .showHome = true});
    QVBoxLayout* column = form::buildPage(this, bar);

    column->addWidget(new FieldLabel(QStringLiteral("Email")));
    m_email = form::field(QStringLiteral("forgot-email"), QStringLiteral("Enter email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_email);
    column->addSpacing(8);
    m_send = new BigButton({.label = QStringLiteral("Send reset link"),
                            .onPressed = [this] { send(); },
                            .key = QStringLiteral("forgot-send")});
    column->addWidget(m_send);
    column->addSpacing(8);
    m_card = new InfoCard({.title = QStringLiteral("Check your inbox"),
                           .subtitle = pendingText(),
                           .color = Palette::white,
                           .key = QStringLiteral("forgot-card")});
    column->addWidget(m_card);
}

void ForgotScreen::setBusy(bool busy) {
    m_busy = busy;
    m_send->setBusy(busy);
}

QCoro::Task<> ForgotScreen::send() {
    if (m_busy) co_return;
    QPointer<ForgotScreen> self(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await m_session.forgot(m_email->text().trimmed());
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // The screen may have been destroyed during the wait; `self` is then null and no member may be
    // touched. Carrying the failure out of the catch lets this one check cover both outcomes.
    if (!self) co_return;
    if (failure) {
        showToast(this, *failure);
    } else {
        // A later failed request leaves m_sent and the card's text as the last success set them.
        m_sent = true;
        m_card->subtitleLabel()->setText(sentText(m_env));
    }
    setBusy(false);
}

} // namespace quorvane
