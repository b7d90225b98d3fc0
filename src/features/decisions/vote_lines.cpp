/*
 * Builds the Romanian texts and picks the colours that describe a decision's vote. The central
 * function is voteStateLine, which chooses a sentence by status and stage from small helpers for
 * support, rounds, tallies and countdowns. The other public functions word a pending vote, the
 * viewer's own vote and the outcome. Everything is computed from the DecisionView passed in and
 * nothing is stored between calls, so calling again with a later instant is enough to move a
 * countdown.
 */
#include "vote_lines.h"

#include "vote_colors.h"

#include "articles_plan.h"

#include <QStringList>
#include <algorithm>

namespace quorvane {

namespace {

// The decision's own counter wins whenever it is present, even at 0. Otherwise the votes come from
// the first option whose ref matches, and with neither the count is 0.
qint64 counted(const DecisionView& d, const std::optional<qint64>& counter, const char* ref) {
    if (counter) return *counter;
    for (const DecisionOption& o : d.options)
        if (o.ref && *o.ref == QLatin1String(ref)) return o.votes;
    return 0;
}

QString num(qint64 n) {
    return QString::number(n);
}

QString countdown(const std::optional<QString>& text, const QDateTime& now) {
    // An invalid instant selects the timeLeft form that takes no time, which is how callers
    // without a clock are served.
    return now.isValid() ? timeLeft(text, now) : timeLeft(text);
}

// The first of the texts that is present and not empty.
std::optional<QString> firstOf(std::initializer_list<std::optional<QString>> texts) {
    for (const auto& t : texts)
        if (t && !t->isEmpty()) return t;
    return std::nullopt;
}

qint64 groupsAtNeed(const std::vector<GroupSupport>& supports) {
    // Reaching the need exactly counts. With have/need pairs of 3/3, 1/4 and 5/4 the result is 2,
    // and groupSupportText reads "grupuri cu 25%: 2 din 3".
    return std::count_if(supports.begin(), supports.end(),
                         [](const GroupSupport& s) { return s.have >= s.need; });
}

QString groupSupportText(const std::vector<GroupSupport>& supports) {
    return QStringLiteral("grupuri cu 25%: ") + num(groupsAtNeed(supports)) +
           QStringLiteral(" din ") + num(qint64(supports.size()));
}

QString supportText(const DecisionView& d) {
    // Missing counts are written as 0, so the sentence stays whole.
    return QStringLiteral("susținere ") + num(d.supports.value_or(0)) + QStringLiteral(" din ") +
           num(d.supportsNeeded.value_or(0));
}

// The support a proposal gathered, once it is past gathering; none when it
// has no support counts.
std::optional<QString> supportLine(const DecisionView& d) {
    QString count;
    // Support counted per group takes precedence over the single total when a decision has both.
    if (d.groupSupports)
        count = groupSupportText(*d.groupSupports);
    else if (d.supportsNeeded)
        count = supportText(d);
    else
        return std::nullopt;
    // The closing day is preferred; without it the support deadline stands in, then the day of
    // creation.
    const QString day = voteDay(firstOf({d.closedAt, d.supportDeadline, d.createdAt}));
    switch (d.status) {
    case DecisionStatus::lapsed:
        return count + QStringLiteral(" · n-a strâns susținerea · ") + day;
    case DecisionStatus::cancelled:
        return count + QStringLiteral(" · retrasă · ") + day;
    // Any other status means that the proposal got past gathering support, whatever happened to it
    // later. The caller has already excluded proposal and raised.
    default:
        return count + QStringLiteral(" ➜ a devenit inițiativă");
    }
}

QString paragraphRound(const std::optional<qint64>& phase) {
    // A missing phase becomes 0 and so gets the general wording without a round.
    switch (phase.value_or(0)) {
    case 1:
        return QStringLiteral("vot pe paragrafe, runda 1");
    case 2:
        return QStringLiteral("forma nouă a paragrafelor respinse");
    case 3:
        return QStringLiteral("vot pe paragrafe, runda 2 (formele noi)");
    default:
        return QStringLiteral("vot pe paragrafe");
    }
}

QString appliedText(ApplyState state) {
    switch (state) {
    case ApplyState::running:
        return QStringLiteral("se aplică");
    case ApplyState::done:
        return QStringLiteral("făcută");
    case ApplyState::failed:
        return QStringLiteral("n-a putut fi făcută");
    case ApplyState::unknown:
        break;
    }
    return {};
}

QString tally(const DecisionView& d) {
    // Begins with a separator because it is always appended to a state word. The day is the
    // closing day, or the deadline while there is none.
    return QStringLiteral(" · pentru ") + num(yesCount(d)) + QStringLiteral(" · împotrivă ") +
           num(noCount(d)) + QStringLiteral(" · ") +
           voteDay(firstOf({d.closedAt, std::optional<QString>(d.deadline)}));
}

// A text of details; "" when missing or of another type.
QString detailText(const DecisionView& d, const char* key) {
    // The local keeps the details alive while the iterator points into them. The type check comes
    // before get, which would throw on a value that isn't a string.
    const Json details = voteDetails(d);
    const auto it = details.find(key);
    return it != details.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
}

bool isSplit(const DecisionView& d) {
    return d.subkind && *d.subkind == QLatin1String("split");
}

} // namespace

qint64 yesCount(const DecisionView& d) {
    return counted(d, d.yes, "yes");
}

qint64 noCount(const DecisionView& d) {
    return counted(d, d.no, "no");
}

quint32 rowStatusColor(DecisionStatus status) {
    switch (status) {
    case DecisionStatus::proposal:
    case DecisionStatus::drafting:
    case DecisionStatus::raised:
        return VoteColor::indigo;
    case DecisionStatus::presenting:
    case DecisionStatus::validating:
        return VoteColor::rose;
    case DecisionStatus::paragraphs:
    case DecisionStatus::articles:
    case DecisionStatus::open:
        return VoteColor::amber;
    case DecisionStatus::passed:
        return VoteColor::green;
    // Rejected, lapsed and cancelled votes are grey here.
    default:
        return VoteColor::grey;
    }
}

bool hasCountdown(const DecisionView& d) {
    return d.status == DecisionStatus::proposal || d.status == DecisionStatus::presenting ||
           d.status == DecisionStatus::open;
}

QString voteStateLine(const DecisionView& d, VoteStage stage, const QDateTime& now) {
    using S = DecisionStatus;
    // In the proposals tab, a decision past gathering shows how its support ended instead of its
    // present state: one that has since passed still reads "➜ a devenit inițiativă". Without
    // support counts it falls through to the ordinary lines below.
    if (stage == VoteStage::proposals && d.status != S::proposal && d.status != S::raised)
        if (auto line = supportLine(d)) return *line;

    // Used by the voting states. A proposal counts down to supportDeadline and a presentation to
    // presentUntil instead.
    const QString left = countdown(std::optional<QString>(d.deadline), now);
    switch (d.status) {
    case S::raised:
        return QStringLiteral("la supergrupul „") + detailText(d, "gogName") +
               QStringLiteral("”: trebuie 25% din fiecare grup");
    case S::proposal:
        return (d.groupSupports ? groupSupportText(*d.groupSupports) : supportText(d)) +
               QStringLiteral(" ➜ inițiativă · ⏱ ") + countdown(d.supportDeadline, now);
    case S::presenting:
        return QStringLiteral("în prezentare · live ") +
               (d.presentLiveAt ? QStringLiteral("ținut")
                                : QStringLiteral("de organizat de lider")) +
               QStringLiteral(" · chat ") + num(d.messages.value_or(0)) +
               QStringLiteral(" · votul în ⏱ ") + countdown(d.presentUntil, now);
    case S::drafting:
        // The support part is added only when a needed number exists, which avoids showing "0 din
        // 0".
        return QStringLiteral("în curs de redactare") +
               (d.supportsNeeded ? QStringLiteral(" · ") + supportText(d) : QString());
    case S::validating:
        return QStringLiteral("în curs de validare");
    case S::paragraphs:
        return paragraphRound(d.paragraphPhase) + QStringLiteral(" · ") +
               num(d.paragraphTotal.value_or(0)) + QStringLiteral(" paragrafe · ⏱ ") + left;
    case S::articles:
        return ArticlesPlan::stepName(d.articlePhase.value_or(0)) + QStringLiteral(" · ") +
               num(d.articleTotal.value_or(0)) + QStringLiteral(" articole · ⏱ ") + left;
    case S::open:
        // The order of these tests decides the wording: a vote by groups comes first, whatever its
        // kind, then an external role with its rounds, then a split, and last the plain yes/no
        // vote.
        if (d.groupVotes) return QStringLiteral("la vot · votează grupurile · ⏱ ") + left;
        if (d.kind == ProposalKind::externalRole)
            return QStringLiteral("la vot · turul ") + num(d.round) +
                   QStringLiteral(" · au votat ") + num(d.voted) + QStringLiteral(" din ") +
                   num(d.voters) + QStringLiteral(" · ⏱ ") + left;
        if (isSplit(d))
            return QStringLiteral("la vot · vor să plece: ") + num(yesCount(d)) +
                   QStringLiteral(" · trebuie cel puțin ") + num(splitMinLeave(d)) +
                   QStringLiteral(" · ⏱ ") + left;
        // With 4 yes, 1 no and 5 of 9 voters this reads "la vot · pentru 4 · împotrivă 1 · au
        // votat 5 din 9 · ⏱ " and the time left.
        return QStringLiteral("la vot · pentru ") + num(yesCount(d)) +
               QStringLiteral(" · împotrivă ") + num(noCount(d)) + QStringLiteral(" · au votat ") +
               num(d.voted) + QStringLiteral(" din ") + num(d.voters) + QStringLiteral(" · ⏱ ") +
               left;
    case S::passed:
        // How far a passed decision has been applied is not told in the initiatives tab; there it
        // gets the plain status text below, as does one with no applied state.
        if (d.applied && stage != VoteStage::initiatives) return appliedText(*d.applied) + tally(d);
        break;
    default:
        break;
    }
    // The common ending for finished votes: the status word, both counts and the day.
    return statusText(d.status) + tally(d);
}

QString pendingSummary(const DecisionView& d) {
    QStringList parts;
    if (d.kind == ProposalKind::externalRole) {
        // Options no longer active are left out, so the list shows those still in this round.
        // Their labels keep their case, unlike the ones below.
        for (const DecisionOption& o : d.options)
            if (o.active) parts << o.label + QLatin1Char(' ') + num(o.votes);
        return QStringLiteral("Turul ") + num(d.round) + QStringLiteral(" · au votat ") +
               num(d.voted) + QStringLiteral(" din ") + num(d.voters) + QStringLiteral(": ") +
               parts.join(QStringLiteral(", ")) + QStringLiteral(" · trebuie ") + num(d.majority) +
               QStringLiteral("; fără majoritate cade ultimul");
    }
    // Labels are lowered because they stand inside a sentence: options "Da" with 3 votes and "Nu"
    // with 1 give "da 3, nu 1".
    for (const DecisionOption& o : d.options)
        parts << o.label.toLower() + QLatin1Char(' ') + num(o.votes);
    // A split is measured by how many want to leave, not by a majority of yes votes, so it names a
    // different threshold.
    const QString need = isSplit(d)
                             ? QStringLiteral("trebuie cel puțin ") + num(splitMinLeave(d)) +
                                   QStringLiteral(" „Plec”")
                             : QStringLiteral("trebuie ") + num(d.majority) + QStringLiteral(" da");
    return QStringLiteral("Au votat ") + num(d.voted) + QStringLiteral(" din ") + num(d.voters) +
           QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" · ") + need;
}

