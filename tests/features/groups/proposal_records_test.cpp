/*
 * Checks how the records for proposals, online members and membership requests are read from JSON
 * and written back. Results are mostly compared as dumped text, so the order of keys and the
 * absence of unset ones count as much as the values. The tests separate three cases on reading: a
 * missing key gets a default, a key of the wrong type throws, and a list of odd shape is read
 * leniently.
 */
#include "features/groups/group_online.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"

#include "record_test_support.h"

#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::row;

TEST(ProposalRecords, RoundTripKeepsEveryKeyInTableOrder) {
    // Each row fills every key its record writes. A missing one would come back as a default or
    // not at all, and the texts would differ for that reason alone.
    const std::vector<quorvane::test::RecordRow> rows{
        row<ProposalTypeView>("ProposalTypeView",
                              R"({"id":21,"categorie":"Membri","kind":"groupDecision",)"
                              R"("subkind":"memberNew","label":"Membru nou","activ":true})"),
        row<VoteLevel>("VoteLevel", R"({"cod":"supergrup","eticheta":"Supergrup","activ":false,)"
                                    R"("nota":"nu încă","gogId":"sg1","nivel":2})"),
        row<ProposalField>("ProposalField",
                           R"({"fieldDefId":4,"typeId":21,"field":"anexa","label":"Anexă",)"
                           R"("type":"file","value":"f1","path":"/p/f1.pdf","required":true,)"
                           R"("used":false})"),
        row<ProposalIdView>("ProposalIdView", R"({"id":"p77"})"),
        row<GroupOnline>("GroupOnline", R"({"groupId":"g1","members":[{"uid":"u1",)"
                                        R"("peerId":"p1"},{"uid":"u2","peerId":""}]})"),
        row<OnlineMember>("OnlineMember", R"({"uid":"u","peerId":"p"})"),
    };
    for (const auto& r : rows) {
        const Json in = Json::parse(r.json);
        // Both sides are dumped by the same writer, so spacing in the literals does not matter,
        // while a key that is lost or out of order does.
        EXPECT_EQ(r.read(in).dump(), in.dump()) << r.record;
    }
}

TEST(ProposalRecords, WrongTypedKeysFailTheWholeReply) {
    // One wrong key per row, so the exception can only come from it: the other keys are merely
    // missing, which is no failure. Optional keys are just as strict, 1 is not taken for true, and
    // a bad member fails the whole GroupOnline.
    const std::vector<quorvane::test::RecordRow> rows{
        row<ProposalTypeView>("type id", R"({"id":"21"})"),
        row<ProposalTypeView>("type activ", R"({"activ":"da"})"),
        row<VoteLevel>("level nivel", R"({"nivel":"2"})"),
        row<VoteLevel>("level nota", R"({"nota":false})"),
        row<ProposalField>("field used", R"({"used":1})"),
        row<ProposalField>("field def id", R"({"fieldDefId":"4"})"),
        row<ProposalIdView>("proposal id", R"({"id":77})"),
        row<GroupOnline>("online group id", R"({"groupId":5})"),
        row<GroupOnline>("online member uid", R"({"members":[{"uid":5}]})"),
        row<GroupOnline>("online member peer", R"({"members":[{"peerId":true}]})"),
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.read(Json::parse(r.json)), JsonTypeError) << r.record;
}

TEST(ProposalRecords, OptionalKeysAreLeftOutWhenMissing) {
    // A missing "activ" is written as false, while "nota", "gogId" and "nivel" stay out, so a
    // reader can tell unset from empty.
    EXPECT_EQ(
        VoteLevel::fromJson(Json::parse(R"({"cod":"grup","eticheta":"Grup"})")).toJson().dump(),
        R"({"cod":"grup","eticheta":"Grup","activ":false})");
    EXPECT_EQ(ProposalField::fromJson(Json::parse(R"({"field":"motiv"})")).toJson().dump(),
              R"({"field":"motiv","label":"","type":"unknown","required":false,"used":false})");
    EXPECT_EQ(ProposalIdView::fromJson(Json::object()).id, "");

    // An unknown word is not an error, unlike a wrong type. The original text is not kept, so
    // "petition" is written back as "unknown".
    const ProposalTypeView t = ProposalTypeView::fromJson(Json::parse(R"({"kind":"petition"})"));
    EXPECT_EQ(t.kind, ProposalKind::unknown);
    EXPECT_EQ(t.toJson()["kind"], "unknown");
}

TEST(GroupOnlineRecord, MembersOfOddShapes) {
    EXPECT_TRUE(
        GroupOnline::fromJson(Json::parse(R"({"groupId":"g","members":{}})")).members.empty());
    // The bare text "u9" becomes an empty member and is not skipped, so the count and positions of
    // the list are kept.
    const GroupOnline o =
        GroupOnline::fromJson(Json::parse(R"({"members":[{"peerId":"p"},"u9"]})"));
    EXPECT_EQ(o.groupId, "");
    ASSERT_EQ(o.members.size(), 2u);
    EXPECT_EQ(o.members[0].uid, "");
    EXPECT_EQ(o.members[0].peerId, "p");
    EXPECT_EQ(o.members[1], OnlineMember{});
}

TEST(MembershipBodies, WriteKeysInOrderAndOptionalOnlyWhenSet) {
    // The body is already written when the table is built; the loop only compares texts.
    struct Case {
        Json written;
        const char* json;
    };
    // Whether an optional field is set decides if it is written, not its value: noticeKeepHours =
    // 0 appears in the last case. Plain fields are written even when empty, such as "id":"" or
    // "notifyPosts":false.
    const std::vector<Case> cases{
        {InviteReq{}.toJson(), "{}"},
        {InviteReq{.email = "ion@x.ro"}.toJson(), R"({"email":"ion@x.ro"})"},
        {InviteReq{.username = "ion", .email = "ion@x.ro"}.toJson(),
         R"({"username":"ion","email":"ion@x.ro"})"},
        {CreateGroupReq{.id = "grp_1",
                        .name = "Vecinii",
                        .tier = GroupTier::primary,
                        .kind = "cartier",
                        .admission = Admission::vote}
             .toJson(),
         R"({"id":"grp_1","name":"Vecinii","tier":"primary","kind":"cartier","admission":"vote"})"},
        {CreateGroupReq{
             .tier = GroupTier::private_, .description = "d", .admission = Admission::leader}
             .toJson(),
         R"({"id":"","name":"","tier":"private","kind":"","description":"d","admission":"leader"})"},
        {GroupNotifyReq{}.toJson(), R"({"notifyPosts":false,"notifyChat":false})"},
        {GroupNotifyReq{.notifyPosts = true,
                        .notifyChat = false,
                        .admission = Admission::vote,
                        .noticeKeepHours = 0}
             .toJson(),
         R"({"notifyPosts":true,"notifyChat":false,"admission":"vote","noticeKeepHours":0})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.written.dump(), c.json);
}
