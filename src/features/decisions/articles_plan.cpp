/*
 * Turns one loaded ArticlesView into plain data for the articles block: a status line, a hint and
 * one card per article, each with its amendment tiles. ArticlesPlan::of builds it top down,
 * through cardOf for an article and tileOf for an amendment, and the view's phase decides which
 * controls and texts each card gets. A view without a phase is shown as results, with counts and
 * no controls. The edit helper covers the way back, from what was typed to the edit to send.
 * Nothing is kept between calls, so a changed view needs a new plan.
 */
#include "articles_plan.h"

#include "vote_colors.h"

#include "vote_stages.h"

namespace quorvane {

namespace {

// Only step 3 depends on the viewer: redactors are told what to do, the others what is being done.
// An unknown step gives no hint rather than an empty one.
std::optional<QString> stepHint(qint64 phase, bool redactor) {
    switch (phase) {
    case 1:
        return QStringLiteral("Propune un amendament la orice articol: îl modifici sau îl abrogi. "
                              "Câte unul pe articol.");
    case 2:
        return QStringLiteral("Votează fiecare amendament: Da sau Nu.");
    case 3:
        return redactor ? QStringLiteral("Scrie forma comună a articolelor cu mai multe "
                                         "amendamente trecute, apoi apasă „Gata”.")
                        : QStringLiteral("Redactorii scriu forma comună a articolelor cu mai "
                                         "multe amendamente trecute.");
    case 4:
        return QStringLiteral("Votează fiecare articol, în forma lui finală. Nu se mai pot aduce "
                              "amendamente.");
    default:
        return std::nullopt;
    }
}

// Builds one amendment's tile; voting is true only in step 2, when the tile gets its vote row. The
// viewer's own amendment is headed "al meu" in place of the author's name.
AmendmentTilePlan tileOf(const AmendmentItem& a, bool voting) {
    AmendmentTilePlan tile;
    tile.id = a.id;
    tile.header = (a.abrogate ? QStringLiteral("Abrogă") : QStringLiteral("Modifică")) +
                  QStringLiteral(" · ") + (a.mine ? QStringLiteral("al meu") : a.author.name);
    QString state;
    switch (a.state) {
    case AmendmentState::passed:
        state = QStringLiteral("a trecut");
        tile.stateColor = VoteColor::green;
        break;
    case AmendmentState::rejected:
        state = QStringLiteral("respins");
        tile.stateColor = VoteColor::red;
        break;
    default:
        state = QStringLiteral("depus");
        tile.stateColor = VoteColor::amber;
    }
    tile.stateLine = QStringLiteral("%1 · Da %2 · Nu %3").arg(state).arg(a.yes).arg(a.no);
    // An abrogation leaves the text unset, even if the record carries one.
    if (!a.abrogate) tile.text = a.text;
    tile.voteRow = voting;
    tile.myChoice = a.myChoice;
    return tile;
}

// The phase stays optional all the way here: comparing an empty one with a number is false, so
// results fall past each step's branch and get no controls.
ArticleCardPlan cardOf(const ArticleItem& item, std::optional<qint64> phase, bool redactor) {
    ArticleCardPlan card;
    card.idx = item.idx;
    card.fileName = item.fileName;
    // Counts belong to the final vote and to the results, which have no phase. In steps 1 to 3
    // they stay unset and countsColor keeps its 0.
    if (!phase || *phase == 4) {
        QString state;
        switch (item.state) {
        case ArticleState::passed:
            state = item.abrogated ? QStringLiteral("abrogat") : QStringLiteral("a trecut");
            card.countsColor = VoteColor::green;
            break;
        case ArticleState::fallen:
            state = item.abrogated ? QStringLiteral("abrogarea a căzut: rămâne cum era")
                                   : QStringLiteral("a căzut");
            card.countsColor = VoteColor::red;
            break;
        default:
            state = QStringLiteral("se votează");
            card.countsColor = VoteColor::amber;
        }
        card.counts = QStringLiteral("%1 · Da %2 · Nu %3").arg(state).arg(item.yes).arg(item.no);
    }
    card.text = item.text;
    // Abrogation is a final form of its own, so the original text is superseded even when there is
    // no finalText.
    const bool hasFinal = item.abrogated || item.finalText;
    card.superseded = hasFinal;
    if (hasFinal) {
        card.finalHeading = item.abrogated ? QStringLiteral("Forma finală: articolul se abrogă")
                                           : QStringLiteral("Forma finală:");
        card.finalText = item.finalText;
    } else {
        // The waiting note needs both a pending merge and step 3; an article that already has its
        // final form never gets here.
        card.awaitsMerge = item.needsMerge && phase == 3;
    }
    for (const auto& a : item.amendments)
        card.amendments.push_back(tileOf(a, phase == 2));

    // The first amendment marked as the viewer's wins. The pointer refers into item.amendments, so
    // it is valid only while the item is.
    const AmendmentItem* mine = nullptr;
    for (const auto& a : item.amendments)
        if (a.mine) {
            mine = &a;
            break;
        }
    if (phase == 1) {
        card.amendButton = mine ? QStringLiteral("Amendamentul meu") : QStringLiteral("Amendament");
        // The editor reopens the viewer's own text. With no amendment, or one without text such as
        // an abrogation, it starts from the article itself.
        card.sourceText = mine && mine->text ? *mine->text : item.text;
        card.sourceAbrogate = mine && mine->abrogate;
        card.withdraw = mine != nullptr;
    } else if (phase == 3) {
        card.mergeButton = redactor && item.needsMerge;
        const AmendmentItem* passed = nullptr;
        for (const auto& a : item.amendments)
            if (a.state == AmendmentState::passed && a.text) {
                passed = &a;
                break;
            }
        // The common form starts from the closest text available: one already saved, else the
        // first passed amendment that has text, else the original article.
        card.sourceText = item.finalText ? *item.finalText : passed ? *passed->text : item.text;
        card.sourceAbrogate = item.abrogated;
    }
    if (phase == 4) {
        card.voteRow = true;
        card.yesLabel = item.abrogated ? QStringLiteral("Da, se abrogă") : QStringLiteral("Da");
        card.myChoice = item.myChoice;
    }
    return card;
}
} // namespace

// Joins only the parts that apply. Step 2 with 12 articles and 1 fallen reads "pasul 2 din 4: vot
// pe amendamente · 12 articole · căzute: 1", then the time left if there is an end.
ArticlesPlan ArticlesPlan::of(const ArticlesView& view, const QDateTime& now) {
    ArticlesPlan plan;
    QStringList parts;
    if (view.phase)
        parts << QStringLiteral("pasul %1 din 4: ").arg(*view.phase) + stepName(*view.phase);
    parts << QStringLiteral("%1 articole").arg(view.total);
    if (view.fallen > 0) parts << QStringLiteral("căzute: %1").arg(view.fallen);
    if (view.until) parts << QStringLiteral("⏱ ") + timeLeft(view.until, now);
    plan.line = parts.join(QStringLiteral(" · "));
    if (view.phase) plan.hint = stepHint(*view.phase, view.redactor);
    for (const auto& item : view.items)
        plan.cards.push_back(cardOf(item, view.phase, view.redactor));
    // Everyone sees that merging is under way, but only a redactor gets the button that ends it.
    plan.merging = view.phase == 3;
    plan.done = view.phase == 3 && view.redactor;
    return plan;
}

std::optional<ArticleEdit> ArticlesPlan::edit(bool abrogate, const QString& text) {
    // Abrogation is checked first, so text typed beside it is dropped and blank text does not
    // block it.
    if (abrogate) return ArticleEdit{true, std::nullopt};
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return ArticleEdit{false, trimmed};
}

QStringList ArticlesPlan::lines(const QString& text) {
    QStringList out;
    // Trimming serves only the blank test; a kept line retains its indentation. "a", an empty line
    // and "  b" give "a" and "  b".
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) out << line;
    return out;
}

QString ArticlesPlan::stepName(qint64 phase) {
    switch (phase) {
    case 1:
        return QStringLiteral("amendamente la articole");
    case 2:
        return QStringLiteral("vot pe amendamente");
    case 3:
        return QStringLiteral("redactarea articolelor cu amendamente");
    case 4:
        return QStringLiteral("vot pe articole, în forma finală");
    default:
        return QStringLiteral("votul pe articole");
    }
}

} // namespace quorvane
