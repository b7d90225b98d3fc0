/*
 * Words and counts the fields of one DecisionView for the decision screen, as free functions that
 * keep no state and can be called in any order. Some read the free-form details through
 * voteDetails, where a value may be missing or of another type, so detailText and present check
 * before reading. Others work on typed fields and replace missing numbers with a default. Small
 * predicates such as voteOpen, personsVote and groupSupportReached are shared by the lines built
 * on them. The group votes tree is flattened by walk into rows that point back into the caller's
 * data.
 */
#include "decision_display.h"

#include "vote_colors.h"

#include "vote_stages.h"

#include "core/counted.h"
#include "core/route_path.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// A text of the details; none when missing or not text.
std::optional<QString> detailText(const Json& details, const char* key) {
    auto it = details.find(key);
    if (it == details.end() || !it->is_string()) return std::nullopt;
    return qs(it->get<std::string>());
}

// Weaker than detailText: a number or a list also counts as present. Callers use it to choose
// which line applies, then detailText to read it.
bool present(const Json& details, const char* key) {
    auto it = details.find(key);
    return it != details.end() && !it->is_null();
}

QString num(qint64 n) {
    return QString::number(n);
}

} // namespace

QString statusTitle(DecisionStatus status) {
    const QString text = statusText(status);
    // Cuts at the first separator, so "A · B · C" gives "A"; a text without one is kept whole.
    const int cut = text.indexOf(QStringLiteral(" · "));
    return cut < 0 ? text : text.left(cut);
}

quint32 statusColor(DecisionStatus status) {
    switch (status) {
    case DecisionStatus::proposal:
        return VoteColor::indigo;
    case DecisionStatus::open:
        return VoteColor::amber;
    case DecisionStatus::passed:
        return VoteColor::green;
    default:
        return VoteColor::grey;
    }
}

// A missing ref equals none of the three texts, so such an option ends up indigo as well.
quint32 optionColor(const std::optional<QString>& ref) {
    if (ref == QStringLiteral("yes")) return VoteColor::green;
    if (ref == QStringLiteral("no")) return VoteColor::red;
    if (ref == QStringLiteral("abstain")) return VoteColor::grey;
    return VoteColor::indigo;
}

// The first key present decides the line, in this order: name, username or email, inceput, cod. A
// key that is present but not text still decides, and leaves an empty value after the label
// instead of trying the next key.
QString subjectLine(const DecisionView& d) {
    const Json details = voteDetails(d);
    if (present(details, "name"))
        return QStringLiteral("Cine: ") + detailText(details, "name").value_or(QString());
    if (present(details, "username") || present(details, "email")) {
        // The email is used only when the username is missing or not text; an empty username still
        // wins.
        const auto who = detailText(details, "username");
        return QStringLiteral("Cine: ") +
               (who ? *who : detailText(details, "email").value_or(QString()));
    }
    if (present(details, "inceput")) {
        // Any mode other than "participate", a missing one included, reads as organising.
        const bool participate = detailText(details, "mode") == QStringLiteral("participate");
        return (participate ? QStringLiteral("Participare") : QStringLiteral("Organizare")) +
               QStringLiteral(" · ") + voteDay(detailText(details, "inceput")) +
               QStringLiteral(" – ") + voteDay(detailText(details, "sfarsit"));
    }
    if (present(details, "cod"))
        return QStringLiteral("Codul CAEN: ") + detailText(details, "cod").value_or(QString());
    return {};
}

std::optional<DetailsPlace> detailsPlace(const DecisionView& d) {
    const Json details = voteDetails(d);
    auto it = details.find("loc");
    // The place must be a map before lat and lon are looked up in it. Both must be numbers, since
    // a coordinate sent as text gives no place at all, while a missing descriere only leaves an
    // empty text.
    if (it == details.end() || !it->is_object()) return std::nullopt;
    const Json& loc = *it;
    auto lat = loc.find("lat");
    auto lon = loc.find("lon");
    if (lat == loc.end() || lon == loc.end() || !lat->is_number() || !lon->is_number())
        return std::nullopt;
    return DetailsPlace{detailText(loc, "descriere").value_or(QString()), lat->get<double>(),
                        lon->get<double>()};
}

