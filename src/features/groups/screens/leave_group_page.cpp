/*
 * Asks for a reason and then takes the user out of the group. sync() is the one place that turns
 * state into display: it runs on typing, on the service's `changed` signal and around an attempt
 * to leave, and draws the name, counter, note and buttons from the text, m_busy and m_error.
 * leave() carries that state through one attempt, ending on the groups list or back on this page
 * with the error shown.
 */
#include "leave_group_page.h"

#include "core/failure.h"
#include "features/groups/groups_service.h"
#include "ui/kit/big_button.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

void colour(QLabel* label, QRgb color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
}

} // namespace

LeaveGroupPage::LeaveGroupPage(GroupsService& groups, QString groupId, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_id(std::move(groupId)) {
    setObjectName(QStringLiteral("leave-group-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar({.title = QStringLiteral("Ieșire din grup"),
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = m_id}));
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(10);
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("leave-group-name"));
    m_name->setWordWrap(true);
    m_name->setFont(kitFont(4, QFont::Bold));
    list->addWidget(m_name);
    auto* warning = new QLabel(QStringLiteral(
        "Ieșirea din grup te scoate din rețea: nu mai ai apelurile, chatul, postările, "
        "documentele, evenimentele și voturile grupului. Te poți întoarce doar cu o invitație "
        "nouă."));
    warning->setObjectName(QStringLiteral("leave-warning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral(
        "QLabel{background:#FEF2F2;border:1px solid #FCA5A5;border-radius:10px;padding:10px;"
        "color:#B91C1C;}"));
    list->addWidget(warning);
    auto* heading = new QLabel(QStringLiteral("Motivul plecării (obligatoriu)"));
    heading->setFont(kitFont(0, QFont::Bold));
    list->addWidget(heading);
    m_reason = new QPlainTextEdit;
    m_reason->setObjectName(QStringLiteral("leave-reason"));
    m_reason->setPlaceholderText(QStringLiteral("Scrie de ce pleci din grup"));
    growWithText(m_reason, 5, 12);
    // What goes past the limit is refused where it is typed.
    limitLength(m_reason, maxReason);
    // sync() uses the counter, the note and both buttons, which are made further down, so nothing
    // may edit the text until the constructor has built them.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { sync(); });
    list->addWidget(m_reason);
    m_counter = new QLabel;
    m_counter->setAlignment(Qt::AlignRight);
    colour(m_counter, Palette::muted);
    list->addWidget(m_counter);
    list->addStretch(1);
    layout->addWidget(body, 1);

    auto* bar = new QWidget;
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 16, 12);
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("leave-error"));
    m_note->setWordWrap(true);
    barLayout->addWidget(m_note);
    auto* row = new QHBoxLayout;
    m_stay = new BigButton({.label = QStringLiteral("Renunță"),
                            .onPressed =
                                [this] {
                                    // With no router, or no page to go back to, the press does
                                    // nothing.
                                    if (Router* r = Router::forNavigation(this); r && r->canPop())
                                        r->pop();
                                },
                            .outlined = true,
                            .key = QStringLiteral("leave-stay")});
    // Made without an action; sync() gives it one as soon as there is a reason.
    m_confirm = new BigButton({.label = QStringLiteral("Ies din grup"),
                               .color = Palette::red,
                               .key = QStringLiteral("leave-confirm")});
    row->addWidget(m_stay, 1);
    row->addWidget(m_confirm, 1);
    barLayout->addLayout(row);
    layout->addWidget(bar);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);

    connect(&m_groups, &GroupsService::changed, this, &LeaveGroupPage::sync);
    sync();
}

void LeaveGroupPage::sync() {
    // When the service has no group with this id, the name line hides and the rest of the page
    // works on, since leave() needs only m_id.
    const auto view = m_groups.byId(m_id);
    m_name->setVisible(view.has_value());
    if (view) m_name->setText(QStringLiteral("Grupul „") + view->group.name + QStringLiteral("”"));
    const QString reason = m_reason->toPlainText().trimmed();
    // Counts the text as typed, while the check for a reason uses the trimmed text: three spaces
    // show 3/2000 and still count as no reason.
    m_counter->setText(QStringLiteral("%1/%2").arg(m_reason->toPlainText().size()).arg(maxReason));
    // An error takes precedence over the hint and stays while the user types, until the next
    // attempt resets it.
    if (m_error) {
        m_note->setObjectName(QStringLiteral("leave-error"));
        m_note->setText(*m_error);
        colour(m_note, Palette::red);
        m_note->show();
    } else if (reason.isEmpty()) {
        // The label's object name follows its role, so a lookup by name finds either the error or
        // the hint, never both.
        m_note->setObjectName(QStringLiteral("leave-hint"));
        m_note->setText(QStringLiteral("Scrie motivul plecării"));
        colour(m_note, Palette::muted);
        m_note->show();
    } else {
        m_note->hide();
    }
    m_stay->setEnabled(!m_busy);
    m_confirm->setBusy(m_busy);
    // An empty function takes the action away while the reason is blank or an attempt is running.
    m_confirm->setOnPressed(reason.isEmpty() || m_busy ? std::function<void()>()
                                                       : [this] { leave(); });
}

QCoro::Task<> LeaveGroupPage::leave() {
    const QString reason = m_reason->toPlainText().trimmed();
    // Checked again because leave() is public and can be called without the button.
    if (reason.isEmpty() || m_busy) co_return;
    QPointer<LeaveGroupPage> self(this);
    m_busy = true;
    // The previous error is dropped before the wait, so this sync() shows the busy state without
    // it.
    m_error.reset();
    sync();
    try {
        co_await m_groups.leave(m_id, reason);
        // The page may be destroyed while the service works; from here on its members are reached
        // through self, after a check.
        if (!self) co_return;
        self->m_busy = false;
        if (Router* r = Router::forNavigation(self)) {
            // Leaving the page ends the attempt, so no redraw follows. Without a router the code
            // runs on to the common end below, which makes the buttons usable again.
            r->go(QStringLiteral("/groups"));
            co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Only stored here; the sync() at the end puts it on the page.
        self->m_error = failureText(e);
    }
    if (!self) co_return;
    self->m_busy = false;
    self->sync();
}

} // namespace quorvane
