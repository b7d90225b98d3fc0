/*
 * Turns one loaded view and the current time into texts, colours and flags ready to be drawn. The
 * phase steers it all: it picks the title, filters the paragraphs through listed() and decides
 * which controls the cards carry. Each remaining paragraph becomes one card, in the view's order,
 * with its wording and colour from lookOf().
 */
#include "paragraphs_plan.h"

#include "vote_colors.h"

#include "vote_stages.h"

namespace quorvane {

namespace {

struct StateLook {
    QString text;
    quint32 color;
};

// A state without a case of its own reads as still being voted on, in amber.
StateLook lookOf(ParagraphState state) {
    switch (state) {
    case ParagraphState::admitted:
        return {QStringLiteral("a trecut"), VoteColor::green};
    case ParagraphState::amended:
        return {QStringLiteral("forma nouă a trecut"), VoteColor::green};
    case ParagraphState::fallen:
        return {QStringLiteral("a căzut"), VoteColor::red};
    case ParagraphState::rejected:
        return {QStringLiteral("respins"), VoteColor::red};
    case ParagraphState::rewritten:
        return {QStringLiteral("forma nouă, la vot"), VoteColor::amber};
    default:
        return {QStringLiteral("se votează"), VoteColor::amber};
    }
}

// Phase 2 keeps the rejected paragraphs and those already rewritten, phase 3 just the rewritten
// ones. An empty optional equals no number, so a view without a phase lists everything, as phase 1
// does.
bool listed(const ParagraphItem& item, std::optional<qint64> phase) {
    if (phase == 2)
        return item.state == ParagraphState::rejected || item.state == ParagraphState::rewritten;
    if (phase == 3) return item.state == ParagraphState::rewritten;
    return true;
}
} // namespace

ParagraphsPlan ParagraphsPlan::of(const ParagraphsView& view, const QDateTime& now) {
    ParagraphsPlan plan;
    const auto phase = view.phase;
    if (!phase)
        plan.title = QStringLiteral("Votul pe paragrafe");
    else if (*phase == 1)
        plan.title = QStringLiteral("vot pe paragrafe, runda 1");
    else if (*phase == 2)
        plan.title = QStringLiteral("forma nouă a paragrafelor respinse");
    else if (*phase == 3)
        plan.title = QStringLiteral("vot pe paragrafe, runda 2 (formele noi)");
    else
        plan.title = QStringLiteral("vot pe paragrafe");

    QStringList parts{QStringLiteral("%1 paragrafe").arg(view.total)};
    if (view.fallen > 0) parts << QStringLiteral("căzute: %1").arg(view.fallen);
    if (view.until) parts << QStringLiteral("⏱ ") + timeLeft(view.until, now);
    plan.line = parts.join(QStringLiteral(" · "));

    // Shown to those who wait for the new forms; whoever may write them gets the rewrite boxes
    // instead.
    if (phase == 2 && !view.mine)
        plan.note = QStringLiteral("Cel care a propus scrie forma nouă a paragrafelor respinse.");

    const bool voting = phase == 1 || phase == 3;
    const bool rewriting = phase == 2 && view.mine;
    for (const auto& item : view.items) {
        if (!listed(item, phase)) continue;
        ParagraphCard card;
        card.idx = item.idx;
        // The index is widened to 64 bits before 1 is added, so the largest int cannot overflow.
        card.number = QStringLiteral("§ %1").arg(qint64(read::clampTo<int>(item.idx)) + 1);
        const StateLook look = lookOf(item.state);
        // The first argument is one of the fixed texts of lookOf(), none of which holds a place
        // marker that the later arg() calls could fill by mistake.
        card.stateLine =
            QStringLiteral("%1 · Da %2 · Nu %3").arg(look.text).arg(item.yes).arg(item.no);
        card.stateColor = look.color;
        card.text = item.text;
        // A new form alone is not enough: outside phase 3 the state must also say that it replaced
        // the old text.
        const bool showsNew =
            item.newText && (phase == 3 || item.state == ParagraphState::amended ||
                             item.state == ParagraphState::rewritten);
        if (showsNew) {
            card.newText = item.newText;
            card.struck = card.grey = true;
        }
        // Struck but not grey: the text fell and no new form follows it.
        if (item.state == ParagraphState::fallen) card.struck = true;
        if (item.reasons)
            for (const auto& r : *item.reasons)
                card.reasons << QStringLiteral("• ") + r;
        card.voteRow = voting;
        card.rewriteBox = rewriting;
        card.rewriteFrom = item.newText;
        card.myChoice = item.myChoice;
        plan.cards.push_back(std::move(card));
    }
    // The closing button goes with the rewrite boxes, so it appears in phase 2 for the proposer
    // alone.
    plan.done = rewriting;
    return plan;
}

std::optional<ParagraphVoteReq> ParagraphsPlan::noVote(const QString& reason) {
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return ParagraphVoteReq{QStringLiteral("no"), trimmed};
}

ParagraphRewriteReq ParagraphsPlan::rewrite(const QString& text) {
    return ParagraphRewriteReq{text.trimmed()};
}

} // namespace quorvane
