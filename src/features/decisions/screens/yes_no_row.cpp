/*
 * Lays out two vote buttons, marks the one matching the current choice and reports a press as
 * "yes" or "no".
 */
#include "yes_no_row.h"

#include "features/controls/drafting_kit.h"
#include "ui/kit/big_button.h"

#include <QHBoxLayout>

namespace quorvane {

YesNoRow::YesNoRow(Args args, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto pressed = [&](const char* choice) -> std::function<void()> {
        // An empty handler stands for a button that is off.
        if (args.busy || !args.onVote) return {};
        // onVote is copied, because args ends with the constructor.
        return [onVote = args.onVote, c = QString::fromLatin1(choice)] { onVote(c); };
    };
    // With the default label, a "yes" choice reads "✓ Da"; no choice leaves both unmarked.
    const QString yes =
        (args.choice == QStringLiteral("yes") ? QStringLiteral("✓ ") : QString()) + args.yesLabel;
    const QString no =
        args.choice == QStringLiteral("no") ? QStringLiteral("✓ Nu") : QStringLiteral("Nu");
    row->addWidget(draftButton(yes, args.keyPrefix + QStringLiteral("-yes"), DraftStyle::light,
                               pressed("yes")));
    row->addWidget(draftButton(no, args.keyPrefix + QStringLiteral("-no"), DraftStyle::secondary,
                               pressed("no")));
}

} // namespace quorvane
