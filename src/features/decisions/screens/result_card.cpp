/*
 * Turns a decision into the widgets of its result: a banner once the vote is closed, a framed card
 * with the scores or candidates, then the user's own vote, the ballot buttons and the table of who
 * voted what. All of it is read from the DecisionView and the VoteCardContext while the widgets
 * are built, so a new state needs a new card; the countdown alone is asked again later. Presses
 * leave through the context's callbacks, with the option's id and the text to confirm it. Option
 * refs go into the object names and choose the colours.
 */
#include "result_card.h"

#include "features/decisions/decision_display.h"
#include "features/decisions/vote_stages.h"
#include "ticking_label.h"
#include "tint_box.h"
#include "ui/kit/big_button.h"
#include "ui/kit/theme.h"
#include "vote_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An option without a ref gives an empty string, so its object name ends at the dash, as in
// "score-".
QString refOf(const DecisionOption& o) {
    return o.ref.value_or(QString());
}

// One option's votes over its caption, in the option's colour. The user's own choice is marked
// twice: by a border of 2 pixels and by a third line of text.
QWidget* scoreBox(const DecisionOption& o, bool mine) {
    const QRgb color = optionColor(o.ref);
    auto* box = new TintBox({.color = color,
                             .tintAlpha = 30,
                             .radius = 10,
                             .borderWidth = mine ? 2 : 0,
                             .borderColor = color});
    box->setObjectName(QStringLiteral("score-") + refOf(o));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 10, 8, 10);
    layout->setSpacing(2);
    auto* votes = decisionLine(QString::number(o.votes), color, 12, QFont::Bold);
    votes->setAlignment(Qt::AlignCenter);
    layout->addWidget(votes);
    auto* caption = decisionLine(scoreCaption(o), color, -1, QFont::Bold);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    if (mine) {
        auto* yours = decisionLine(QStringLiteral("votul tău"), color, -2);
        yours->setAlignment(Qt::AlignCenter);
        layout->addWidget(yours);
    }
    return box;
}

// Name and votes stand on one line with the share bar under them. The name takes the spare width,
// which keeps the votes at the right edge; a candidate no longer active has a muted name but keeps
// the votes and the bar.
QWidget* personRow(const DecisionOption& o, bool mine, qint64 voters) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("vote-person-") + refOf(o));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->addWidget(decisionLine(personRowLabel(o, mine), o.active ? Palette::text : Palette::muted,
                                 0, QFont::DemiBold),
                    1);
    line->addWidget(decisionLine(QString::number(o.votes), Palette::text, 4, QFont::Bold));
    layout->addLayout(line);
    layout->addWidget(decisionBar(personShare(o, voters), optionColor(o.ref)));
    return row;
}

// Three cases: no option gives a dash, the ref "abstain" gives "Ab.", and all else gives a tinted
// pill with the option's label. An option with no ref does not equal "abstain", so it gets the
// pill.
QWidget* chip(const std::optional<DecisionOption>& option) {
    if (!option || option->ref == QStringLiteral("abstain")) {
        auto* label = decisionLine(option ? QStringLiteral("Ab.") : QStringLiteral("–"),
                                   Palette::muted, 0, QFont::Bold);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(44);
        return label;
    }
    const QRgb color = optionColor(option->ref);
    auto* pill = new TintBox({.color = color, .tintAlpha = 30, .radius = 11});
    auto* layout = new QHBoxLayout(pill);
    layout->setContentsMargins(10, 3, 10, 3);
    layout->addWidget(decisionLine(option->label, color, -1, QFont::Bold));
    return pill;
}

