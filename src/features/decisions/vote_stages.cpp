/*
 * Translates the raw fields of a decision into what the lists show: its place in a stage, labels,
 * colours, dates and countdowns. The date texts go through localOf, which moves them to local time
 * and gives none for an absent, empty or unparseable one, so callers can pass a field without
 * checking it. The details are read through voteDetails, which hands out an object even when the
 * decision has none; the readers then look up single keys. One decision can have a place in
 * several stages at once.
 */
#include "vote_stages.h"

#include "vote_colors.h"

#include "core/counted.h"
#include "core/live_records.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

std::optional<QDateTime> localOf(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    auto dt = parseIsoDateTime(*text);
    if (!dt) return std::nullopt;
    return dt->toLocalTime();
}

QString two(qint64 n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool hasAction(const DecisionView& d, ActionType type) {
    return std::any_of(d.actions.begin(), d.actions.end(),
                       [type](const DecisionAction& a) { return a.type == type; });
}

} // namespace

// The enum switches without a default return after the last case, which covers a value outside the
// enumerators. Leaving default out lets a compiler warn when an enumerator is added and not
// handled.
QString stageName(VoteStage stage) {
    switch (stage) {
    case VoteStage::decisions:
        return QStringLiteral("decisions");
    case VoteStage::initiatives:
        return QStringLiteral("initiatives");
    case VoteStage::proposals:
        return QStringLiteral("proposals");
    }
    return {};
}

QString subName(VoteSub sub) {
    switch (sub) {
    case VoteSub::running:
        return QStringLiteral("running");
    case VoteSub::drafting:
        return QStringLiteral("drafting");
    case VoteSub::validating:
        return QStringLiteral("validating");
    case VoteSub::accepted:
        return QStringLiteral("accepted");
    case VoteSub::refused:
        return QStringLiteral("refused");
    }
    return {};
}

QString subLabel(VoteSub sub) {
    switch (sub) {
    case VoteSub::running:
        return QStringLiteral("În curs");
    case VoteSub::drafting:
        return QStringLiteral("În redactare");
    case VoteSub::validating:
        return QStringLiteral("În validare");
    case VoteSub::accepted:
        return QStringLiteral("Acceptate");
    case VoteSub::refused:
        return QStringLiteral("Respinse");
    }
    return {};
}

quint32 subColor(VoteSub sub) {
    switch (sub) {
    case VoteSub::running:
        return VoteColor::amber;
    case VoteSub::drafting:
        return VoteColor::indigo;
    case VoteSub::validating:
        return VoteColor::rose;
    case VoteSub::accepted:
        return VoteColor::green;
    case VoteSub::refused:
        return VoteColor::red;
    }
    return VoteColor::grey;
}

// The stages overlap: a passed decision with a kind that is still being applied is accepted among
// proposals, accepted among initiatives and running among decisions.
std::optional<VoteSub> placeOf(const DecisionView& d, VoteStage stage) {
    using S = DecisionStatus;
    switch (stage) {
    case VoteStage::proposals:
        // Without a kind the decision has no place among proposals, yet the other two stages do
        // not look at kind and can still list it.
        if (!d.kind) return std::nullopt;
        switch (d.status) {
        case S::proposal:
            return VoteSub::running;
        case S::raised:
            // A raised proposal counts as running until its details hold the key raisedResult; the
            // key alone decides, whatever its value.
            return voteDetails(d).contains("raisedResult") ? VoteSub::accepted : VoteSub::running;
        case S::drafting:
            return VoteSub::drafting;
        case S::validating:
            return VoteSub::validating;
        case S::lapsed:
        case S::cancelled:
            return VoteSub::refused;
        default:
            // Statuses past the proposal phase end here, rejected and expired too: the proposal
            // got through even when the vote on it then failed.
            return VoteSub::accepted;
        }
    case VoteStage::initiatives:
        switch (d.status) {
        case S::presenting:
        case S::paragraphs:
        case S::articles:
        case S::open:
            return VoteSub::running;
        case S::passed:
            return VoteSub::accepted;
        case S::rejected:
        case S::expired:
            return VoteSub::refused;
        default:
            return std::nullopt;
        }
    case VoteStage::decisions:
        // Only a passed decision belongs here. How far it has been applied then splits the list,
        // and anything other than running or failed counts as accepted.
        if (d.status != S::passed) return std::nullopt;
        if (d.applied == ApplyState::running) return VoteSub::running;
        if (d.applied == ApplyState::failed) return VoteSub::refused;
        return VoteSub::accepted;
    }
    return std::nullopt;
}

std::optional<QDateTime> voteMade(const DecisionView& d) {
    return localOf(d.createdAt);
}

