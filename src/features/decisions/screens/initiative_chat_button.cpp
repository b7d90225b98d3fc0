/*
 * Shows one outlined button with the message count; a press pushes the chat page.
 */
#include "initiative_chat_button.h"

#include "initiative_chat_page.h"
#include "ui/kit/big_button.h"
#include "ui/router/page_history.h"

#include <QVBoxLayout>

namespace quorvane {

InitiativeChatButton::InitiativeChatButton(GroupsService& groups, DecisionView decision,
                                           QString groupId, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_decision(std::move(decision)),
      m_groupId(std::move(groupId)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The count is read from m_decision, as the decision argument has been moved from by now; a
    // missing count shows as 0.
    layout->addWidget(new BigButton({.label = QStringLiteral("✉  Chatul inițiativei · ") +
                                              QString::number(m_decision.messages.value_or(0)),
                                     .onPressed = [this] { open(); },
                                     .outlined = true,
                                     .key = QStringLiteral("initiative-chat")}));
}

void InitiativeChatButton::open() {
    // The page gets its own copy of the decision as this button holds it.
    pushPage(this, new InitiativeChatPage(m_groups, m_decision, m_groupId));
}

} // namespace quorvane
