/*
 * Builds the sign-in form and runs one sign-in at a time. Enter in the password field and the
 * button both start login(), which waits for the session and then either shows the error under the
 * fields or leaves it to done() to pick the next page. m_busy guards the wait. m_from, fixed at
 * construction, carries the page the user was heading for to done() and to the sign-up link. The
 * links open above this page, while done() replaces it.
 */
#include "login_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_link_button.h"
#include "form_parts.h"
#include "login_hero.h"
#include "ui/kit/big_button.h"
#include "ui/kit/env_badge.h"
#include "ui/kit/field_label.h"
#include "ui/kit/top_bar.h"
#include "ui/router/location.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

LoginScreen::LoginScreen(Session& session, std::optional<QString> from, bool confirmed,
                         QWidget* parent)
    : QWidget(parent), m_session(session), m_from(std::move(from)) {
    setObjectName(QStringLiteral("login-screen"));

    // The build's badge sits under the form; production has none.
    auto* badgeRow = new QWidget;
    auto* badgeLayout = new QHBoxLayout(badgeRow);
    badgeLayout->setContentsMargins(0, 0, 0, 10);
    badgeLayout->addStretch(1);
    auto* badge = new EnvBadge(badgeRow);
    badgeLayout->addWidget(badge);
    badgeLayout->addStretch(1);
    // A hidden row takes no space in the layout, so its 10-pixel bottom margin goes too.
    if (!Env::badge()) badgeRow->setVisible(false);

    auto* bar = new TopBar(
        {.title = QStringLiteral("Intrare în cont"), .showBack = false, .showHome = true});
    // The badge row goes in as `below`, so it stays under whatever is added to `column` from here
    // on.
    QVBoxLayout* column = form::buildPage(this, bar, badgeRow);

    column->addWidget(new LoginHero);
    column->addSpacing(10);

    if (confirmed) {
        QLabel* notice = form::goodNews(QStringLiteral("login-email-confirmed"));
        form::setMessage(notice,
                         QStringLiteral("Adresa de email a fost confirmată. Intrați în cont."));
        column->addWidget(notice);
        column->addSpacing(2);
    }

    column->addWidget(new FieldLabel(QStringLiteral("Utilizator sau email")));
    m_identifier = form::field(QStringLiteral("login-email"),
                               QStringLiteral("numele de utilizator sau emailul"));
    m_identifier->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_identifier);

    column->addWidget(new FieldLabel(QStringLiteral("Parolă")));
    m_password = form::field(QStringLiteral("login-password"), QStringLiteral("parola"), true);
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { login(); });
    // Enter in the identifier goes on to the password, as a form does.
    connect(m_identifier, &QLineEdit::returnPressed, m_password,
            [this] { m_password->setFocus(Qt::TabFocusReason); });
    column->addWidget(m_password);

    m_errorLabel = form::message(QStringLiteral("login-error"), Palette::red);
    column->addWidget(m_errorLabel);

    column->addSpacing(8);
    m_submit = new BigButton({.label = QStringLiteral("Intră în cont"),
                              .onPressed = [this] { login(); },
                              .key = QStringLiteral("login-submit")});
    column->addWidget(m_submit);

    auto* forgotRow = new QHBoxLayout;
    forgotRow->addStretch(1);
    auto* forgot =
        new FormLinkButton(QStringLiteral("Ai uitat parola?"), QStringLiteral("login-forgot"));
    connect(forgot, &QAbstractButton::clicked, this,
            [this] { form::open(this, QStringLiteral("/forgot")); });
    forgotRow->addWidget(forgot);
    column->addLayout(forgotRow);

    column->addSpacing(4);
    auto* signup = new BigButton({.label = QStringLiteral("Nu ai cont? Înregistrează-te"),
                                  .onPressed =
                                      [this] {
                                          // With m_from unset the location is plain "/signup".
                                          // Otherwise the destination travels on as `from`, passed
                                          // through encodeComponent() because it sits inside
                                          // another location's query.
                                          QString to = QStringLiteral("/signup");
                                          if (m_from)
                                              to += QStringLiteral("?from=") +
                                                    Location::encodeComponent(*m_from);
                                          form::open(this, to);
                                      },
                                  .outlined = true,
                                  .key = QStringLiteral("login-signup")});
    column->addWidget(signup);
}

// Qt sends this event each time the widget is shown, and again when its window is restored, so
// m_shown is needed to tell the first time apart.
void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The user starts typing their name at once, the first time only: a
    // return to the screen keeps where they were.
    if (m_shown) return;
    m_shown = true;
    m_identifier->setFocus(Qt::OtherFocusReason);
}

// m_busy is kept apart from the button because Enter in the password field reaches login() without
// it.
void LoginScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setBusy(busy);
}

void LoginScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    form::setMessage(m_errorLabel, m_error);
}

QCoro::Task<> LoginScreen::login() {
    if (m_busy) co_return; // Enter while a sign-in runs
    QPointer<LoginScreen> self(this);
    setBusy(true);
    // Clears the last attempt's message, so it does not stand there while the new one runs.
    setError(std::nullopt);
    // Spaces around the name are dropped, " ana " becoming "ana", but the password goes as typed,
    // since a space may belong to it.
    const QString identifier = m_identifier->text().trimmed();
    const QString password = m_password->text();
    std::optional<QString> failure;
    try {
        co_await m_session.login(identifier, password);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // The user can leave during the wait. `self` is null once the screen is destroyed, and the
    // labels and buttons below are gone with it.
    if (!self) co_return;
    if (failure) setError(failure);
    setBusy(false);
    // Navigation comes last: it can take this screen away, so no member is used after it.
    if (!failure) done();
}

// Only a location that begins with '/' is followed: "/orders/7" is used, while "orders/7", an
// empty string or no value at all leads to "/home".
void LoginScreen::done() {
    if (m_from && m_from->startsWith(QLatin1Char('/')))
        form::go(this, *m_from);
    else
        form::go(this, QStringLiteral("/home"));
}

} // namespace quorvane
