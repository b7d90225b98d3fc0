/*
 * Sends one invitation at a time and shows its outcome in the same sheet. The button and Enter
 * both go through press(), which sends while m_reply is empty and clears the form once it is set.
 * send() fills m_reply or shows the error, and sync() then redraws the result area and the
 * button's label from m_reply. showInviteSheet() puts the whole form into a sheet.
 */
#include "invite_sheet.h"

#include "core/failure.h"
#include "features/controls/group_texts.h"
#include "features/groups/groups_service.h"
#include "invite_code_box.h"
#include "ui/kit/big_button.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

void colour(QLabel* label, QRgb rgb) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
}

} // namespace

InviteSheet::InviteSheet(GroupsService& groups, QString groupId, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_groupId(std::move(groupId)) {
    setObjectName(QStringLiteral("invite-sheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(new SheetHeader(QStringLiteral("Invită în grup")));
    auto* hint = new QLabel(QStringLiteral("Numele contului din aplicație sau emailul omului."));
    hint->setWordWrap(true);
    colour(hint, Palette::muted);
    layout->addWidget(hint);

    m_who = new QLineEdit;
    m_who->setObjectName(QStringLiteral("invite-who"));
    m_who->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_who->setPlaceholderText(QStringLiteral("de exemplu: ion.popescu sau ion@exemplu.ro"));
    connect(m_who, &QLineEdit::returnPressed, this, &InviteSheet::press);
    layout->addWidget(m_who);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("invite-error"));
    m_error->setWordWrap(true);
    colour(m_error, Palette::red);
    m_error->hide();
    layout->addWidget(m_error);

    m_result = new QWidget;
    m_resultLayout = new QVBoxLayout(m_result);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    m_resultLayout->setSpacing(8);
    m_result->hide();
    layout->addWidget(m_result);

    m_send = new BigButton({.label = QStringLiteral("Trimite invitația"),
                            .onPressed = [this] { press(); },
                            .height = 48,
                            .key = QStringLiteral("invite-send")});
    layout->addWidget(m_send);
    layout->addStretch(1);
    // The field is not on screen during construction, so taking the focus waits for the event
    // loop.
    QTimer::singleShot(0, m_who, [who = QPointer<QLineEdit>(m_who)] {
        if (who) who->setFocus();
    });
}

void InviteSheet::press() {
    // Enter reaches this method without passing through the button, so the button's own busy state
    // would not stop a second send.
    if (m_busy) return;
    // Once a reply is shown the button reads "Încă una"; Enter does the same.
    if (m_reply) {
        clearReply();
        return;
    }
    send();
}

void InviteSheet::clearReply() {
    // The error label needs no clearing: send() hid it before this reply came.
    m_reply.reset();
    m_who->clear();
    sync();
}

QCoro::Task<> InviteSheet::send() {
    const QString who = m_who->text().trimmed();
    // A blank field, or one with spaces only, sends nothing and leaves the sheet as it was.
    if (who.isEmpty()) co_return;
    // A QCoro task runs at once up to its first wait, so the flag is set before press() returns.
    m_busy = true;
    m_send->setBusy(true);
    m_error->hide();
    QPointer<InviteSheet> self(this);
    std::optional<QString> email, username;
    if (who.contains(QLatin1Char('@')))
        email = who;
    else
        username = who;
    try {
        InviteView reply = co_await m_groups.invite(m_groupId, email, username);
        // The sheet may have been closed during the wait, so its members are reached only after
        // this check.
        if (!self) co_return;
        self->m_reply = std::move(reply);
    } catch (const std::exception& e) {
        // A failure leaves m_reply empty and the typed text in place, so the next press tries
        // again.
        if (!self) co_return;
        self->m_error->setText(failureText(e));
        self->m_error->show();
    }
    self->m_busy = false;
    self->m_send->setBusy(false);
    self->sync();
}

void InviteSheet::sync() {
    while (QLayoutItem* item = m_resultLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() acts only when the event loop runs again; hiding takes the old result
            // off the screen now.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_result->setVisible(bool(m_reply));
    m_send->setLabel(m_reply ? QStringLiteral("Încă una") : QStringLiteral("Trimite invitația"));
    if (!m_reply) return;
    auto* line = new QLabel(inviteResultLine(*m_reply));
    line->setObjectName(QStringLiteral("invite-result"));
    line->setWordWrap(true);
    m_resultLayout->addWidget(line);
    // The code box appears only for a reply that carries a code; other replies show just the
    // result line.
    if (m_reply->code) m_resultLayout->addWidget(new InviteCodeBox(*m_reply));
}

QCoro::Task<> showInviteSheet(QWidget* context, GroupsService& groups, QString groupId) {
    // The builder can run later than this line, so it holds the service through a QPointer and
    // gives no widget if the service is gone by then.
    QPointer<GroupsService> service(&groups);
    // Built apart from the wait: g++ 12 mishandles temporaries inside co_await.
    std::function<QWidget*()> builder = [service, groupId]() -> QWidget* {
        return service ? new InviteSheet(*service, groupId) : nullptr;
    };
    Sheet::Options options;
    options.isScrollControlled = true;
    co_await openSheet(context, std::move(builder), options);
}

} // namespace quorvane
