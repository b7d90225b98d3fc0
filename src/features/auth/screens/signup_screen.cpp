/*
 * Builds the registration form and creates the account through the session. create() first
 * compares the two passwords locally, then waits for the request with m_busy set, and ends either
 * with an error under the fields or on the next page. That page is m_from when it was given, else
 * the home hub. A new user whose address is still unconfirmed also gets a toast saying where the
 * confirmation went.
 */
#include "signup_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_link_button.h"
#include "form_parts.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

SignupScreen::SignupScreen(Session& session, std::optional<QString> from, QWidget* parent)
    : QWidget(parent), m_session(session), m_from(std::move(from)) {
    setObjectName(QStringLiteral("signup-screen"));

    // Under the form: back to the sign-in screen.
    auto* loginRow = new QWidget;
    auto* loginLayout = new QHBoxLayout(loginRow);
    loginLayout->setContentsMargins(0, 4, 0, 14);
    loginLayout->addStretch(1);
    auto* login = new FormLinkButton(QStringLiteral("Already have an account? Login"),
                                     QStringLiteral("signup-login"));
    connect(login, &QAbstractButton::clicked, this, [this] {
        Router* router = Router::forNavigation(this);
        if (!router) return;
        // Popping returns to the page this one was opened above, as it was left, such as the
        // sign-in form with its typed name. With nothing beneath, as when sign-up is the first
        // page, the sign-in screen is opened instead.
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/login"));
    });
    loginLayout->addWidget(login);
    loginLayout->addStretch(1);

    auto* bar =
        new TopBar({.title = QStringLiteral("Create account"), .showBack = true, .showHome = true});
    QVBoxLayout* column = form::buildPage(this, bar, loginRow);

    // Puts a label above its field and hands the field back, so it can be stored in the same
    // statement. The order of these calls is the order on the screen.
    auto add = [column](const QString& label, QLineEdit* edit) {
        column->addWidget(new FieldLabel(label));
        column->addWidget(edit);
        return edit;
    };
    m_invite = add(QStringLiteral("Cod de invitație"),
                   form::field(QStringLiteral("signup-invite-code"),
                               QStringLiteral("ex. R4TB-H8WN (de la cine te-a invitat)")));
    m_invite->setInputMethodHints(Qt::ImhPreferUppercase);
    m_username = add(QStringLiteral("Username"), form::field(QStringLiteral("signup-username"),
                                                             QStringLiteral("Enter username")));
    m_email = add(QStringLiteral("Email"),
                  form::field(QStringLiteral("signup-email"), QStringLiteral("Enter email")));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_password =
        add(QStringLiteral("Password"),
            form::field(QStringLiteral("signup-password"), QStringLiteral("Enter password"), true));
    m_again = add(QStringLiteral("Confirm password"),
                  form::field(QStringLiteral("signup-password-again"),
                              QStringLiteral("Enter confirm password"), true));

    // Sits between the last field and the button, and takes no room until setError() gives it
    // text.
    m_errorLabel = form::message(QStringLiteral("signup-error"), Palette::red);
    column->addWidget(m_errorLabel);
    column->addSpacing(8);
    m_submit = new BigButton({.label = QStringLiteral("Create account"),
                              .onPressed = [this] { create(); },
                              .key = QStringLiteral("signup-submit")});
    column->addWidget(m_submit);
}

void SignupScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setBusy(busy);
}

// Keeps m_error and the label in step; std::nullopt clears both.
void SignupScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    form::setMessage(m_errorLabel, m_error);
}

QCoro::Task<> SignupScreen::create() {
    if (m_busy) co_return;
    // Compared as typed, so "abc" and "abc " differ. A mismatch ends here, before m_busy is set,
    // and no request is sent.
    if (m_password->text() != m_again->text()) {
        setError(QStringLiteral("Parolele nu coincid"));
        co_return;
    }
    QPointer<SignupScreen> self(this);
    setBusy(true);
    setError(std::nullopt);
    Session& session = m_session;
    std::optional<QString> failure;
    try {
        // The arguments follow the session's order, with the invitation code last although its
        // field comes first on the form. Everything but the password is trimmed, as stray spaces
        // often come along with a pasted code or address.
        co_await session.registerAccount(m_username->text().trimmed(), m_email->text().trimmed(),
                                         m_password->text(), m_invite->text().trimmed());
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // The fields and labels may have been destroyed during the wait, so nothing of the screen is
    // used before this check.
    if (!self) co_return;
    if (failure) {
        setError(failure);
        // The typed values stay in the fields, so the user can correct one and submit again.
        setBusy(false);
        co_return;
    }
    setBusy(false);
    // Read only after the request has succeeded, and the session may still hold no user; then the
    // toast is skipped and navigation goes on.
    const auto& user = session.user();
    if (user && user->emailVerified == false) {
        showToast(this, QStringLiteral("Ți-am trimis un email la ") +
                            user->email.value_or(QString()) +
                            QStringLiteral(": deschide linkul din el ca să-ți confirmi adresa."));
    }
    form::go(this, m_from ? *m_from : QStringLiteral("/home"));
}

} // namespace quorvane
