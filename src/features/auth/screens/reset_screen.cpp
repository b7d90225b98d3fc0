/*
 * Takes a new password and sends it to the session together with the token the screen was built
 * with. save() runs one request at a time behind m_busy. A failure shows a toast and keeps the
 * form open for another try; a success shows a toast and replaces the page with the sign-in
 * screen.
 */
#include "reset_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "form_parts.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

ResetScreen::ResetScreen(Session& session, QString token, QWidget* parent)
    : QWidget(parent), m_session(session), m_token(std::move(token)) {
    setObjectName(QStringLiteral("reset-screen"));
    auto* bar =
        new TopBar({.title = QStringLiteral("New password"), .showBack = true, .showHome = true});
    QVBoxLayout* column = form::buildPage(this, bar);

    column->addWidget(new FieldLabel(QStringLiteral("Password")));
    m_password =
        form::field(QStringLiteral("reset-password"), QStringLiteral("Enter new password"), true);
    column->addWidget(m_password);
    column->addSpacing(8);
    m_save = new BigButton({.label = QStringLiteral("Save password"),
                            .onPressed = [this] { save(); },
                            .key = QStringLiteral("reset-save")});
    column->addWidget(m_save);
}

void ResetScreen::setBusy(bool busy) {
    m_busy = busy;
    m_save->setBusy(busy);
}

QCoro::Task<> ResetScreen::save() {
    if (m_busy) co_return;
    QPointer<ResetScreen> self(this);
    setBusy(true);
    std::optional<QString> failure;
    try {
        // The token goes as it was given, even when empty, and the password untrimmed; a refusal
        // arrives here as an exception.
        co_await m_session.reset(m_token, m_password->text());
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // A screen destroyed during the wait must not be touched, so this check precedes both
    // outcomes.
    if (!self) co_return;
    // Released before the outcomes part, so a failed attempt leaves the button usable and the
    // typed password in place.
    setBusy(false);
    if (failure) {
        showToast(this, *failure);
        co_return;
    }
    showToast(this, QStringLiteral("Parola a fost schimbata"));
    form::go(this, QStringLiteral("/login"));
}

} // namespace quorvane
