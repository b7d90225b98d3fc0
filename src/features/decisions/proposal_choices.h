#pragma once

// What a member may propose: the kinds and sub-kinds of the free composer,
// the categories of the proposal types menu with the types each offers for a
// group's present state, and the composer's location.

#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

// A sub-kind the free composer offers, with its label.
struct SubkindChoice {
    QString subkind;
    QString label;
};

// The kinds of the free composer's picker; at the supergroup only documents
// and events.
std::vector<ProposalKind> kindsOffered(bool atSupergroup);
// The sub-kinds offered under a kind. "split" and "gog" only once the group is
// known and of a tier that forms supergroups.
std::vector<SubkindChoice> subkindsOffered(std::optional<ProposalKind> kind,
                                           const std::optional<GroupDetail>& detail);
// Tiers that may split and join supergroups.
bool tierFormsSupergroups(GroupTier tier);

// One category of the types menu: its key and title.
struct ProposalCategory {
    QString key;
    QString title;
};
const std::vector<ProposalCategory>& proposalCategories();
// The title of a category key; none for a key of no category.
std::optional<QString> categoryTitle(const QString& key);

// Whether the menu offers the type to the group. `inGog` is none when the
// group's supergroup could not be learned: then neither joining nor leaving
// a supergroup is offered.
bool typeOffered(const ProposalTypeView& type, const Group& group, std::optional<bool> inGog);

struct ProposalMenuCard {
    ProposalCategory category;
    std::vector<ProposalTypeView> types; // in the server's order
};
// The cards in the categories' order, only the category `cat` when given;
// a category with nothing offered has no card.
std::vector<ProposalMenuCard> proposalMenu(const std::vector<ProposalTypeView>& types,
                                           const Group& group, std::optional<bool> inGog,
                                           const std::optional<QString>& cat);

// "/groups/<id>/votes/new?kind=…&sub=…[&gog=…]", each value encoded as one
// query component: the sub-kind and the supergroup id come from the server.
QString stdProposalPath(const QString& groupId, ProposalKind kind, const QString& subkind,
                        const std::optional<QString>& gogId = std::nullopt);

} // namespace quorvane