QDateTime voteLast(const DecisionView& d) {
    // The choice goes by presence, not readability: a closedAt that is set but does not parse is
    // not replaced by createdAt.
    const std::optional<QString> text = d.closedAt ? d.closedAt : std::optional(d.createdAt);
    if (auto dt = localOf(text)) return *dt;
    return QDateTime(QDate(0, 1, 1), QTime(0, 0), Qt::LocalTime);
}

std::vector<int> voteYears(const std::vector<DecisionView>& decisions) {
    std::vector<int> years;
    for (const DecisionView& d : decisions) {
        // A decision whose createdAt cannot be read adds no year. Creation years 2024, 2025, 2024
        // give 2025, 2024.
        if (auto made = voteMade(d)) {
            const int y = made->date().year();
            if (std::find(years.begin(), years.end(), y) == years.end()) years.push_back(y);
        }
    }
    std::sort(years.begin(), years.end(), std::greater<int>());
    return years;
}

QString statusText(DecisionStatus status) {
    using S = DecisionStatus;
    switch (status) {
    case S::proposal:
        return QStringLiteral("Propunere · strânge susținere");
    case S::drafting:
        return QStringLiteral("Propunere · în curs de redactare");
    case S::validating:
        return QStringLiteral("Propunere · în curs de validare");
    case S::presenting:
        return QStringLiteral("Inițiativă · în prezentare");
    case S::paragraphs:
        return QStringLiteral("Inițiativă · vot pe paragrafe");
    case S::articles:
        return QStringLiteral("Inițiativă · vot pe articole");
    case S::open:
        return QStringLiteral("Inițiativă · la vot");
    case S::passed:
        return QStringLiteral("Decizie · a trecut");
    case S::rejected:
        return QStringLiteral("Respinsă");
    case S::expired:
        return QStringLiteral("Expirată");
    case S::lapsed:
        return QStringLiteral("A căzut (fără susținere)");
    case S::cancelled:
        return QStringLiteral("Anulată");
    case S::raised:
        return QStringLiteral("Inițiativa grupului · trimisă la supergrup");
    case S::unknown:
        return {};
    }
    return {};
}

QString subkindLabel(const std::optional<QString>& subkind) {
    if (!subkind) return {};
    // The keys are ASCII and compared as Latin-1, while the labels hold Romanian letters and have
    // to be decoded as UTF-8.
    static const std::pair<const char*, const char*> labels[] = {
        {"memberNew", "Membru nou"},
        {"memberExclude", "Eliminarea unui membru"},
        {"leaderNew", "Lider nou"},
        {"admissionVote", "Membrii noi votați de grup"},
        {"admissionLeader", "Membrii noi invitați doar de lider"},
        {"split", "Grup nou din acest grup"},
        {"gogLeave", "Dezafilierea de la supergrup"},
        {"gogJoin", "Afilierea la un supergrup"},
        {"rally", "Miting"},
        {"visit", "Întâlnire la un obiectiv"},
        {"presentation", "Prezentare"},
        {"meeting", "Întrunire"},
        {"live", "Live"},
        {"other", "Altul"},
        {"topicNew", "Topic nou: redactarea unui document"},
        {"validate", "Validarea unui document"},
        {"caenNew", "Cod CAEN nou"},
        {"projectNew", "Proiect nou"},
        {"draft", "Redactarea unui document"},
        {"topicAdopt", "Topicul meu devine al grupului"},
        {"councilLocal", "Consilier local"},
        {"councilCounty", "Consilier județean"},
        {"mayor", "Primar"},
        {"congress", "Reprezentant la un congres"},
    };
    for (const auto& [key, label] : labels)
        if (*subkind == QLatin1String(key)) return QString::fromUtf8(label);
    // A code missing from the table is shown as it came, so a new one stays visible instead of
    // blank.
    return *subkind;
}

QString kindLabel(ProposalKind kind) {
    switch (kind) {
    case ProposalKind::groupDecision:
        return QStringLiteral("Decizie de grup");
    case ProposalKind::document:
        return QStringLiteral("Document");
    case ProposalKind::event:
        return QStringLiteral("Eveniment");
    case ProposalKind::externalRole:
        return QStringLiteral("Funcție externă");
    case ProposalKind::unknown:
        return QStringLiteral("Vot");
    }
    return QStringLiteral("Vot");
}

// Without a kind the line is deduced from the actions, and the first match in this order wins: a
// decision with both setSetting and acceptMember reads as a setting.
QString voteKindLine(const DecisionView& d) {
    if (d.kind) return kindLabel(*d.kind) + QStringLiteral(" · ") + subkindLabel(d.subkind);
    if (hasAction(d, ActionType::setSetting))
        return QStringLiteral("Decizie de grup · O setare a grupului");
    if (hasAction(d, ActionType::acceptMember))
        return QStringLiteral("Decizie de grup · Membru nou");
    if (hasAction(d, ActionType::gogVote)) {
        // A gogVote action whose params hold the key count marks the group's vote on a supergroup
        // initiative; otherwise it is the admission of a group. One such action among several is
        // enough.
        const bool counted = std::any_of(d.actions.begin(), d.actions.end(), [](const auto& a) {
            return a.type == ActionType::gogVote && a.params.is_object() &&
                   a.params.contains("count");
        });
        return counted
                   ? QStringLiteral("Decizie de grup · Votul grupului la inițiativa supergrupului")
                   : QStringLiteral("Decizie de grup · Primirea unui grup în supergrup");
    }
    return QStringLiteral("Decizie de grup");
}

