/*
 * Pins how the group records read JSON and write it back: key order, defaults, which odd input is
 * tolerated and which throws. Two table tests run several record types through rows built by the
 * row helper, one comparing text after a round trip, the other expecting JsonTypeError. The later
 * tests call fromJson and toJson on single records for edge cases, and the last one covers request
 * bodies, which are only written. The JSON constants are shared fixtures, so changing one affects
 * several rows.
 */
#include "features/groups/groups_records.h"

#include "record_test_support.h"

#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::row;

namespace {

const char* const kUser = R"({"uid":"u1","name":"Ana","legacyId":7,"avatar":"a.png"})";
const char* const kGeo = R"({"judet":"CJ","judetNume":"Cluj","siruta":"54975","uat":"Cluj-Napoca",)"
                         R"("sectie":12,"sediu":"Școala 1","adresa":"Str. Unirii 3"})";

// Sets the optional keys that the empty-object test expects to be missing, in the order toJson
// writes them. `notifyPosts` is false and `noticeKeepHours` is 0 on purpose: a value that is set
// must be written even when it is false or zero.
std::string fullGroup() {
    // The leading std::string turns each following + into an append; two character pointers could
    // not be added.
    return std::string(R"({"id":"grp1","name":"Vecinii","description":"d","avatar":"g.png",)") +
           R"("tier":"private","kind":"cartier","status":"leaderless","leader":)" + kUser +
           R"(,"memberCount":12,"createdAt":"2026-01-02T03:04:05Z","createdBy":)" + kUser +
           R"(,"gogIds":["s1","s2"],"relayNodeId":"n4","sponsored":true,"notifyPosts":false,)"
           R"("notifyChat":true,"admission":"leader","geo":)" +
           kGeo +
           R"(,"domenii":[{"cod":"62","eticheta":"IT","nume":"Programare"}],"supergroupId":"sg1",)"
           R"("admissionLocked":true,"noticeKeepHours":0})";
}

// What a decision with nothing set writes: required keys only, in write order. It serves both as
// input in the GroupView round trip and as the expected result for a vote of the wrong shape.
const char* const kDecisionDefaults =
    R"({"id":"","groupId":"","title":"","status":"unknown","createdBy":{"uid":"","name":""},)"
    R"("createdAt":"","deadline":"","voters":0,"majority":0,"voted":0,"options":[],"actions":[],)"
    R"("roundMode":"unknown","round":0})";

} // namespace

TEST(GroupsRecords, RoundTripKeepsEveryKeyInTableOrder) {
    // Times are arbitrary texts such as "ieri" or "j", so a record that parsed or normalised them
    // would fail here.
    const std::vector<quorvane::test::RecordRow> rows{
        row<GroupRef>("GroupRef", R"({"id":"g","name":"n","tier":"admin","kind":"k"})"),
        row<Group>("Group", fullGroup()),
        row<GroupView>("GroupView",
                       R"({"group":)" + fullGroup() +
                           R"(,"myRole":"pending","acceptsCalls":true,)"
                           R"("joinedAt":"ieri","vote":)" +
                           kDecisionDefaults +
                           R"(,"notifyPosts":true,"notifyChat":false,"observer":true})"),
        row<Member>("Member", std::string(R"({"user":)") + kUser +
                                  R"(,"role":"leader","joinedAt":"j","acceptsCalls":true,"geo":)" +
                                  kGeo + "}"),
        row<NewMember>("NewMember", R"({"name":"Ion","status":"presenting","decisionId":"d1",)"
                                    R"("supports":2,"supportsNeeded":5,"since":"s"})"),
        row<InviteView>("InviteView",
                        std::string(R"({"id":"i1","group":{"id":"g","name":"n","tier":"primary",)"
                                    R"("kind":"k"},"by":)") +
                            kUser +
                            R"(,"to":{"uid":"u2","name":"Ion"},"toEmail":"ion@x.ro",)"
                            R"("status":"declined","createdAt":"c","link":"https://l",)"
                            R"("emailSent":false,"code":"ABCD1234","expiresAt":"e"})"),
        row<GroupDetail>("GroupDetail",
                         R"({"group":)" + fullGroup() +
                             R"(,"myRole":"member","members":[{"user":{"uid":"u","name":"n"},)"
                             R"("role":"member","joinedAt":"","acceptsCalls":false}],)"
                             R"("invites":[],"observer":false,"newMembers":[{"name":"x",)"
                             R"("status":"invited","since":""}]})"),
    };
    for (const auto& r : rows) {
        // The expected text is the input parsed and dumped again, so spacing in the fixtures does
        // not matter, while a lost, added or reordered key does.
        const Json in = Json::parse(r.json);
        EXPECT_EQ(r.read(in).dump(), in.dump()) << r.record;
    }
}