// The level is tested first, as the names are read only for a supergroup decision. A missing name
// leaves empty quotes in the line.
QString levelLine(const DecisionView& d) {
    if (!supergroupLevel(d)) return {};
    const Json details = voteDetails(d);
    return QStringLiteral("Nivel: supergrupul „") +
           detailText(details, "gogName").value_or(QString()) + QStringLiteral("” · propus din „") +
           detailText(details, "fromGroupName").value_or(QString()) + QStringLiteral("”");
}

std::vector<AttachedFile> attachedFiles(const DecisionView& d) {
    const Json details = voteDetails(d);
    std::vector<AttachedFile> out;
    auto it = details.find("files");
    if (it == details.end() || !it->is_array()) return out;
    for (const Json& entry : *it) {
        // Entries that are not maps are skipped, so the result may be shorter than the list and
        // its indexes need not match.
        if (!entry.is_object()) continue;
        QString id;
        // The id may be text or an integer and is kept as text either way: 42 becomes "42". With
        // any other type the file is still listed, with an empty id, so a caller must check the id
        // before using it.
        if (auto i = entry.find("id"); i != entry.end()) {
            if (i->is_string())
                id = qs(i->get<std::string>());
            else if (i->is_number_integer())
                id = QString::number(i->get<qint64>());
        }
        out.push_back({id, detailText(entry, "name").value_or(QString())});
    }
    return out;
}

std::optional<QString> raisedLocation(const DecisionView& d) {
    const Json details = voteDetails(d);
    const auto to = detailText(details, "raisedTo");
    const auto group = detailText(details, "backingGroup");
    if (!to || !group) return std::nullopt;
    // Both ids come from the server: each stays one segment of the path.
    return RoutePath("/groups").id(*group).add("votes").id(*to).text();
}

QString raisedGogName(const DecisionView& d) {
    return detailText(voteDetails(d), "gogName").value_or(QString());
}

// With per-group supports the headline counts groups, not people: three groups of which two have
// reached their need give "Grupuri cu 25%: 2 din 3". Otherwise it shows the decision's own
// supports, with 0 and 1 standing in for a missing count and a missing need.
QString supportHeadline(const DecisionView& d) {
    if (d.groupSupports) {
        const auto& gs = *d.groupSupports;
        const auto k = std::count_if(gs.begin(), gs.end(), groupSupportReached);
        return QStringLiteral("Grupuri cu 25%: ") + num(k) + QStringLiteral(" din ") +
               num(qint64(gs.size()));
    }
    return QStringLiteral("Susținere: ") + num(d.supports.value_or(0)) + QStringLiteral(" din ") +
           num(d.supportsNeeded.value_or(1));
}

double supportProgress(const DecisionView& d) {
    const qint64 needed = d.supportsNeeded.value_or(1);
    // Returns before the division, which also covers a negative need. After it, 3 of 4 gives 0.75
    // and 6 of 4 is held at 1.0.
    if (needed <= 0) return 1.0;
    return std::clamp(double(d.supports.value_or(0)) / double(needed), 0.0, 1.0);
}

QString supportRule(const DecisionView& d) {
    if (d.groupSupports)
        return QStringLiteral(
            "Devine INIȚIATIVĂ când o susțin 25% din FIECARE grup; apoi votează grupurile.");
    // A missing need is 1 here too, as in supportHeadline and supportProgress, so the three agree
    // on the card.
    return QStringLiteral("La ") + num(d.supportsNeeded.value_or(1)) +
           QStringLiteral(" susțineri (25% din membri) devine INIȚIATIVĂ și merge la vot.");
}

// Reaching the need exactly is enough, and a need of 0 is met with no supports.
bool groupSupportReached(const GroupSupport& s) {
    return s.have >= s.need;
}

// Makes the same test as personsVote, so a new kind of vote between persons has to be added to
// both.
bool candidateVote(const DecisionView& d) {
    return d.kind == ProposalKind::externalRole;
}

