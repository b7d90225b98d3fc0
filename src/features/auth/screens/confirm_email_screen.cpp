/*
 * Holds a user whose email address is not confirmed yet and offers to resend the mail, correct the
 * address or leave. The resend and correct buttons go through run(), which locks the buttons,
 * clears old messages and shows a failure. Once the server reports the address as confirmed, the
 * screen signs out and goes to the login page; this is checked when the application returns, after
 * a failed action and on exit. Each step that waits guards against the screen being closed
 * meanwhile.
 */
#include "confirm_email_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_parts.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/top_bar.h"
#include "ui/router/foreground_watch.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

ConfirmEmailScreen::ConfirmEmailScreen(Session& session, ForegroundWatch* foreground,
                                       QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("confirm-email-screen"));
    auto* bar = new TopBar({.title = QStringLiteral("Confirmați adresa de email"),
                            .showBack = false,
                            .showHome = true});
    QVBoxLayout* column = form::buildPage(this, bar);

    column->addWidget(form::paragraph(
        QStringLiteral("Pentru a intra în aplicație, vă rugăm să confirmați adresa de email."),
        true, QStringLiteral("email-gate")));
    column->addSpacing(6);
    column->addWidget(
        form::paragraph(QStringLiteral("V-am trimis un email de confirmare la adresa:")));
    // Created empty; showAddress() fills it at the end of the constructor and again on each
    // session change.
    m_address = form::paragraph(QString(), true, QStringLiteral("email-gate-address"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_address);
    column->addSpacing(6);
    column->addWidget(form::paragraph(
        QStringLiteral("1. Deschideți emailul și apăsați pe linkul de confirmare.")));
    column->addWidget(form::paragraph(
        QStringLiteral("2. Ieșiți din aplicație și intrați din nou, cu numele și parola.")));
    column->addSpacing(4);

    m_infoLabel = form::goodNews(QStringLiteral("email-gate-info"));
    column->addWidget(m_infoLabel);
    m_errorLabel = form::message(QStringLiteral("email-gate-error"), Palette::red);
    column->addWidget(m_errorLabel);
    column->addSpacing(6);

    m_resend = new BigButton({.label = QStringLiteral("Retrimite emailul de confirmare"),
                              .onPressed = [this] { run(&ConfirmEmailScreen::resendAction); },
                              .key = QStringLiteral("email-gate-resend")});
    column->addWidget(m_resend);
    m_exit = new BigButton({.label = QStringLiteral("Ieșire din aplicație"),
                            .onPressed = [this] { exit(); },
                            .outlined = true,
                            .key = QStringLiteral("email-gate-exit")});
    column->addWidget(m_exit);

    column->addSpacing(12);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #E2E5EA; border: none;"));
    column->addWidget(divider);
    column->addSpacing(12);

    column->addWidget(form::paragraph(QStringLiteral("Adresa de mai sus este greșită?"), true));
    column->addWidget(new FieldLabel(QStringLiteral("Scrieți adresa corectă")));
    m_field = form::field(QStringLiteral("email-gate-field"), QString());
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                 Qt::ImhNoPredictiveText);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy) run(&ConfirmEmailScreen::saveEmailAction);
    });
    column->addWidget(m_field);
    column->addSpacing(4);
    m_save = new BigButton({.label = QStringLiteral("Trimite confirmarea la adresa corectă"),
                            .onPressed = [this] { run(&ConfirmEmailScreen::saveEmailAction); },
                            .outlined = true,
                            .key = QStringLiteral("email-gate-save")});
    column->addWidget(m_save);

    // Called directly once, since changed() reports only later changes.
    showAddress();
    connect(&m_session, &Session::changed, this, &ConfirmEmailScreen::showAddress);
    if (foreground)
        connect(foreground, &ForegroundWatch::returned, this,
                &ConfirmEmailScreen::applicationResumed);
}

void ConfirmEmailScreen::showAddress() {
    const auto& user = m_session.user();
    // Without a user or an email the line is empty, as after a sign-out.
    m_address->setText(user && user->email ? *user->email : QString());
}

void ConfirmEmailScreen::setBusy(bool busy) {
    m_busy = busy;
    m_resend->setBusy(busy);
    // The outlined buttons are disabled while busy rather than spinning.
    m_exit->setOnPressed(busy ? std::function<void()>() : [this] { exit(); });
    // An empty function disables the button. Both callbacks are put back when busy ends, so they
    // must match the ones given in the constructor.
    m_save->setOnPressed(busy ? std::function<void()>()
                              : [this] { run(&ConfirmEmailScreen::saveEmailAction); });
}