// Each row holds a single value of the wrong type and leaves the other keys out, which reading
// accepts, so the throw can only come from that value. Nested rows show that the error passes up
// through the enclosing record. The strictness is for texts, numbers and flags; enums, lists and
// nested records of the wrong shape are tolerated, as later tests show.
TEST(GroupsRecords, WrongTypedKeysFailTheWholeRead) {
    const std::vector<quorvane::test::RecordRow> rows{
        row<Group>("Group text count", R"({"memberCount":"12"})"),
        row<Group>("Group numeric name", R"({"name":5})"),
        row<Group>("Group text flag", R"({"sponsored":"true"})"),
        row<Group>("Group optional flag", R"({"notifyChat":1})"),
        row<Group>("Group number in gogIds", R"({"gogIds":["s1",3]})"),
        row<Group>("Group nested creator", R"({"createdBy":{"uid":4}})"),
        row<Group>("Group nested place", R"({"geo":{"sectie":"12"}})"),
        row<Group>("Group domain element", R"({"domenii":[{"cod":62}]})"),
        row<GroupView>("GroupView nested group", R"({"group":{"kind":[]}})"),
        row<GroupView>("GroupView vote", R"({"vote":{"voters":"1"}})"),
        row<GroupDetail>("GroupDetail member element", R"({"members":[{"joinedAt":3}]})"),
        row<GroupDetail>("GroupDetail observer", R"({"observer":"no"})"),
        row<InviteView>("InviteView emailSent", R"({"emailSent":"true"})"),
        row<InviteView>("InviteView group ref", R"({"group":{"id":1}})"),
        row<NewMember>("NewMember supports", R"({"supports":"3"})"),
        row<Member>("Member acceptsCalls", R"({"acceptsCalls":0})"),
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.read(Json::parse(r.json)), JsonTypeError) << r.record;
}

// Missing required keys read as defaults and are still written, while missing optional keys stay
// out of the output.
TEST(GroupRecord, EmptyObjectTakesDefaultsAndWritesOnlyRequiredKeys) {
    const Group g = Group::fromJson(Json::object());
    EXPECT_EQ(g.id, "");
    EXPECT_EQ(g.tier, GroupTier::unknown);
    EXPECT_EQ(g.status, GroupStatus::unknown);
    EXPECT_EQ(g.memberCount, 0);
    EXPECT_EQ(g.createdBy, UserRef{});
    EXPECT_TRUE(g.gogIds.isEmpty());
    EXPECT_FALSE(g.sponsored);
    // The optional flags and numbers are tested for presence, not value: a `notifyPosts` holding
    // false would count as set and fail this check.
    EXPECT_FALSE(g.leader || g.admission || g.geo || g.domenii || g.supergroupId ||
                 g.admissionLocked || g.noticeKeepHours || g.notifyPosts || g.notifyChat ||
                 g.description || g.avatar || g.relayNodeId);
    EXPECT_EQ(g.toJson().dump(),
              R"({"id":"","name":"","tier":"unknown","kind":"","status":"unknown",)"
              R"("memberCount":0,"createdAt":"","createdBy":{"uid":"","name":""},"gogIds":[],)"
              R"("sponsored":false})");
}

// Three outcomes are kept apart: a known name, a present but unrecognised value, and no value. The
// number 2 gives `unknown` rather than a type error, and null counts as missing.
TEST(GroupRecord, AdmissionMatchesTheExactName) {
    struct Case {
        const char* json;
        std::optional<Admission> admission;
    };
    const std::vector<Case> cases{
        {R"({"admission":"vote"})", Admission::vote},
        {R"({"admission":"leader"})", Admission::leader},
        {R"({"admission":"Vote"})", Admission::unknown},
        {R"({"admission":"majority"})", Admission::unknown},
        {R"({"admission":2})", Admission::unknown},
        {R"({"admission":null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        const Group g = Group::fromJson(Json::parse(c.json));
        EXPECT_EQ(g.admission, c.admission) << c.json;
        // Presence must survive writing, so the key appears exactly when the optional holds
        // something, `unknown` included.
        EXPECT_EQ(g.toJson().contains("admission"), c.admission.has_value()) << c.json;
    }
    // A present unknown name stays present and is written back as "unknown".
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"admission":"x"})")).toJson()["admission"],
              "unknown");
}

TEST(GroupRecord, DomainsAreAbsentEmptyOrReadElementByElement) {
    const Group missing = Group::fromJson(Json::object());
    EXPECT_FALSE(missing.domenii.has_value());
    EXPECT_FALSE(missing.toJson().contains("domenii"));

    // A value that is not a list still counts as present but yields no elements, so "62" is
    // written back as an empty array.
    const Group text = Group::fromJson(Json::parse(R"({"domenii":"62"})"));
    ASSERT_TRUE(text.domenii.has_value());
    EXPECT_TRUE(text.domenii->empty());
    EXPECT_EQ(text.toJson()["domenii"], Json::array());

    // The 7 is not skipped: it becomes a default element, so the size stays 2 and positions match
    // the input.
    const Group two = Group::fromJson(Json::parse(R"({"domenii":[{"cod":"62"},7]})"));
    ASSERT_TRUE(two.domenii.has_value());
    ASSERT_EQ(two.domenii->size(), 2u);
    EXPECT_EQ((*two.domenii)[0].cod, "62");
    EXPECT_EQ((*two.domenii)[1], DomCod{});
}

