/*
 * Builds the card of one invitation and sends the answer to it. Both buttons are bound to a single
 * SendAction, which starts run() with the chosen action; run() awaits the groups service and ends
 * in a toast, after success and failure alike. The card can be destroyed while a request is under
 * way, so run() has to finish without it.
 */
#include "invite_card.h"

#include "core/failure.h"
#include "features/groups/groups_service.h"
#include "features/groups/tier_label.h"
#include "ui/kit/big_button.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

InviteCard::InviteCard(InviteView invite, GroupsService& groups, QWidget* parent)
    : QFrame(parent), m_invite(std::move(invite)), m_groups(groups) {
    // From here on the texts read m_invite, because the invite parameter has been moved from. The
    // id in the names and keys tells apart several cards in one list.
    setObjectName(QStringLiteral("invite-") + m_invite.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);

    auto* line = new QLabel(m_invite.by.name + QStringLiteral(" te invită în „") +
                                m_invite.group.name + QStringLiteral("”"),
                            this);
    line->setObjectName(QStringLiteral("invite-text"));
    line->setWordWrap(true);
    line->setFont(kitFont(1, QFont::Bold));
    column->addWidget(line);

    auto* tier = new QLabel(tierLabel(m_invite.group.tier), this);
    tier->setObjectName(QStringLiteral("invite-tier"));
    tier->setFont(kitFont(-1));
    // A copy is changed and set back, so only the text colour differs from the label's own
    // palette.
    QPalette muted = tier->palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    tier->setPalette(muted);
    column->addWidget(tier);
    column->addSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_accept = new BigButton({.label = QStringLiteral("Intru"),
                              .color = Palette::green,
                              .height = 40,
                              .key = QStringLiteral("invite-accept-") + m_invite.id},
                             this);
    m_decline = new BigButton({.label = QStringLiteral("Refuz"),
                               .outlined = true,
                               .height = 40,
                               .key = QStringLiteral("invite-decline-") + m_invite.id},
                              this);
    // Equal stretch gives both buttons the same share of the width, whatever the length of their
    // labels.
    row->addWidget(m_accept, 1);
    row->addWidget(m_decline, 1);
    column->addLayout(row);
    // One action for both: while either request runs, both show busy.
    m_send = new SendAction(this);
    m_send->bind(m_accept, [this] { return run(Action::accept); });
    m_send->bind(m_decline, [this] { return run(Action::decline); });
}

bool InviteCard::busy() const {
    return m_send->busy();
}

QCoro::Task<> InviteCard::run(Action action) {
    // The toast goes over the window: the card itself may be gone by then.
    QPointer<QWidget> host(window());
    // Taken into the coroutine's own frame before the first co_await, since the card's members may
    // no longer be read once it is destroyed. The reference is bound to the service itself, not to
    // the card's member.
    const QString id = m_invite.id;
    const QString group = m_invite.group.name;
    GroupsService& groups = m_groups;
    QString message;
    // A std::exception from either request becomes the text of the toast, so the task still ends
    // normally and passes no error on to its caller.
    try {
        if (action == Action::accept) {
            co_await groups.accept(id);
            message = QStringLiteral("Ai intrat în „") + group + QStringLiteral("”");
        } else {
            co_await groups.decline(id);
            message = QStringLiteral("Invitație refuzată");
        }
    } catch (const std::exception& e) {
        message = failureText(e);
    }
    // With the window gone as well there is nowhere to show the outcome, and it is dropped.
    if (host) showToast(host, message);
}

void InviteCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::of(Palette::border), 1));
    p.setBrush(Palette::of(Palette::white));
    // The pen is one pixel wide and centred on the outline; half a pixel inward keeps the whole
    // stroke within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace quorvane
