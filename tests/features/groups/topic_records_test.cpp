/*
 * Checks how topic, chat and notice records are read from JSON and written back: which keys always
 * appear, which only when sent, and which values stop the read. The first two tests run tables of
 * rows, each pairing a record's name and JSON text with a read function for its type. The
 * remaining tests pin down the defaults for absent, null or odd values. Comparisons through dump()
 * are textual, so the order of keys counts as much as their values.
 */
#include "features/groups/chat_message.h"
#include "features/groups/notice_records.h"
#include "features/groups/topic_records.h"

#include "record_test_support.h"

#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::row;

TEST(TopicRecords, RoundTripKeepsEveryKeyInTableOrder) {
    // One sender text is spliced into the notice rows, so they expect the same uid and name order.
    const char* const from = R"({"uid":"u1","name":"Ana"})";
    // In the Topic row the first right has a topicId and the second has none, so the optional key
    // has to survive when present and stay out when absent.
    const std::vector<quorvane::test::RecordRow> rows{
        row<Topic>("Topic", R"({"id":"t1","name":"Știri","kind":"feed","description":"d",)"
                            R"("order":2,"rights":[{"right":"startLive","rule":"list",)"
                            R"("users":["u1","u2"],"topicId":"t1"},{"right":"comment",)"
                            R"("rule":"all","users":[]}],"closed":true,"fixed":false})"),
        row<RightSetting>("RightSetting", R"({"right":"createTopic","rule":"none","users":[]})"),
        row<ChatMessage>("ChatMessage", R"({"id":"msg_01J","groupId":"g1","author":)"
                                        R"({"uid":"u1","name":"Ana","avatar":"a.png"},)"
                                        R"("text":"Salut!","createdAt":"2026-05-01T10:00:00Z"})"),
        row<GroupProposalNotice>("GroupProposalNotice",
                                 std::string(R"({"groupId":"g","groupName":"G","decisionId":"d",)"
                                             R"("title":"T","from":)") +
                                     from + R"(,"mine":true})"),
        row<GroupVoteNotice>("GroupVoteNotice",
                             std::string(R"({"groupId":"g","groupName":"G","decisionId":"d",)"
                                         R"("title":"T","from":)") +
                                 from + "}"),
        row<GroupLiveNotice>("GroupLiveNotice",
                             std::string(R"({"groupId":"g","groupName":"G","liveId":"L1",)"
                                         R"("title":"T","from":)") +
                                 from + "}"),
        row<GroupChatNotice>("GroupChatNotice",
                             std::string(R"({"groupId":"g","groupName":"G","from":)") + from + "}"),
        row<GroupPostNotice>("GroupPostNotice", std::string(R"({"groupId":"g","groupName":"G",)"
                                                            R"("from":)") +
                                                    from + R"(,"postId":"pst_1"})"),
    };
    for (const auto& r : rows) {
        const Json in = Json::parse(r.json);
        // read goes through the record type and back to JSON, so a key the type drops, adds or
        // moves shows up as a difference in the text.
        EXPECT_EQ(r.read(in).dump(), in.dump()) << r.record;
    }
}

TEST(TopicRecords, WrongTypedKeysFailTheWholeRead) {
    // Each row holds a single bad value and leaves the other keys out. Absent keys are accepted,
    // so the exception can come only from the bad one. Text is not converted either: "3" is no
    // number and "true" is no flag.
    const std::vector<quorvane::test::RecordRow> rows{
        row<Topic>("Topic text order", R"({"order":"3"})"),
        row<Topic>("Topic flag", R"({"fixed":"true"})"),
        row<Topic>("Topic right users", R"({"rights":[{"users":[1]}]})"),
        row<Topic>("Topic right topicId", R"({"rights":[{"topicId":5}]})"),
        row<ChatMessage>("ChatMessage text", R"({"text":["a"]})"),
        row<ChatMessage>("ChatMessage author", R"({"author":{"name":false}})"),
        row<GroupProposalNotice>("proposal mine", R"({"mine":"yes"})"),
        row<GroupVoteNotice>("vote groupName", R"({"groupName":12})"),
        row<GroupLiveNotice>("live liveId", R"({"liveId":3})"),
        row<GroupChatNotice>("chat groupName", R"({"groupName":12})"),
        row<GroupPostNotice>("post postId", R"({"postId":1})"),
        row<GroupPostNotice>("post sender", R"({"from":{"uid":[]}})"),
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.read(Json::parse(r.json)), JsonTypeError) << r.record;
}

