/*
 * Pins how the record types read JSON and write it back, without a server or event loop. Each test
 * parses a small literal and checks the fields, the JsonTypeError for shapes that are refused, or
 * the exact text of toJson().dump(). Because those dumps are compared as text, the order of the
 * written keys is part of what is checked.
 */
#include "core/formatted_text.h"
#include "core/live_records.h"
#include "core/notification_item.h"
#include "core/user.h"
#include "features/roles/roles_records.h"

#include <gtest/gtest.h>

using namespace quorvane;

TEST(UserRecord, ReadsByTheCoreRules) {
    // The number 3.7 is cut to 3. The wrongly typed emailVerified, actions and guest do not fail
    // the read: the first two become unset and guest becomes false.
    const User u = User::fromJson(Json::parse(R"({"id":3.7,"username":"ana","emailVerified":"true",
        "actions":"everything","roles":["admin",5],"guest":1,"mustChangePassword":true})"));
    EXPECT_EQ(u.id, 3);
    EXPECT_EQ(u.displayName, "ana");           // username stands in for a missing display name
    EXPECT_FALSE(u.emailVerified.has_value()); // a text is not a truth value
    EXPECT_FALSE(u.actions.has_value());
    EXPECT_TRUE(u.can("home.roles")); // no actions list: everything allowed
    EXPECT_EQ(u.roles, (QStringList{"admin", "5"}));
    EXPECT_TRUE(u.isAdmin());
    EXPECT_FALSE(u.guest); // a flag is true only for exactly true
    EXPECT_TRUE(u.mustChangePassword);

    // An empty actions list differs from an absent one: absent allows everything, empty allows
    // nothing.
    const User none = User::fromJson(Json::parse(R"({"id":1,"actions":[]})"));
    EXPECT_EQ(none.displayName, "");
    EXPECT_FALSE(none.can("home.roles"));
    EXPECT_FALSE(none.isAdmin());
    EXPECT_TRUE(User::fromJson(Json::parse(R"({"id":1,"roles":["superadmin"]})")).isAdmin());
}

TEST(UserRecord, ShapesThatFailTheRead) {
    // In order: no id, an id given as text, roles that are not a list, a numeric uid and a boolean
    // email. Unlike actions, a wrongly typed roles value is an error.
    for (const char* bad : {R"({"username":"x"})", R"({"id":"1"})", R"({"id":1,"roles":"admin"})",
                            R"({"id":1,"uid":5})", R"({"id":1,"email":false})"})
        EXPECT_THROW(User::fromJson(Json::parse(bad)), JsonTypeError) << bad;
}

TEST(UserRefRecord, WritesOptionalKeysOnlyWhenSet) {
    // The name is written even when empty, while legacyId and avatar are left out when unset.
    const UserRef plain = UserRef::fromJson(Json::parse(R"({"uid":"u1"})"));
    EXPECT_EQ(plain.toJson().dump(), R"({"uid":"u1","name":""})");
    // The input keys are in another order than the expected output, so the dump shows that toJson
    // sets the order. The legacyId 4.5 is cut to 4, which is why the second round trip compares
    // equal.
    const UserRef full = UserRef::fromJson(
        Json::parse(R"({"avatar":"a.png","legacyId":4.5,"name":"Ana","uid":"u1"})"));
    EXPECT_EQ(full.toJson().dump(), R"({"uid":"u1","name":"Ana","legacyId":4,"avatar":"a.png"})");
    EXPECT_EQ(UserRef::fromJson(full.toJson()), full);
}

TEST(FormattedTextRecord, ReadsAnyValue) {
    struct Row {
        const char* json;
        QString plain;
        size_t parts;
    };
    // A bare text becomes one part. In the list, "a" and the object's "b" join to "ab" from two
    // parts. An object outside a list gives no parts, as do null and a plain number.
    const std::vector<Row> rows{
        {"null", "", 0},
        {R"("salut")", "salut", 1},
        {R"(["a", 5, {"t":"b","b":true}])", "ab", 2}, // the number is skipped
        {"42", "", 0},
        {R"({"t":"x"})", "", 0},
    };
    for (const auto& row : rows) {
        const auto f = FormattedText::fromJson(Json::parse(row.json));
        EXPECT_EQ(f.plainText(), row.plain) << row.json;
        EXPECT_EQ(f.parts.size(), row.parts) << row.json;
    }
    EXPECT_EQ(FormattedText::plain("x").toJson().dump(), R"([{"t":"x"}])");
}