// The heading is there even before the first vote; with no rows a single line replaces the table
// and the function returns early.
QWidget* ballotTable(const DecisionView& d) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(decisionLine(ballotHeading(d), Palette::text, 0, QFont::Bold,
                                   QStringLiteral("vote-table-heading")));
    const std::vector<BallotRow> rows = ballotRows(d);
    if (rows.empty()) {
        layout->addWidget(decisionLine(QStringLiteral("Încă n-a votat nimeni."), Palette::muted, 0,
                                       QFont::Normal, QStringLiteral("vote-table-empty")));
        return box;
    }
    auto* table = new TintBox({.color = Palette::white,
                               .tintAlpha = 255,
                               .radius = 8,
                               .borderWidth = 1,
                               .borderColor = Palette::border});
    table->setObjectName(QStringLiteral("vote-table"));
    auto* lines = new QVBoxLayout(table);
    // The one-pixel margin leaves room for the border the table paints itself; the rows are opaque
    // and would cover it.
    lines->setContentsMargins(1, 1, 1, 1);
    lines->setSpacing(0);
    // The layouts take both cells over. A radius of 0 lets neighbouring rows meet without gaps at
    // the corners. The header passes an empty key and so gets no object name.
    auto addRow = [&](QWidget* left, QWidget* right, bool shaded, const QString& key) {
        auto* row = new TintBox(
            {.color = shaded ? 0xFFF3F4F6 : Palette::white, .tintAlpha = 255, .radius = 0});
        if (!key.isEmpty()) row->setObjectName(key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 10, 6);
        h->addWidget(left, 1);
        h->addWidget(right);
        lines->addWidget(row);
    };
    addRow(decisionLine(QStringLiteral("Membrul"), Palette::muted, -1, QFont::Bold),
           decisionLine(QStringLiteral("Votul"), Palette::muted, -1, QFont::Bold), false, {});
    // The object names count from zero, so the first voter is "vote-row-0" on white and the second
    // is "vote-row-1" on grey. A member without an option gets a muted name.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BallotRow& r = rows[i];
        // Rows count from one: the second, fourth and so on are shaded.
        addRow(decisionLine(r.name, r.option ? Palette::text : Palette::muted), chip(r.option),
               i % 2 == 1, QStringLiteral("vote-row-") + QString::number(i));
    }
    layout->addWidget(table);
    return box;
}

} // namespace