TEST(TopicRecord, RightsListAndFlagsFollowTheRules) {
    const Topic bare = Topic::fromJson(Json::parse(R"({"order":3.7,"closed":null})"));
    // The fraction is cut off, not rounded: 3.7 gives 3.
    EXPECT_EQ(bare.order, 3);
    EXPECT_FALSE(bare.closed);
    EXPECT_TRUE(bare.rights.empty());
    // An empty list is still written as [], so the key does not disappear.
    EXPECT_EQ(bare.toJson()["rights"], Json::array());
    EXPECT_EQ(bare.kind, TopicKind::unknown);

    // An entry that is not an object keeps its place with default values instead of being dropped
    // or failing the read, so two entries in give two entries out.
    const Topic odd = Topic::fromJson(Json::parse(R"({"rights":["post",{"right":"post"}]})"));
    ASSERT_EQ(odd.rights.size(), 2u);
    EXPECT_EQ(odd.rights[0].right, RightName::unknown);
    EXPECT_EQ(odd.rights[0].rule, RightRule::unknown);
    EXPECT_TRUE(odd.rights[0].users.isEmpty());
    EXPECT_FALSE(odd.rights[0].topicId.has_value());
    EXPECT_EQ(odd.rights[1].right, RightName::post);

    // A null in the list becomes an empty string and keeps its position, whereas a number there
    // throws, as the "Topic right users" row shows.
    const auto setting = RightSetting::fromJson(Json::parse(R"({"users":["u1",null]})"));
    EXPECT_EQ(setting.users, (QStringList{"u1", ""}));
    // With only the name set, no other key is written.
    EXPECT_EQ(TopicReq{.name = "Anunțuri"}.toJson().dump(), R"({"name":"Anunțuri"})");
}

TEST(ChatMessageRecord, EmptyObjectWritesAllFiveKeys) {
    const ChatMessage m = ChatMessage::fromJson(Json::object());
    EXPECT_EQ(m, ChatMessage{});
    // The author object is written even when empty, with uid and name but without the optional
    // avatar.
    EXPECT_EQ(m.toJson().dump(),
              R"({"id":"","groupId":"","author":{"uid":"","name":""},"text":"","createdAt":""})");
}

TEST(GroupNotices, SenderAlwaysPresentAndOptionalKeysOnlyWhenSent) {
    // A sender that is not an object reads as an empty one. A wrong type inside a sender object
    // still throws, as the "post sender" row shows.
    const auto post = GroupPostNotice::fromJson(Json::parse(R"({"groupId":"g","from":"x"})"));
    EXPECT_EQ(post.from, UserRef{});
    // groupName was not sent but is written as empty text, while the absent postId is left out.
    EXPECT_EQ(post.toJson().dump(),
              R"({"groupId":"g","groupName":"","from":{"uid":"","name":""}})");

    const auto proposal = GroupProposalNotice::fromJson(Json::parse(R"({"groupId":"g"})"));
    EXPECT_FALSE(proposal.mine);
    EXPECT_EQ(proposal.toJson()["mine"], false);
    // The six keys are groupId, groupName, decisionId, title, from and mine; five of them are
    // written from defaults here.
    EXPECT_EQ(proposal.toJson().size(), 6u);

    // The message's own "type" is not part of the record.
    const auto chat = GroupChatNotice::fromJson(
        Json::parse(R"({"type":"groupChatNotice","groupId":"g","groupName":"G"})"));
    EXPECT_FALSE(chat.toJson().contains("type"));
}