TEST(FormattedTextRecord, FlagsRoundTripIncludingFalse) {
    // A flag has three states: true, false and unset. The false b is written back, while the null
    // i counts as unset and its key disappears.
    const auto f = FormattedText::fromJson(
        Json::parse(R"([{"t":"x","b":false,"link":"https://a.ro","i":null}])"));
    EXPECT_EQ(f.toJson().dump(), R"([{"t":"x","b":false,"link":"https://a.ro"}])");
    EXPECT_EQ(FormattedText::fromJson(f.toJson()), f);
    EXPECT_THROW(TextPart::fromJson(Json::parse(R"({"t":"x","b":"da"})")), JsonTypeError);
}

TEST(LiveRecords, LiveInfoCreatorAndDates) {
    // The text "ieri" is no date, so startedAt stays unset instead of failing the read. The
    // creator has no name or id here, so the username is used and the id becomes 0.
    const auto l = LiveInfo::fromJson(Json::parse(R"({"id":"L1","startedAt":"ieri",
        "endedAt":"2026-05-01T10:00:00Z","creator":{"username":"ion"},"description":"d","trees":2})"));
    EXPECT_FALSE(l.startedAt.has_value());
    ASSERT_TRUE(l.endedAt.has_value());
    EXPECT_EQ(l.endedAt->toUTC().toString(Qt::ISODate), "2026-05-01T10:00:00Z");
    EXPECT_EQ(l.creatorName, "ion");
    EXPECT_EQ(l.creatorId, 0);

    const auto bare = LiveInfo::fromJson(Json::parse(R"({"id":"L2"})"));
    EXPECT_EQ(bare.creatorName, "");
    EXPECT_EQ(bare.creatorId, 0);
    // The id is required, and a creator, description or trees value of the wrong type fails the
    // read, unlike an unreadable date.
    for (const char* bad : {R"({})", R"({"id":"L","creator":"x"})", R"({"id":"L","description":3})",
                            R"({"id":"L","trees":"2"})"})
        EXPECT_THROW(LiveInfo::fromJson(Json::parse(bad)), JsonTypeError) << bad;
}

TEST(LiveRecords, ParticipantsAndStageDefaults) {
    // A missing children count becomes 0, but a missing depth stays unset, so an unknown depth can
    // be told from depth 0.
    const auto p =
        LiveParticipant::fromJson(Json::parse(R"({"userId":4,"username":"x","nodeId":"n"})"));
    EXPECT_EQ(p.role, "viewer");
    EXPECT_EQ(p.children, 0);
    EXPECT_FALSE(p.depth.has_value());
    EXPECT_THROW(LiveParticipant::fromJson(Json::parse(R"({"name":"x"})")), JsonTypeError);
    EXPECT_THROW(StageSpeaker::fromJson(Json::parse(R"({"userId":1})")), JsonTypeError);
    EXPECT_EQ(ChatMsg::fromJson(Json::parse(R"({"text":"salut"})")).role, "viewer");
    // The text "yes" is not exactly true, so the item stays unread.
    const auto n = NotificationItem::fromJson(Json::parse(R"({"id":9,"read":"yes","liveId":"L"})"));
    EXPECT_FALSE(n.read);
    EXPECT_EQ(n.liveId, "L");
}

TEST(RightsRecords, ReadingRulesAndDefaults) {
    const auto empty = RolesView::fromJson(Json::object());
    EXPECT_TRUE(empty.catalog.empty());
    // A catalog that is an object instead of a list reads as empty and does not throw.
    EXPECT_TRUE(RolesView::fromJson(Json::parse(R"({"catalog":{"a":1}})")).catalog.empty());

    // The null inside actions becomes an empty text and is not dropped, so the list keeps its two
    // entries.
    const auto role =
        RoleDef::fromJson(Json::parse(R"({"users":4.0,"builtin":null,"actions":["a",null]})"));
    EXPECT_EQ(role.users, 4);
    EXPECT_FALSE(role.builtin);
    EXPECT_EQ(role.actions, (QStringList{"a", ""}));

    // An empty object gives a full record of defaults, and toJson writes all of its keys, empty
    // lists included.
    const auto rights = UserRights::fromJson(Json::object());
    EXPECT_EQ(
        rights.toJson().dump(),
        R"({"user":{"uid":"","username":"","displayName":"","email":"","roles":[]},"all":false,"roles":[],"actions":[]})");
    EXPECT_THROW(RoleUser::fromJson(Json::parse(R"({"email":5})")), JsonTypeError);
    EXPECT_EQ((UserRightsSave{{}, {"a", "b"}}.toJson().dump()),
              R"({"roles":[],"actions":["a","b"]})");

    const auto view = RolesView::fromJson(Json::parse(
        R"({"roles":[{"code":"lider","name":"Lider","all":true,"actions":[],"users":2}],"catalog":[{"label":"L","code":"c","category":"g"}]})"));
    EXPECT_EQ(RolesView::fromJson(view.toJson()), view);
    EXPECT_EQ(view.catalog[0].toJson().dump(), R"({"code":"c","category":"g","label":"L"})");
}