namespace {

// The words for a vote about a person follow what is decided about them: only
// an admission has an invitation and a new member.
struct PersonWords {
    const char* subkind;
    const char* passed; // after the name
    const char* rejected;
};
// Each text starts with a space because it directly follows the person's name. The texts hold
// Romanian letters, so they must be read as UTF-8, as voteOutcome does; subkind is compared as
// Latin-1 and has to stay plain ASCII.
constexpr PersonWords kPersonWords[] = {
    {"memberExclude", " nu mai este în grup", " rămâne în grup"},
    {"leaderNew", " este noul lider", " nu a fost ales lider"},
};

// Null means that no special wording applies, and callers then use the admission texts. A result
// points into the constant table, so it stays valid.
const PersonWords* personWords(const DecisionView& d) {
    if (!d.subkind) return nullptr;
    for (const PersonWords& w : kPersonWords)
        if (*d.subkind == QLatin1String(w.subkind)) return &w;
    return nullptr;
}

} // namespace

QString myVoteLine(const DecisionView& d, const DecisionOption& option, const QString& myUid) {
    QString text = myVoteText(option);
    // The note appears when the vote concerns a person, has no special wording and was created by
    // the viewer, who chose "yes". The check for an empty id keeps an unknown viewer from matching
    // a creator whose id is also empty.
    if (d.subject && !personWords(d) && !myUid.isEmpty() && d.createdBy.uid == myUid &&
        option.ref && *option.ref == QLatin1String("yes"))
        text += QStringLiteral(" (invitația ta contează ca Da)");
    return text;
}

QString voteOutcome(const DecisionView& d) {
    switch (d.status) {
    case DecisionStatus::passed:
        // A vote without a subject gets a general sentence; with one, the name comes first and the
        // words depend on the subkind, so "leaderNew" gives "Gata: ", the name and " este noul
        // lider".
        if (!d.subject) return QStringLiteral("Votul a trecut");
        return QStringLiteral("Gata: ") + d.subject->name +
               (personWords(d) ? QString::fromUtf8(personWords(d)->passed)
                               : QStringLiteral(" a intrat în grup"));
    case DecisionStatus::rejected:
        if (!d.subject) return QStringLiteral("Votul a fost respins");
        return d.subject->name + (personWords(d) ? QString::fromUtf8(personWords(d)->rejected)
                                                 : QStringLiteral(" nu a fost primit"));
    default:
        break;
    }
    QStringList names;
    if (d.waitingFor)
        for (const UserRef& u : *d.waitingFor)
            names << u.name;
    // An absent list and an empty one are treated alike: both give "ceilalți membri" in place of
    // names.
    return QStringLiteral("Ai votat. Mai așteptăm ") +
           (names.isEmpty() ? QStringLiteral("ceilalți membri") : names.join(QStringLiteral(", ")));
}

} // namespace quorvane
