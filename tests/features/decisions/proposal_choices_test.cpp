/*
 * Checks which proposal types, kinds and sub-kinds a group may choose from, how they are grouped
 * into menu cards, and how the path to the composer is built. Small builders make types and groups
 * with just the fields the rules read. The offer depends on the group's tier, its way of admitting
 * members and whether it is in a supergroup, which may also be unknown.
 */
#include "features/decisions/proposal_choices.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Only "evenimente" gives the event kind; every other category, "documente" included, becomes
// groupDecision here. The sub-kind doubles as the label.
ProposalTypeView type(const char* cat, const char* sub, bool activ = true) {
    ProposalTypeView t;
    t.categorie = cat;
    t.kind = QString(cat) == "evenimente" ? ProposalKind::event : ProposalKind::groupDecision;
    t.subkind = sub;
    t.label = sub;
    t.activ = activ;
    return t;
}

Group group(GroupTier tier, Admission admission) {
    Group g;
    g.id = "g1";
    g.tier = tier;
    g.admission = admission;
    return g;
}

// Runs one fixed list of types through typeOffered and returns the sub-kinds that pass, in list
// order, so the expected lists in the rows must keep that order too.
QStringList offered(const Group& g, std::optional<bool> inGog) {
    // leaderNew is built inactive and no row expects it. topicAdopt is active, yet no row expects
    // it either.
    const std::vector<ProposalTypeView> all = {
        type("grup", "memberNew"),       type("grup", "admissionVote"),
        type("grup", "admissionLeader"), type("grup", "split"),
        type("supergrup", "gogJoin"),    type("supergrup", "gogLeave"),
        type("documente", "topicAdopt"), type("grup", "leaderNew", false),
        type("grup", "memberExclude"),
    };
    QStringList out;
    for (const auto& t : all)
        if (typeOffered(t, g, inGog)) out << t.subkind;
    return out;
}

} // namespace

TEST(ProposalChoicesTest, TypesOfferedByTheGroupsState) {
    struct Row {
        const char* name;
        GroupTier tier;
        Admission admission;
        // Three states: false may bring gogJoin, true gogLeave, and an empty value neither of
        // them.
        std::optional<bool> inGog;
        QStringList expected;
    };
    // Outside the primary tier the offer is to switch to the other way of admission: a group
    // admitting by leader gets admissionVote, one admitting by vote gets admissionLeader. Primary
    // rows get neither and keep memberNew even when the leader admits. The private and unknown
    // tiers lose split and gogJoin, although inGog is false.
    const std::vector<Row> rows = {
        {"primary outside a supergroup, admission by leader",
         GroupTier::primary,
         Admission::leader,
         false,
         {"memberNew", "split", "gogJoin", "memberExclude"}},
        {"primary inside a supergroup",
         GroupTier::primary,
         Admission::vote,
         true,
         {"memberNew", "split", "gogLeave", "memberExclude"}},
        {"supergroup unknown: neither join nor leave",
         GroupTier::secondary,
         Admission::vote,
         std::nullopt,
         {"memberNew", "admissionLeader", "split", "memberExclude"}},
        {"non-primary admitted by the leader",
         GroupTier::secondary,
         Admission::leader,
         false,
         {"admissionVote", "split", "gogJoin", "memberExclude"}},
        {"private group",
         GroupTier::private_,
         Admission::vote,
         false,
         {"memberNew", "admissionLeader", "memberExclude"}},
        {"unknown tier",
         GroupTier::unknown,
         Admission::leader,
         false,
         {"admissionVote", "memberExclude"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(offered(group(row.tier, row.admission), row.inGog), row.expected);
    }
}

TEST(ProposalChoicesTest, MenuCardsFollowTheCategories) {
    // Events come first and the categories are mixed on purpose: the menu must put "grup" first
    // all the same, keep the given order inside a card and make no card for "necunoscut".
    const std::vector<ProposalTypeView> types = {
        type("evenimente", "rally"), type("grup", "memberNew"), type("necunoscut", "x"),
        type("grup", "memberExclude"), type("evenimente", "visit")};
    const Group g = group(GroupTier::primary, Admission::vote);
    const auto menu = proposalMenu(types, g, false, std::nullopt);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].category.key, "grup");
    ASSERT_EQ(menu[0].types.size(), 2u);
    EXPECT_EQ(menu[0].types[1].subkind, "memberExclude");
    EXPECT_EQ(menu[1].category.title, "Propuneri pentru evenimente");
    // With a category given, the menu shrinks to that single card.
    const auto events = proposalMenu(types, g, false, QString("evenimente"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].types.size(), 2u);
    // A category without a title gives an empty menu, not an error.
    EXPECT_TRUE(proposalMenu(types, g, false, QString("altceva")).empty());
    EXPECT_EQ(categoryTitle("altceva"), std::nullopt);
}

TEST(ProposalChoicesTest, ComposerPathEncodesServerValues) {
    EXPECT_EQ(stdProposalPath("g1", ProposalKind::document, "topicNew"),
              "/groups/g1/votes/new?kind=document&sub=topicNew");
    EXPECT_EQ(stdProposalPath("g1", ProposalKind::event, "rally", QString("s1")),
              "/groups/g1/votes/new?kind=event&sub=rally&gog=s1");
    // A value that would add or change a query parameter stays one component.
    EXPECT_EQ(stdProposalPath("g/1", ProposalKind::groupDecision, "x&kind=event", QString("s 1#?")),
              "/groups/g%2F1/votes/new?kind=groupDecision&sub=x%26kind%3Devent&gog=s%201%23%3F");
}

TEST(ProposalChoicesTest, FreeKindsAndSubkinds) {
    // The flag narrows the choice to documents and events; without it there are four kinds.
    EXPECT_EQ(kindsOffered(true),
              (std::vector<ProposalKind>{ProposalKind::document, ProposalKind::event}));
    EXPECT_EQ(kindsOffered(false).size(), 4u);
    GroupDetail primary;
    primary.group.tier = GroupTier::primary;
    GroupDetail personal;
    personal.group.tier = GroupTier::personal;
    const auto names = [](const std::vector<SubkindChoice>& list) {
        QStringList out;
        for (const auto& c : list)
            out << c.subkind;
        return out;
    };
    // The first five sub-kinds are those that a personal or not yet known group gets as well;
    // mid(5) skips them to show what the primary tier adds.
    EXPECT_EQ(names(subkindsOffered(ProposalKind::groupDecision, primary)).mid(5),
              (QStringList{"split", "gog"}));
    EXPECT_EQ(names(subkindsOffered(ProposalKind::groupDecision, personal)).size(), 5);
    EXPECT_EQ(names(subkindsOffered(ProposalKind::groupDecision, std::nullopt)).size(), 5)
        << "split and gog wait for the group";
    EXPECT_TRUE(subkindsOffered(std::nullopt, primary).empty());
}