// Fractions are cut toward zero, so -2.9 gives -2, where rounding down would give -3. In a text
// list, null keeps its place as an empty string, whereas a number there throws. An object in place
// of the list gives an empty list, and its contents are ignored.
TEST(GroupRecord, CountsTruncateAndTextListsKeepNullsAsEmpty) {
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"memberCount":12.9})")).memberCount, 12);
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"memberCount":-2.9})")).memberCount, -2);
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"noticeKeepHours":48.5})")).noticeKeepHours, 48);
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"gogIds":["s1",null]})")).gogIds,
              (QStringList{"s1", ""}));
    EXPECT_TRUE(Group::fromJson(Json::parse(R"({"gogIds":{"a":1}})")).gogIds.isEmpty());
}

// For an optional nested record, null or a missing key means absent, while any other wrong shape
// tried here means present with defaults.
TEST(GroupRecord, NestedOptionalRecordsTellNullFromOtherShapes) {
    const GroupView nullVote = GroupView::fromJson(Json::parse(R"({"vote":null})"));
    EXPECT_FALSE(nullVote.vote.has_value());
    EXPECT_FALSE(nullVote.toJson().contains("vote"));

    // An empty array is not null, so the vote exists and writes the full set of required decision
    // keys.
    const GroupView listVote = GroupView::fromJson(Json::parse(R"({"vote":[]})"));
    ASSERT_TRUE(listVote.vote.has_value());
    EXPECT_EQ(listVote.vote->toJson().dump(), Json::parse(kDecisionDefaults).dump());

    EXPECT_FALSE(InviteView::fromJson(Json::object()).to.has_value());
    const InviteView textTo = InviteView::fromJson(Json::parse(R"({"to":"ion"})"));
    ASSERT_TRUE(textTo.to.has_value());
    EXPECT_EQ(*textTo.to, UserRef{});

    // A leader sent as a list still stands for a leader, of defaults.
    EXPECT_EQ(Group::fromJson(Json::parse(R"({"leader":[1]})")).leader, UserRef{});
    // A required nested record of the wrong shape reads as defaults.
    EXPECT_EQ(GroupView::fromJson(Json::parse(R"({"group":"g"})")).group, Group{});
}

// `members` and `invites` are written as empty arrays even when the input lacks them; `newMembers`
// and `observer` appear only when they were set.
TEST(GroupDetailRecord, MissingListsAreEmptyButNewMembersStayAbsent) {
    const GroupDetail d = GroupDetail::fromJson(Json::parse(R"({"myRole":"leader"})"));
    EXPECT_EQ(d.myRole, MemberRole::leader);
    EXPECT_TRUE(d.members.empty());
    EXPECT_TRUE(d.invites.empty());
    EXPECT_FALSE(d.newMembers.has_value());
    const Json out = d.toJson();
    EXPECT_EQ(out["members"], Json::array());
    EXPECT_EQ(out["invites"], Json::array());
    EXPECT_FALSE(out.contains("newMembers"));
    EXPECT_FALSE(out.contains("observer"));

    // Elements that are not objects become members of defaults, in place.
    const GroupDetail odd = GroupDetail::fromJson(
        Json::parse(R"({"members":["x",{"role":"leader"}],"newMembers":{}})"));
    // The size is asserted first because the next lines index both elements.
    ASSERT_EQ(odd.members.size(), 2u);
    EXPECT_EQ(odd.members[0], Member{});
    EXPECT_EQ(odd.members[1].role, MemberRole::leader);
    ASSERT_TRUE(odd.newMembers.has_value());
    EXPECT_TRUE(odd.newMembers->empty());
}

// An unset setting is left out, while false is written, so a body can switch one setting off
// without mentioning the others.
TEST(GroupRequestBodies, WriteOnlyWhatIsSet) {
    struct Case {
        MemberSettingsReq req;
        const char* json;
    };
    // Designated initialisers must follow the declaration order of the fields, and the expected
    // keys come in that same order.
    const std::vector<Case> cases{
        {{}, "{}"},
        {{.notifyChat = false}, R"({"notifyChat":false})"},
        {{.acceptsCalls = true, .notifyChat = true}, R"({"acceptsCalls":true,"notifyChat":true})"},
        {{.acceptsCalls = false, .notifyPosts = false, .notifyChat = false},
         R"({"acceptsCalls":false,"notifyPosts":false,"notifyChat":false})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.req.toJson().dump(), c.json);
    EXPECT_EQ(LeaveReq{.motiv = "M-am mutat"}.toJson().dump(), R"({"motiv":"M-am mutat"})");
    // `motiv` is written even when empty, unlike the optional settings above.
    EXPECT_EQ(LeaveReq{}.toJson().dump(), R"({"motiv":""})");
}