bool isCandidate(const DecisionView& d, const QString& uid) {
    // Without this an empty uid would look for the bare ref "usr:".
    if (uid.isEmpty()) return false;
    const QString ref = QStringLiteral("usr:") + uid;
    return std::any_of(d.options.begin(), d.options.end(),
                       [&](const DecisionOption& o) { return o.ref == ref; });
}

// The order is that of the options, and fallen candidates are listed too, as active is not looked
// at.
QString candidatesLine(const DecisionView& d) {
    if (d.options.empty()) return QStringLiteral("Încă niciun candidat.");
    QStringList labels;
    for (const auto& o : d.options)
        labels << o.label;
    return QStringLiteral("Candidați: ") + labels.join(QStringLiteral(", "));
}

bool voteOpen(const DecisionView& d) {
    return d.status == DecisionStatus::open;
}

bool personsVote(const DecisionView& d) {
    return d.kind == ProposalKind::externalRole;
}

// Returns a copy, so the result stays valid after the decision is gone.
std::optional<DecisionOption> myOption(const DecisionView& d) {
    if (!d.myVote) return std::nullopt;
    for (const auto& o : d.options)
        if (o.id == *d.myVote) return o;
    return std::nullopt;
}

// Voting needs an open decision and either no vote so far or a viewer who is changing it. A myVote
// that matches no option counts as no vote, so the viewer can still choose.
bool canVote(const DecisionView& d, bool changing) {
    return voteOpen(d) && (!myOption(d) || changing);
}

// Adds up the votes of all options with the ref "yes" and gives 0 when there are none.
qint64 yesTotal(const DecisionView& d) {
    qint64 sum = 0;
    for (const auto& o : d.options)
        if (o.ref == QStringLiteral("yes")) sum += o.votes;
    return sum;
}

QString majorityRule(const DecisionView& d) {
    // Two thirds leave no tie for the leader to settle.
    if (d.voteType == VoteType::twoThirds) return QStringLiteral("trece cu două treimi din voturi");
    return QStringLiteral("trece cu jumătate + 1 din voturi; la egalitate, votul liderului");
}

// The split test comes first, so a split shows its leavers and the minimum needed whatever its
// kind. Votes between persons then show the number that wins, and the rest their majority rule.
QString countLine(const DecisionView& d) {
    const QString voted =
        QStringLiteral("Au votat ") + num(d.voted) + QStringLiteral(" din ") + num(d.voters);
    if (d.subkind == QStringLiteral("split"))
        return voted + QStringLiteral(" · vor să plece: ") + num(yesTotal(d)) +
               QStringLiteral(" · trebuie cel puțin ") + num(splitMinLeave(d));
    if (personsVote(d)) return voted + QStringLiteral(" · trece cine are ") + num(d.majority);
    return voted + QStringLiteral(" · ") + majorityRule(d);
}

// An open vote has no result, hence the empty text. Unlike the page title, the capitals cover the
// whole status text, with what follows its separator.
QString resultBanner(DecisionStatus status) {
    if (status == DecisionStatus::open) return {};
    if (status == DecisionStatus::passed) return QStringLiteral("A TRECUT");
    return statusText(status).toUpper();
}

QString scoreCaption(const DecisionOption& o) {
    if (o.ref == QStringLiteral("abstain")) return QStringLiteral("ABȚINERI");
    return o.label.toUpper();
}

// Both endings can appear together, in this order, when the viewer's choice has fallen.
QString personRowLabel(const DecisionOption& o, bool mine) {
    QString text = o.label;
    if (mine) text += QStringLiteral(" · votul tău");
    if (!o.active) text += QStringLiteral(" · a căzut");
    return text;
}

double personShare(const DecisionOption& o, qint64 voters) {
    // Keeps the division defined when there are no voters. With 20 voters, 5 votes give 0.25.
    const qint64 of = voters == 0 ? 1 : voters;
    return std::clamp(double(o.votes) / double(of), 0.0, 1.0);
}

QString votePeriod(const DecisionView& d) {
    if (!d.openedAt) return {};
    // The real closing time wins over the planned deadline, so a vote that has ended shows when it
    // closed.
    const std::optional<QString> end = d.closedAt ? d.closedAt : std::optional<QString>(d.deadline);
    return QStringLiteral("Perioada de vot: ") + voteDayTime(d.openedAt) + QStringLiteral(" – ") +
           voteDayTime(end);
}

