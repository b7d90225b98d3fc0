/*
 * Builds the widgets for a decision that groups vote with weights. groupVotesCard() stacks a
 * result banner, if there is one, over a card with the count mode, the total, a clock while voting
 * is open, and one groupRow() per node from groupRows(). Both functions only read the decision and
 * the context; what the rows and the clock need later is copied into their callbacks.
 */
#include "group_votes_card.h"

#include "core/route_path.h"
#include "features/decisions/decision_display.h"
#include "features/decisions/vote_stages.h"
#include "tap_row.h"
#include "ticking_label.h"
#include "ui/kit/theme.h"
#include "vote_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QWidget* groupRow(const GroupWeightVote& v, int depth, qint64 level, const VoteCardContext& c) {
    std::function<void()> onTap;
    // Without a decision of its own, or without an open function in the context, onTap stays empty
    // and the row leads nowhere.
    if (v.decisionId && c.open) {
        // Ids from the server stay one segment each of the path.
        const QString location = RoutePath("/groups").id(v.groupId).add("votes").id(*v.decisionId);
        onTap = [open = c.open, location] { open(location); };
    }
    auto* row = new TapRow(QStringLiteral("vote-group-") + v.groupId, std::move(onTap));
    auto* layout = new QHBoxLayout(row);
    // Each level of the tree adds 18 pixels on the left: depth 0 starts at 8, depth 2 at 44.
    layout->setContentsMargins(8 + 18 * depth, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(decisionLine(groupRowTitle(v, depth, level), Palette::text, 0, QFont::Bold,
                                  QStringLiteral("vote-group-title")));
    texts->addWidget(decisionLine(groupRowLeader(v), Palette::muted, -2));
    texts->addWidget(decisionLine(groupRowFigures(v), Palette::text, -2));
    layout->addLayout(texts, 1);
    // The dash stays for a choice that is neither yes nor no.
    QString choice = QStringLiteral("–");
    QRgb color = Palette::muted;
    if (v.choice == QStringLiteral("yes")) {
        choice = QStringLiteral("Pentru");
        color = Palette::green;
    } else if (v.choice == QStringLiteral("no")) {
        choice = QStringLiteral("Împotrivă");
        color = Palette::red;
    }
    layout->addWidget(
        decisionLine(choice, color, 0, QFont::Bold, QStringLiteral("vote-group-choice")));
    return row;
}

} // namespace

QWidget* groupVotesCard(const DecisionView& d, const VoteCardContext& c) {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("vote-groups-card"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (QWidget* banner = resultBannerView(d)) layout->addWidget(banner);

    auto* inner = new QWidget;
    auto* card = new QVBoxLayout(inner);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(8);
    card->addWidget(decisionLine(countModeLine(d), Palette::muted, 0, QFont::Bold,
                                 QStringLiteral("vote-type")));
    card->addWidget(decisionLine(groupVotesTotal(d), Palette::text, 3, QFont::Bold,
                                 QStringLiteral("vote-weights")));
    if (voteOpen(d)) {
        // The label outlives this call, so its function holds copies of d and now; the system
        // clock serves when the context gives none.
        auto* clock = new TickingLabel([d, now = c.now] {
            return QStringLiteral("Se închide în ") +
                   timeLeft(d.deadline, now ? now() : QDateTime::currentDateTime());
        });
        clock->setObjectName(QStringLiteral("vote-clock"));
        card->addWidget(clock);
    }
    const qint64 level = gogLevel(d);
    // Kept in a named local because the nodes point to votes, which have to live through the loop;
    // a missing list counts as empty.
    const auto votes = d.groupVotes.value_or(std::vector<GroupWeightVote>{});
    for (const GroupRowNode& node : groupRows(votes))
        card->addWidget(groupRow(*node.vote, node.depth, level, c));
    layout->addWidget(voteCard(inner));
    return column;
}

} // namespace quorvane
