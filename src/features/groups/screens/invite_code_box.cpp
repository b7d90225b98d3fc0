/*
 * Builds a box from one InviteView: the code in large type, then the expiry and the link where the
 * invitation has them, and the copy button. The box keeps its own InviteView and does not redraw,
 * so another invitation needs another box.
 */
#include "invite_code_box.h"

#include "features/controls/group_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* line(const QString& text, QWidget* parent, bool grey, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(align);
    if (grey) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
        label->setPalette(pal);
    }
    return label;
}

} // namespace

InviteCodeBox::InviteCodeBox(InviteView invite, QWidget* parent)
    : QFrame(parent), m_invite(std::move(invite)) {
    setObjectName(QStringLiteral("invite-code-box"));
    // The id selector keeps the background and border on the frame; without it the labels inside
    // would take them as well.
    setStyleSheet(QStringLiteral("#invite-code-box { background: #F5F7FB; border: 1px solid "
                                 "#E2E5EA; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(line(QStringLiteral("Codul de invitație"), this, true, Qt::AlignLeft));

    // Read from m_invite, because the parameter was moved from in the initialiser list and no
    // longer holds the invitation.
    auto* code = line(prettyCode(m_invite.code.value_or(QString())), this, false, Qt::AlignCenter);
    code->setObjectName(QStringLiteral("invite-code"));
    QFont big = kitFont(8, QFont::Bold);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    code->setFont(big);
    // The code can be selected by itself, for someone who does not want the whole message the
    // button copies.
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(code);

    // No expiry text means no row at all, rather than an empty line in the box.
    if (auto until = inviteExpiryText(m_invite.expiresAt)) {
        auto* expiry = line(*until, this, true, Qt::AlignCenter);
        expiry->setObjectName(QStringLiteral("invite-expiry"));
        expiry->setFont(kitFont(-1));
        layout->addWidget(expiry);
    }
    if (m_invite.link) {
        auto* link = line(*m_invite.link, this, false, Qt::AlignCenter);
        link->setObjectName(QStringLiteral("invite-link"));
        link->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(link);
    }
    auto* copy = new QPushButton(Icons::copy(Palette::of(Palette::text)),
                                 QStringLiteral("Copiază mesajul (link + cod)"), this);
    copy->setObjectName(QStringLiteral("invite-copy"));
    copy->setFlat(true);
    copy->setCursor(Qt::PointingHandCursor);
    connect(copy, &QPushButton::clicked, this, [this] {
        // The text is made at the click from the stored invitation, so it matches what message()
        // gives to other callers.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(message());
        showToast(this, QStringLiteral("Mesajul e copiat: trimite-l pe WhatsApp, SMS, email"));
    });
    layout->addWidget(copy);
}

QString InviteCodeBox::message() const {
    return inviteMessage(m_invite);
}

} // namespace quorvane