void ConfirmEmailScreen::setInfo(std::optional<QString> info) {
    m_info = std::move(info);
    form::setMessage(m_infoLabel, m_info);
}

void ConfirmEmailScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    form::setMessage(m_errorLabel, m_error);
}

void ConfirmEmailScreen::applicationResumed() {
    checkOnResume();
}

QCoro::Task<> ConfirmEmailScreen::checkOnResume() {
    // Separate from m_busy, so a return to the application can be checked even while a button's
    // action is waiting.
    if (m_checking) co_return; // one check at a time
    QPointer<ConfirmEmailScreen> self(this);
    m_checking = true;
    co_await leaveIfConfirmed();
    if (self) m_checking = false;
}

// Takes a member coroutine and wraps it with the busy lock and error display. Actions may throw
// freely and set their own info or error text; they must not call setBusy().
QCoro::Task<> ConfirmEmailScreen::run(Action action) {
    if (m_busy) co_return;
    QPointer<ConfirmEmailScreen> self(this);
    setBusy(true);
    // Cleared before the action starts, so a message the action sets itself survives to the end.
    setInfo(std::nullopt);
    setError(std::nullopt);
    std::optional<QString> failure;
    try {
        co_await (this->*action)();
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self) co_return;
    // Handled outside the catch block because C++ does not allow co_await inside a handler.
    if (failure) {
        // The address may have been confirmed meanwhile, which is why it failed.
        const bool left = co_await leaveIfConfirmed();
        if (!self) co_return;
        // When the check has already led to the login page, the failure no longer matters and is
        // not shown.
        if (!left) setError(failure);
    }
    // Released only after the extra check, so no second action can start while a sign-out may be
    // under way.
    setBusy(false);
}

QCoro::Task<> ConfirmEmailScreen::resendAction() {
    QPointer<ConfirmEmailScreen> self(this);
    co_await m_session.resendEmailConfirm();
    if (!self) co_return;
    setInfo(sentText());
}

QCoro::Task<> ConfirmEmailScreen::saveEmailAction() {
    const QString email = m_field->text().trimmed();
    if (email.isEmpty()) {
        // Set directly instead of thrown: run() then sees no failure, asks the server nothing and
        // leaves this text in place.
        setError(QStringLiteral("Scrieți adresa de email corectă."));
        co_return;
    }
    QPointer<ConfirmEmailScreen> self(this);
    // On success the session takes the new user and emits changed(), which updates the address
    // shown above.
    const bool sent = co_await m_session.changeEmail(email);
    if (!self) co_return;
    // Reached only without an exception; after a failed request the typed address stays for
    // correction.
    m_field->clear();
    setInfo(sent ? sentText()
                 : QStringLiteral("Adresa a fost schimbată, dar emailul nu a putut fi trimis acum. "
                                  "Apăsați „Retrimite emailul de confirmare”."));
}

// True means the address is confirmed and the sign-out is done, even if the screen closed during
// it. False leaves the session as it was.
QCoro::Task<bool> ConfirmEmailScreen::leaveIfConfirmed() {
    QPointer<ConfirmEmailScreen> self(this);
    Session& session = m_session;
    bool confirmed = false;
    try {
        confirmed = co_await session.emailConfirmedNow();
    } catch (const std::exception&) {
        co_return false; // an unanswered check counts as not confirmed
    }
    if (!confirmed || !self) co_return false;
    // The sign-out comes first, so the login page opens with no user signed in.
    co_await session.logout();
    if (self) form::go(self, QStringLiteral("/login?confirmed=1"));
    co_return true;
}

QCoro::Task<> ConfirmEmailScreen::exit() {
    QPointer<ConfirmEmailScreen> self(this);
    // The reference is copied out of the screen because the sign-out below runs even if the screen
    // closed during the check; reading m_session then would go through a destroyed object.
    Session& session = m_session;
    bool confirmed = false;
    try {
        // Asked before the sign-out, while the client still has its token. A failed check leaves
        // confirmed false, which leads to the plain login page but does not stop the exit.
        confirmed = co_await session.emailConfirmedNow();
    } catch (const std::exception&) {
    }
    co_await session.logout();
    if (self)
        form::go(self, confirmed ? QStringLiteral("/login?confirmed=1") : QStringLiteral("/login"));
}

} // namespace quorvane