// The caller must expect null and add nothing then. A closed status other than passed is shown in
// red, whatever the reason it closed.
QWidget* resultBannerView(const DecisionView& d) {
    if (voteOpen(d)) return nullptr;
    const QRgb color = d.status == DecisionStatus::passed ? Palette::green : Palette::red;
    auto* box = new TintBox({.color = color, .tintAlpha = 30, .radius = 12});
    box->setObjectName(QStringLiteral("vote-result-box"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 14, 12, 14);
    auto* text =
        decisionLine(resultBanner(d.status), color, 6, QFont::Bold, QStringLiteral("vote-result"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return box;
}

QWidget* resultCard(const DecisionView& d, const VoteCardContext& c) {
    const bool open = voteOpen(d);
    const bool persons = personsVote(d);
    // None when the user has not voted. The rows and boxes below compare ids with it, so two
    // options with the same label are still told apart.
    const std::optional<DecisionOption> mine = myOption(d);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("vote-result-card"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (QWidget* banner = resultBannerView(d)) layout->addWidget(banner);

    auto* inner = new QWidget;
    auto* card = new QVBoxLayout(inner);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(8);
    // A missing openBallot counts as a secret vote; the same test at the end leaves the ballot
    // table out.
    card->addWidget(decisionLine(d.openBallot.value_or(false)
                                     ? QStringLiteral("Vot deschis: se vede cine ce a votat")
                                     : QStringLiteral("Vot secret"),
                                 Palette::muted, 0, QFont::Bold, QStringLiteral("vote-kind")));
    card->addWidget(decisionLine(
        QStringLiteral("Tipul de vot: ") +
            voteTypeLabel(d.kind, d.subkind, splitMinLeave(d), d.roundMode, d.voteType),
        Palette::muted, 0, QFont::Bold, QStringLiteral("vote-type")));
    if (persons && open)
        card->addWidget(decisionLine(QStringLiteral("Turul ") + QString::number(d.round),
                                     Palette::text, 0, QFont::Bold, QStringLiteral("vote-round")));
    if (persons) {
        // While the vote is open, candidates no longer active are left out; once it is closed they
        // are all listed, so the final result shows those who dropped out too.
        for (const auto& o : d.options)
            if (!open || o.active)
                card->addWidget(personRow(o, mine && mine->id == o.id, d.voters));
    } else {
        // The boxes share the row with equal stretch, however many options there are.
        auto* scores = new QHBoxLayout;
        scores->setSpacing(8);
        for (const auto& o : d.options)
            scores->addWidget(scoreBox(o, mine && mine->id == o.id), 1);
        card->addLayout(scores);
    }
    card->addWidget(decisionLine(countLine(d), Palette::text, 0, QFont::DemiBold,
                                 QStringLiteral("vote-count")));
    if (d.openedAt)
        card->addWidget(decisionLine(votePeriod(d), Palette::muted, -1, QFont::Normal,
                                     QStringLiteral("vote-period")));
    if (open) {
        // The label outlives this call, so its function holds a copy of the decision and of the
        // clock, not the references. Without a clock in the context the system time is used.
        auto* clock = new TickingLabel([d, now = c.now] {
            return QStringLiteral("Se închide în ") +
                   timeLeft(d.deadline, now ? now() : QDateTime::currentDateTime());
        });
        clock->setObjectName(QStringLiteral("vote-clock"));
        card->addWidget(clock);
    }
    layout->addWidget(voteCard(inner));

    // The user's own vote, or the buttons to cast one.
    if (mine && (!c.changing || !open)) {
        // Reached when the user has voted and is not changing the vote, and also on a closed vote
        // when the changing flag is still set.
        auto* line = new QHBoxLayout;
        line->addWidget(decisionLine(myVoteText(*mine), optionColor(mine->ref), 1, QFont::Bold,
                                     QStringLiteral("vote-mine")),
                        1);
        if (open) {
            auto* change = new QPushButton(QStringLiteral("Mă răzgândesc"));
            change->setObjectName(QStringLiteral("vote-change"));
            change->setFlat(true);
            change->setCursor(Qt::PointingHandCursor);
            change->setEnabled(!c.busy);
            // The callback is copied into the slot because the context may be gone by the time of
            // the click; an empty one makes the click do nothing.
            QObject::connect(change, &QPushButton::clicked, change, [f = c.onChangeVote] {
                if (f) f();
            });
            line->addWidget(change);
        }
        layout->addLayout(line);
    } else if (!open) {
        layout->addWidget(decisionLine(QStringLiteral("N-ai votat."), Palette::muted, 0,
                                       QFont::Normal, QStringLiteral("vote-mine")));
    }

    // While a vote is being changed, the line with the user's own vote was skipped above, so these
    // buttons take its place.
    if (canVote(d, c.changing)) {
        auto* buttons = new QWidget;
        buttons->setObjectName(QStringLiteral("vote-buttons"));
        // Candidates are stacked because their labels are long, scores stand side by side. The
        // casts give both layouts one type for the conditional.
        QBoxLayout* row = persons ? static_cast<QBoxLayout*>(new QVBoxLayout(buttons))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(buttons));
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (const auto& o : d.options) {
            if (!o.active) continue;
            const QString label = persons ? QStringLiteral("Votez: ") + o.label : o.label;
            // The confirmation is made here, where the label is known, and travels with the
            // option's id to onVote.
            const QString ok = persons ? QStringLiteral("Ai votat: ") + o.label : myVoteText(o);
            std::function<void()> press;
            // The action stays empty while another one is running or when the context has no
            // onVote. The id and text are copied, since the loop's option does not last until the
            // press.
            if (!c.busy && c.onVote) press = [f = c.onVote, id = o.id, ok] { f(id, ok); };
            auto* button = new BigButton(
                {.label = label,
                 .onPressed = press,
                 .color = persons ? Palette::indigo : QRgb(optionColor(o.ref)),
                 .busy = c.busy,
                 .key =
                     (persons ? QStringLiteral("vote-for-") : QStringLiteral("vote-")) + refOf(o)});
            // In the row of scores the buttons share the width equally; in the column of
            // candidates no button is stretched.
            row->addWidget(button, persons ? 0 : 1);
        }
        layout->addWidget(buttons);
    }

    if (d.openBallot.value_or(false)) layout->addWidget(ballotTable(d));
    return column;
}

} // namespace quorvane
