/*
 * Lets the user replace the password, either by choice or because the account demands it. The
 * constructor picks the mode once and lays out the form for it. Saving checks the inputs locally,
 * sends them through the session and then either shows the failure or moves on to "/home". Both
 * coroutines hold a guarded pointer, since the screen may be closed while the server is asked.
 */
#include "change_password_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_link_button.h"
#include "form_parts.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

// The order decides which message is shown. With current "parola12", a new "parola1" has 7
// characters and gets the length message; a new "parola12" gets the must-differ message even if
// the repeat is wrong too.
std::optional<QString> ChangePasswordScreen::check(const QString& current, const QString& fresh,
                                                   const QString& again) {
    if (current.isEmpty()) return QStringLiteral("Scrie parola actuală");
    if (fresh.size() < 8)
        return QStringLiteral("Parola nouă trebuie să aibă cel puțin 8 caractere");
    if (fresh == current) return QStringLiteral("Parola nouă trebuie să fie diferită de cea veche");
    if (again != fresh) return QStringLiteral("Parolele noi nu sunt la fel");
    return std::nullopt;
}

ChangePasswordScreen::ChangePasswordScreen(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("change-password-screen"));
    const auto& user = session.user();
    // Fixed for the life of the screen, because the back button, notice and sign-out link are
    // built from it. A later change of the user does not rearrange the form.
    m_forced = user && user->mustChangePassword;

    auto* bar = new TopBar(
        {.title = QStringLiteral("Schimbă parola"), .showBack = !m_forced, .showHome = true});
    QVBoxLayout* column = form::buildPage(this, bar);

    if (m_forced) {
        auto* notice = new QLabel(QStringLiteral("Contul ") + (user ? user->username : QString()) +
                                  QStringLiteral(" are o parolă de început. Alege o parolă nouă "
                                                 "ca să poți folosi aplicația."));
        notice->setObjectName(QStringLiteral("must-change-password"));
        notice->setWordWrap(true);
        // The text contains the username; QLabel's automatic format could render markup in it.
        notice->setTextFormat(Qt::PlainText);
        notice->setStyleSheet(QStringLiteral(
            "QLabel#must-change-password { background: #FFF7E6; color: #7A4B00; "
            "border: 1px solid #F5D9A8; border-radius: 12px; padding: 12px 14px; }"));
        column->addWidget(notice);
        column->addSpacing(6);
    }

    column->addWidget(new FieldLabel(QStringLiteral("Parola actuală")));
    m_old = form::field(QStringLiteral("pw-old"), QString(), true);
    column->addWidget(m_old);
    column->addWidget(new FieldLabel(QStringLiteral("Parola nouă")));
    m_new = form::field(QStringLiteral("pw-new"), QStringLiteral("cel puțin 8 caractere"), true);
    column->addWidget(m_new);
    column->addWidget(new FieldLabel(QStringLiteral("Parola nouă, încă o dată")));
    m_again = form::field(QStringLiteral("pw-again"), QString(), true);
    // Enter does not go through the button, so save() itself has to refuse a second start while
    // busy.
    connect(m_again, &QLineEdit::returnPressed, this, [this] { save(); });
    column->addWidget(m_again);

    m_errorLabel = form::message(QStringLiteral("pw-error"), Palette::red);
    column->addWidget(m_errorLabel);
    column->addSpacing(8);
    m_save = new BigButton({.label = QStringLiteral("Salvează parola"),
                            .onPressed = [this] { save(); },
                            .key = QStringLiteral("pw-save")});
    column->addWidget(m_save);

    // Forced mode has no back button; this link is the way to leave the account without choosing a
    // password.
    if (m_forced) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* out =
            new FormLinkButton(QStringLiteral("Ieși din cont"), QStringLiteral("pw-logout"));
        connect(out, &QAbstractButton::clicked, this, [this] { signOut(); });
        row->addWidget(out);
        row->addStretch(1);
        column->addSpacing(4);
        column->addLayout(row);
    }
}

void ChangePasswordScreen::setBusy(bool busy) {
    m_busy = busy;
    m_save->setBusy(busy);
}

void ChangePasswordScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    form::setMessage(m_errorLabel, m_error);
}

QCoro::Task<> ChangePasswordScreen::save() {
    if (m_busy) co_return;
    // Copied before the wait, so the values sent are the ones that were checked, even if the
    // fields are edited meanwhile.
    const QString current = m_old->text();
    const QString fresh = m_new->text();
    // Passing inputs give no error, which also clears the message of an earlier attempt.
    setError(check(current, fresh, m_again->text()));
    if (m_error) co_return;

    QPointer<ChangePasswordScreen> self(this);
    setBusy(true);
    // Kept in a local because the screen may be gone when the request fails; members are touched
    // only after the check below.
    std::optional<QString> failure;
    try {
        co_await m_session.changePassword(current, fresh);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self) co_return;
    // Released before the outcome is looked at, so a failed attempt can be repeated.
    setBusy(false);
    if (failure) {
        setError(failure);
        co_return;
    }
    showToast(this, QStringLiteral("Parola a fost schimbată"));
    // Navigation comes last: nothing after it uses this screen.
    form::go(this, QStringLiteral("/home"));
}

QCoro::Task<> ChangePasswordScreen::signOut() {
    QPointer<ChangePasswordScreen> self(this);
    // logout() ignores a failed server request, so signing out also works offline.
    co_await m_session.logout();
    if (self) form::go(self, QStringLiteral("/login"));
}

} // namespace quorvane