// Ballots go in first and non-voters after them, and the later sort relies on that order. A ballot
// whose option is not among the decision's options keeps its row but has no option, just like
// someone who has not voted.
std::vector<BallotRow> ballotRows(const DecisionView& d) {
    std::vector<BallotRow> rows;
    for (const auto& b : d.ballots.value_or(std::vector<Ballot>{})) {
        BallotRow row{b.user.name, std::nullopt};
        for (const auto& o : d.options)
            if (o.id == b.optionId) {
                row.option = o;
                break;
            }
        rows.push_back(std::move(row));
    }
    for (const auto& u : d.notVoted.value_or(std::vector<UserRef>{}))
        rows.push_back({u.name, std::nullopt});
    // Stable, so of two people with the same name the one with a ballot stays first. Names are
    // compared by character code, not by Romanian rules: one that starts with "ș" comes after "z".
    std::stable_sort(rows.begin(), rows.end(), [](const BallotRow& a, const BallotRow& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return rows;
}

QString ballotHeading(const DecisionView& d) {
    // Both figures come from the two lists, not from voted and voters, so the heading matches the
    // number of rows in ballotRows.
    const qint64 ballots = qint64(d.ballots ? d.ballots->size() : 0);
    const qint64 rows = ballots + qint64(d.notVoted ? d.notVoted->size() : 0);
    return QStringLiteral("Voturile (au votat ") + num(ballots) + QStringLiteral(" din ") +
           num(rows) + QStringLiteral(")");
}

QString countModeLine(const DecisionView& d) {
    if (d.countMode == CountMode::persons)
        return QStringLiteral("Numărare: votul persoanelor din grupuri");
    return QStringLiteral("Numărare: vot pe grup (votul majorității grupului)");
}

qint64 groupsNeeded(qint64 n, std::optional<VoteType> type) {
    // Adding 2 before the division rounds two thirds up: 5 groups give 12 / 3 = 4, and 6 give 14 /
    // 3 = 4. The floor of 1 matters for n = 0, where the division gives 0.
    if (type == VoteType::twoThirds) return std::max<qint64>(1, (2 * n + 2) / 3);
    // Strictly more than half: 4 groups need 3, and 5 need 3 as well.
    return n / 2 + 1;
}

// Both modes look only at the top entries; children are not added in. Counting persons sums their
// yes and no figures, and counting groups takes each entry as one vote.
QString groupVotesTotal(const DecisionView& d) {
    const auto& votes = d.groupVotes.value_or(std::vector<GroupWeightVote>{});
    if (d.countMode == CountMode::persons) {
        qint64 yes = 0;
        qint64 no = 0;
        for (const auto& v : votes) {
            yes += v.yes.value_or(0);
            no += v.no.value_or(0);
        }
        const QString rule = d.voteType == VoteType::twoThirds
                                 ? QStringLiteral("trece cu două treimi din voturi")
                                 : QStringLiteral("trece cu jumătate + 1 din voturi");
        return QStringLiteral("Pentru: ") + num(yes) + QStringLiteral(" · Împotrivă: ") + num(no) +
               QStringLiteral(" · ") + rule;
    }
    const qint64 n = qint64(votes.size());
    // A group without a choice is not a yes but still counts in n. With 3 yes out of 5 and no
    // two-thirds rule, the line ends "3 din 5 · trebuie 3".
    const qint64 k = std::count_if(votes.begin(), votes.end(), [](const GroupWeightVote& v) {
        return v.choice == QStringLiteral("yes");
    });
    return QStringLiteral("Grupuri pentru: ") + num(k) + QStringLiteral(" din ") + num(n) +
           QStringLiteral(" · trebuie ") + num(groupsNeeded(n, d.voteType));
}

qint64 gogLevel(const DecisionView& d) {
    const Json details = voteDetails(d);
    auto it = details.find("gogLevel");
    if (it == details.end()) return 1;
    // Within an int, so the row titles can count down from it.
    return read::clampedInt(*it).value_or(1);
}

// Having a list of children, even an empty one, makes an entry a supergroup.
QString groupRowTitle(const GroupWeightVote& v, int depth, qint64 level) {
    if (!v.children) return v.name + QStringLiteral(" – grup");
    // Counted within an int: an extreme level must not overflow.
    const qint64 shown = qint64(read::clampTo<int>(level)) - depth - 1;
    return v.name + QStringLiteral(" – supergrup nivel ") + num(shown);
}

QString groupRowLeader(const GroupWeightVote& v) {
    return QStringLiteral("Lider: ") + v.leader.value_or(QStringLiteral("–")) +
           QStringLiteral(" · ") + memberCount(v.members);
}

// Missing figures read as 0, and the total is the group's members.
QString groupRowFigures(const GroupWeightVote& v) {
    return QStringLiteral("Pentru ") + num(v.yes.value_or(0)) + QStringLiteral(" · Împotrivă ") +
           num(v.no.value_or(0)) + QStringLiteral(" · Abțineri ") + num(v.abstain.value_or(0)) +
           QStringLiteral(" · au votat ") + num(v.voted.value_or(0)) + QStringLiteral(" din ") +
           num(v.members);
}

namespace {
// Adds a parent before its children, which gives depth-first order. The nodes hold pointers into
// the given vectors, so nothing is copied.
void walk(const std::vector<GroupWeightVote>& votes, int depth, std::vector<GroupRowNode>& out) {
    for (const auto& v : votes) {
        out.push_back({&v, depth});
        if (v.children) walk(*v.children, depth + 1, out);
    }
}
} // namespace

// The rows point into votes: it must outlive them and stay unchanged, and a temporary must not be
// passed.
std::vector<GroupRowNode> groupRows(const std::vector<GroupWeightVote>& votes) {
    std::vector<GroupRowNode> out;
    walk(votes, 0, out);
    return out;
}

QString presentUntilLine(const DecisionView& d, const QDateTime& now) {
    // Missing days read as 0, which takes the plural "zile"; only 1 takes "zi".
    const qint64 days = d.voteDays.value_or(0);
    return QStringLiteral("Votul se deschide în ⏱ ") + timeLeft(d.presentUntil, now) +
           QStringLiteral(" (") + voteDayTime(d.presentUntil) + QStringLiteral("), pentru ") +
           num(days) + (days == 1 ? QStringLiteral(" zi") : QStringLiteral(" zile")) +
           QStringLiteral(".");
}

QString presentLiveLine(const DecisionView& d) {
    if (d.presentLiveAt)
        return QStringLiteral("Live-ul de prezentare s-a ținut (") + voteDayTime(d.presentLiveAt) +
               QStringLiteral(").");
    return QStringLiteral("Live-ul de prezentare: încă nu s-a ținut.");
}

QString voteCountsLine(const DecisionView& d) {
    // Those missing are voters less voted, held between 0 and voters: 10 voters and 12 votes give
    // 0, not -2. The upper bound is raised to at least 0 because std::clamp needs its bounds in
    // order.
    const qint64 missing = std::clamp<qint64>(d.voters - d.voted, 0, std::max<qint64>(0, d.voters));
    return QStringLiteral("Pentru: ") + num(d.yes.value_or(0)) + QStringLiteral(" · Împotrivă: ") +
           num(d.no.value_or(0)) + QStringLiteral(" · Abțineri: ") + num(d.abstain.value_or(0)) +
           QStringLiteral(" · Nu au votat: ") + num(missing);
}

QString voteEndLine(const DecisionView& d) {
    if (d.closedAt) return QStringLiteral("Încheiat: ") + voteDayTime(d.closedAt);
    return QStringLiteral("Se încheie: ") + voteDayTime(d.deadline);
}

// Collects ids first because several options may share a ref, and ballots name an option by id. An
// unknown ref or missing ballots give an empty list.
QStringList whoVoted(const DecisionView& d, const QString& ref) {
    QList<qint64> ids;
    for (const auto& o : d.options)
        if (o.ref == ref) ids << o.id;
    QStringList names;
    for (const auto& b : d.ballots.value_or(std::vector<Ballot>{}))
        if (ids.contains(b.optionId)) names << b.user.name;
    return names;
}

} // namespace quorvane
