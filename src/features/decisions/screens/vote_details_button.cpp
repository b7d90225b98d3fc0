/*
 * Builds the vote's button and, when the open flag is set, a card of text lines below it, all in
 * the constructor. The widget stores neither the decision nor the flag, so showing a changed one
 * takes a newly built widget. A press only runs the callback handed in, and whoever owns the flag
 * has to flip it and build again. The lines run from dates to counts to the optional tie note, and
 * end with either the voters or the secrecy note.
 */
#include "vote_details_button.h"

#include "decision_widgets.h"
#include "features/decisions/decision_display.h"
#include "features/decisions/vote_stages.h"
#include "ui/kit/big_button.h"
#include "ui/kit/theme.h"
#include "vote_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

VoteDetailsButton::VoteDetailsButton(const DecisionView& d, bool open,
                                     std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new BigButton(
        {.label = (open ? QStringLiteral("▲  ") : QStringLiteral("☑  ")) + QStringLiteral("Votul"),
         .onPressed = std::move(onToggle),
         .outlined = true,
         .key = QStringLiteral("vote-details")}));
    // Closed, the widget ends here with the button alone, and none of the card's texts are worked
    // out.
    if (!open) return;
    auto* inner = new QWidget;
    auto* card = new QVBoxLayout(inner);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(6);
    card->addWidget(decisionLine(QStringLiteral("Deschis: ") + voteDayTime(d.openedAt),
                                 Palette::text, 0, QFont::Normal, QStringLiteral("vote-opened")));
    card->addWidget(
        decisionLine(voteEndLine(d), Palette::text, 0, QFont::Normal, QStringLiteral("vote-end")));
    card->addWidget(decisionLine(voteCountsLine(d), Palette::text, 0, QFont::Normal,
                                 QStringLiteral("vote-counts")));
    // An unset flag counts as false, so the tie line appears only when the decision explicitly
    // says the leader's vote settled it.
    if (d.tieByLeader.value_or(false))
        card->addWidget(
            decisionLine(QStringLiteral("Egalitate: a hotărât votul liderului de grup."),
                         Palette::text, 0, QFont::Bold, QStringLiteral("vote-tie")));
    // Names need an explicit true: a ballot that is false or unset falls to the secret branch,
    // which never calls whoVoted.
    if (d.openBallot.value_or(false)) {
        card->addWidget(
            decisionLine(QStringLiteral("Pentru: ") +
                             whoVoted(d, QStringLiteral("yes")).join(QStringLiteral(", ")),
                         Palette::text, 0, QFont::Normal, QStringLiteral("vote-who-yes")));
        // Joining an empty list gives an empty string, so with nobody against, the line still
        // appears with just its label.
        card->addWidget(
            decisionLine(QStringLiteral("Împotrivă: ") +
                             whoVoted(d, QStringLiteral("no")).join(QStringLiteral(", ")),
                         Palette::text, 0, QFont::Normal, QStringLiteral("vote-who-no")));
    } else {
        card->addWidget(
            decisionLine(QStringLiteral("Vot secret (despre persoane): se văd numai numerele."),
                         Palette::muted, 0, QFont::Normal, QStringLiteral("vote-secret")));
    }
    auto* frame = voteCard(inner);
    frame->setObjectName(QStringLiteral("vote-details-card"));
    layout->addWidget(frame);
}

} // namespace quorvane
