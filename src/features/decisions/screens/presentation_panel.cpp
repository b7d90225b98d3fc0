/*
 * Builds the card shown while an initiative is in presentation, entirely in one constructor. The
 * decision passed in decides what appears: a time line that keeps itself current, a mark and
 * sentence for the presentation live, a leader's start button and the chat button. The panel keeps
 * no state of its own and changes nothing after construction, so a new decision or a change of the
 * starting flag needs a new panel.
 */
#include "presentation_panel.h"

#include "features/decisions/decision_display.h"
#include "initiative_chat_button.h"
#include "ticking_label.h"
#include "ui/kit/big_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "vote_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PresentationPanel::PresentationPanel(GroupsService& groups, Args a, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("present-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(decisionLine(QStringLiteral("Inițiativă în prezentare"), Palette::text, 1,
                                   QFont::Bold, QStringLiteral("present-heading")));
    // The label's callable holds its own copies of the decision and the clock, because the
    // arguments end with this constructor. Without a clock it reads the system time at each call.
    auto* until = new TickingLabel([d = a.decision, now = a.now] {
        return presentUntilLine(d, now ? now() : QDateTime::currentDateTime());
    });
    until->setObjectName(QStringLiteral("present-until"));
    layout->addWidget(until);

    // The presence of a live time, not its value, picks the green check over the red camera and
    // the "again" wording of the button.
    const bool held = a.decision.presentLiveAt.has_value();
    auto* state = new QHBoxLayout;
    state->setSpacing(6);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("present-live-mark"));
    if (held) {
        mark->setText(QStringLiteral("✓"));
        mark->setFont(kitFont(0, QFont::Bold));
        QPalette pal = mark->palette();
        pal.setColor(QPalette::WindowText, Palette::of(Palette::green));
        mark->setPalette(pal);
    } else {
        mark->setPixmap(Icons::video(Palette::of(Palette::red)).pixmap(18, 18));
    }
    state->addWidget(mark, 0, Qt::AlignTop);
    state->addWidget(decisionLine(presentLiveLine(a.decision), Palette::text, 0, QFont::Normal,
                                  QStringLiteral("present-live-state")),
                     1);
    layout->addLayout(state);

    if (a.leader) {
        // While the start step runs the handler stays empty and the button is busy, so a press
        // cannot begin a second start.
        std::function<void()> press;
        if (!a.starting) press = a.onStart;
        layout->addWidget(
            new BigButton({.label = held ? QStringLiteral("Pornește din nou live-ul de prezentare")
                                         : QStringLiteral("Pornește live-ul de prezentare"),
                           .onPressed = press,
                           .color = Palette::accent,
                           .busy = a.starting,
                           .key = QStringLiteral("present-live")}));
    }
    layout->addWidget(new InitiativeChatButton(groups, a.decision, a.groupId));
    outer->addWidget(voteCard(inner));
}

} // namespace quorvane