// The order of the tests matters: a split shows its minimum of leavers whatever the kind, voteType
// is read only when the kind is not an external role, and roundMode only when it is. An absent
// voteType reads as a simple majority, and an absent subkind simply compares unequal to "split".
QString voteTypeLabel(std::optional<ProposalKind> kind, const std::optional<QString>& subkind,
                      qint64 minLeave, RoundMode roundMode, std::optional<VoteType> voteType) {
    if (subkind == QStringLiteral("split"))
        return QStringLiteral("Minimum ") + memberCount(minLeave);
    // Said as the count line says it: a two-thirds vote is no simple majority.
    if (kind != ProposalKind::externalRole)
        return voteType == VoteType::twoThirds ? QStringLiteral("Două treimi")
                                               : QStringLiteral("Majoritate simplă");
    if (roundMode == RoundMode::topTwo)
        return QStringLiteral("Două tururi: primii doi în turul final");
    return QStringLiteral("Mai multe tururi: ultimul eliminat");
}

QString myVoteText(const DecisionOption& option) {
    if (option.ref == QStringLiteral("abstain")) return QStringLiteral("Te-ai abținut ✓");
    return QStringLiteral("Ai votat: ") + option.label + QStringLiteral(" ✓");
}

// The kind decides first, and subkind counts only for a group decision, an unknown kind or none:
// no kind with gogJoin gives "supergrup", while an event with that subkind stays "evenimente".
QString categoryOf(std::optional<ProposalKind> kind, const std::optional<QString>& subkind) {
    if (kind == ProposalKind::event) return QStringLiteral("evenimente");
    if (kind == ProposalKind::document) return QStringLiteral("documente");
    if (kind == ProposalKind::externalRole) return QStringLiteral("externe");
    if (subkind == QStringLiteral("gogJoin") || subkind == QStringLiteral("gogLeave"))
        return QStringLiteral("supergrup");
    return QStringLiteral("grup");
}

QString voteDay(const std::optional<QString>& text) {
    auto dt = localOf(text);
    if (!dt) return {};
    const QDate day = dt->date();
    return two(day.day()) + QLatin1Char('.') + two(day.month()) + QLatin1Char('.') +
           QString::number(day.year());
}

QString voteDayTime(const std::optional<QString>& text) {
    auto dt = localOf(text);
    if (!dt) return {};
    return voteDay(text) + QLatin1Char(' ') + two(dt->time().hour()) + QLatin1Char(':') +
           two(dt->time().minute());
}

QString timeLeft(const std::optional<QString>& text, const QDateTime& now) {
    auto dt = localOf(text);
    if (!dt) return {};
    // With 273906500 ms left there are 273906 whole seconds, that is 3 days and 14706 seconds,
    // shown as "3 zile 04:05:06". The fraction is dropped, so the last second before the deadline
    // reads 00:00:00.
    const qint64 ms = now.msecsTo(*dt);
    if (ms < 0) return QStringLiteral("termenul a trecut");
    const qint64 secs = ms / 1000;
    const qint64 days = secs / 86400;
    QString out;
    if (days >= 1)
        out =
            QString::number(days) + (days == 1 ? QStringLiteral(" zi ") : QStringLiteral(" zile "));
    return out + two(secs / 3600 % 24) + QLatin1Char(':') + two(secs / 60 % 60) + QLatin1Char(':') +
           two(secs % 60);
}

QString timeLeft(const std::optional<QString>& text) {
    return timeLeft(text, QDateTime::currentDateTime());
}

Json voteDetails(const DecisionView& d) {
    if (d.details && d.details->is_object()) return *d.details;
    return Json::object();
}

qint64 splitMinLeave(const DecisionView& d) {
    // The copy is held in a local because the iterator from find points into it; searching the
    // returned temporary directly would leave the iterator dangling.
    const Json details = voteDetails(d);
    auto it = details.find("minLeave");
    if (it == details.end()) return 3;
    return read::clampedInteger(*it).value_or(3);
}

bool supergroupLevel(const DecisionView& d) {
    const Json details = voteDetails(d);
    auto it = details.find("level");
    // The type is tested before get, which throws on a value that is not a string; a level of
    // another type therefore reads as not supergroup.
    return it != details.end() && it->is_string() && it->get<std::string>() == "supergrup";
}

} // namespace quorvane
