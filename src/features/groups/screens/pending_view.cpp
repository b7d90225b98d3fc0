/*
 * Builds, entirely in the constructor, the centred column shown while a group votes on an
 * admission: an icon, the state of the vote, a fixed note and a flat give-up button. The vote is
 * read once from the membership handed in, so a later change of the vote needs a new widget. The
 * button only runs the callback; leaving the screen or reloading is up to the caller.
 */
#include "pending_view.h"

#include "features/controls/group_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

PendingView::PendingView(std::optional<GroupView> membership, std::function<void()> giveUp,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pending-view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // vertically centred.
    layout->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::ballot(QColor(0xF5, 0x9E, 0x0B)), 40, icon));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFont(kitFont(22));
    QPalette amber = icon->palette();
    amber.setColor(QPalette::WindowText, QColor(0xF5, 0x9E, 0x0B));
    icon->setPalette(amber);
    layout->addWidget(icon);

    // Without a membership the label is still added, only with empty text.
    auto* text = new QLabel(membership ? pendingText(membership->vote) : QString());
    text->setObjectName(QStringLiteral("pending-text"));
    text->setFont(kitFont(1, QFont::Bold));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* note = new QLabel(QStringLiteral("Membrii grupului votează dacă te primesc. Până atunci "
                                           "nu vezi membrii și postările grupului."));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    note->setPalette(grey);
    layout->addWidget(note);

    auto* renunt = new QPushButton(QStringLiteral("Renunț"));
    renunt->setObjectName(QStringLiteral("pending-give-up"));
    renunt->setFlat(true);
    renunt->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 600;"));
    // The callback may be empty, and calling an empty std::function throws std::bad_function_call,
    // hence the test.
    connect(renunt, &QPushButton::clicked, this, [giveUp = std::move(giveUp)] {
        if (giveUp) giveUp();
    });
    layout->addWidget(renunt, 0, Qt::AlignCenter);
    layout->addStretch(1);
}

} // namespace quorvane
