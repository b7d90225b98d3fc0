/*
 * Holds the tables and rules for what can be proposed, and builds the link to the composer. The
 * free composer asks kindsOffered() and then subkindsOffered() for the chosen kind. The menu goes
 * another way: proposalMenu() walks the fixed categories and keeps the server's types that
 * typeOffered() accepts for the group's tier, admission rule and supergroup state.
 */
#include "proposal_choices.h"

#include "core/route_path.h"

namespace quorvane {

std::vector<ProposalKind> kindsOffered(bool atSupergroup) {
    if (atSupergroup) return {ProposalKind::document, ProposalKind::event};
    return {ProposalKind::groupDecision, ProposalKind::document, ProposalKind::event,
            ProposalKind::externalRole};
}

bool tierFormsSupergroups(GroupTier tier) {
    return tier == GroupTier::primary || tier == GroupTier::secondary ||
           tier == GroupTier::tertiary || tier == GroupTier::quaternary;
}

std::vector<SubkindChoice> subkindsOffered(std::optional<ProposalKind> kind,
                                           const std::optional<GroupDetail>& detail) {
    if (!kind) return {};
    switch (*kind) {
    case ProposalKind::groupDecision: {
        std::vector<SubkindChoice> out = {
            {"memberNew", "Membru nou"},
            {"memberExclude", "Eliminarea unui membru"},
            {"leaderNew", "Lider nou"},
            {"admissionVote", "Membrii noi votați de grup"},
            {"admissionLeader", "Membrii noi invitați doar de lider"},
        };
        // Without the group's detail the tier is unknown, so the list stays at the five entries
        // above.
        if (detail && tierFormsSupergroups(detail->group.tier)) {
            out.push_back({"split", "Grup nou din acest grup"});
            out.push_back({"gog", "Supergrup: ieșire / afiliere"});
        }
        return out;
    }
    case ProposalKind::document:
        return {{"topicNew", "Topic nou: redactarea unui document"},
                {"validate", "Validarea unui document"},
                {"caenNew", "Cod CAEN nou"},
                {"projectNew", "Proiect nou"}};
    case ProposalKind::event:
        return {{"rally", "Miting"},
                {"visit", "Întâlnire la un obiectiv"},
                {"presentation", "Prezentare"}};
    case ProposalKind::externalRole:
        return {{"councilLocal", "Consilier local"},
                {"councilCounty", "Consilier județean"},
                {"mayor", "Primar"},
                {"congress", "Reprezentant la un congres"},
                {"other", "Altul"}};
    // An unknown kind gets the same empty list as no kind at all.
    case ProposalKind::unknown:
        break;
    }
    return {};
}

// The order here is the order of the menu's cards. The list is built once, so the returned
// reference stays valid for later calls.
const std::vector<ProposalCategory>& proposalCategories() {
    static const std::vector<ProposalCategory> all = {
        {"grup", "Propuneri pentru grup"},
        {"supergrup", "Propuneri pentru supergrup"},
        {"evenimente", "Propuneri pentru evenimente"},
        {"documente", "Propuneri pentru documente"},
        {"externe", "Funcții externe"},
    };
    return all;
}

std::optional<QString> categoryTitle(const QString& key) {
    for (const auto& c : proposalCategories())
        if (c.key == key) return c.title;
    return std::nullopt;
}

// Inactive types are out first, then each sub-kind with a condition is tested against the group. A
// sub-kind not named here is offered whenever it is active, so a new server type appears without a
// change.
bool typeOffered(const ProposalTypeView& type, const Group& group, std::optional<bool> inGog) {
    if (!type.activ) return false;
    const bool primary = group.tier == GroupTier::primary;
    const bool byLeader = group.admission == Admission::leader;
    const QString& s = type.subkind;
    // These three depend on each other. A primary group gets just "memberNew"; another group where
    // the leader admits gets just "admissionVote", the way to change that; any other gets
    // "memberNew" and "admissionLeader".
    if (s == QLatin1String("memberNew")) return primary || !byLeader;
    if (s == QLatin1String("admissionVote")) return !primary && byLeader;
    if (s == QLatin1String("admissionLeader")) return !primary && !byLeader;
    if (s == QLatin1String("split")) return tierFormsSupergroups(group.tier);
    // Compared with false rather than negated: an empty optional equals neither false nor true, so
    // an unknown state fails both this test and the next.
    if (s == QLatin1String("gogJoin")) return tierFormsSupergroups(group.tier) && inGog == false;
    if (s == QLatin1String("gogLeave")) return inGog == true;
    // Kept out of the menu because it needs a topic already chosen; ProposalDraft::missing() sends
    // the user to the documents for it.
    if (s == QLatin1String("topicAdopt")) return false;
    return true;
}

std::vector<ProposalMenuCard> proposalMenu(const std::vector<ProposalTypeView>& types,
                                           const Group& group, std::optional<bool> inGog,
                                           const std::optional<QString>& cat) {
    std::vector<ProposalMenuCard> out;
    for (const auto& c : proposalCategories()) {
        // A key that matches no category leaves the menu empty.
        if (cat && *cat != c.key) continue;
        ProposalMenuCard card{c, {}};
        // A type whose category is not in the fixed list ends up on no card.
        for (const auto& t : types)
            if (t.categorie == c.key && typeOffered(t, group, inGog)) card.types.push_back(t);
        if (!card.types.empty()) out.push_back(std::move(card));
    }
    return out;
}

QString stdProposalPath(const QString& groupId, ProposalKind kind, const QString& subkind,
                        const std::optional<QString>& gogId) {
    RoutePath path("/groups");
    path.id(groupId).add("votes/new").query("kind", wireName(kind)).query("sub", subkind);
    // Left out entirely when there is no supergroup, rather than sent as an empty value.
    if (gogId) path.query("gog", *gogId);
    return path;
}

} // namespace quorvane
