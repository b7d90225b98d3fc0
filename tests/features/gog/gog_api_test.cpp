/*
 * Checks GogApi from two sides: single requests answered by fixed replies, then a longer story
 * played against the fake platform's own rules. In the first test each call must send one request
 * with the right method, path and body, and must reject a reply of the wrong shape or with no
 * body. In the second, groups, votes and sign-ins build on one another, so the order of the steps
 * matters, and the session's current token decides for whom each call is made.
 */
#include "features/gog/gog_api.h"
#include "platform_fixture.h"

#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class GogApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        gog = std::make_unique<GogApi>(session->api());
    }
    fake::FakeUser* ana = nullptr;
    // Built in SetUp from session->api(), the same object whose token the tests replace later, so
    // one GogApi serves several accounts in turn.
    std::unique_ptr<GogApi> gog;
};

} // namespace

TEST_F(GogApiTest, EachCallSendsItsRequestWithEncodedIds) {
    struct Row {
        const char* name;
        std::function<void()> call;
        QByteArray method;
        QByteArray target;
        const char* body; // nullptr: no body at all
        // The smallest reply of the right kind. Whether it is an array or an object also decides
        // which wrong shape is tried afterwards.
        Json reply;
    };
    const Json obj = Json::object();
    const Json list = Json::array();
    // The ids hold "/" or "?" on purpose. In a path "s/1" must become s%2F1 to stay one segment,
    // while in the body of join it travels unchanged, as JSON text needs no such escaping.
    const std::vector<Row> rows{
        {"mine", [&] { run(gog->mine()); }, "GET", "/api/gog", nullptr, list},
        {"detail", [&] { run(gog->detail("s/1")); }, "GET", "/api/gog/s%2F1", nullptr, obj},
        {"group gog", [&] { run(gog->groupGog("g?1")); }, "GET", "/api/groups/g%3F1/gog", nullptr,
         obj},
        {"candidates", [&] { run(gog->candidates("g?1")); }, "GET",
         "/api/groups/g%3F1/gog/candidates", nullptr, list},
        {"join", [&] { run(gog->join("g?1", "s/1")); }, "POST", "/api/groups/g%3F1/gog/join",
         R"({"target":"s/1"})", obj},
        {"leave", [&] { run(gog->leave("g?1")); }, "POST", "/api/groups/g%3F1/gog/leave", nullptr,
         obj},
        {"split info", [&] { run(gog->splitInfo("g?1")); }, "GET", "/api/groups/g%3F1/split",
         nullptr, obj},
        {"split vote", [&] { run(gog->proposeSplit("g?1", "Noii")); }, "POST",
         "/api/groups/g%3F1/split/vote", R"({"name":"Noii"})", obj},
    };
    for (const auto& row : rows) {
        // Empties the log so that a size of 1 proves this call sent exactly one request, with
        // nothing left from the previous row.
        platform.server.clearRequests();
        platform.server.setReply(row.method, QString::fromUtf8(row.target),
                                 fake::Reply::json(row.reply));
        ASSERT_NO_THROW(row.call()) << row.name;
        ASSERT_EQ(platform.server.requests().size(), 1) << row.name;
        const fake::Request& req = platform.server.requests().first();
        EXPECT_EQ(req.method, row.method) << row.name;
        EXPECT_EQ(req.target, row.target) << row.name;
        if (row.body)
            EXPECT_EQ(req.body, QByteArray(row.body)) << row.name;
        else
            EXPECT_FALSE(req.hasBody) << row.name;
        // The other shape, or nothing at all, fails the call.
        platform.server.setReply(row.method, QString::fromUtf8(row.target),
                                 fake::Reply::json(row.reply.is_array() ? obj : list));
        EXPECT_THROW(row.call(), JsonTypeError) << row.name;
        // With no body there is no shape to judge, so lists and objects alike must fail with
        // EmptyReplyError.
        platform.server.setReply(row.method, QString::fromUtf8(row.target), fake::Reply::empty());
        EXPECT_THROW(row.call(), EmptyReplyError) << row.name;
        platform.server.clearReplies();
    }
}

TEST_F(GogApiTest, JoiningLeavingAndSplittingAgainstThePlatform) {
    fake::FakeUser& ion = platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
    // ana and ion share g1, while g2 and g3 have ion alone and together form s1. The later steps
    // rely on this: g1 is large enough to split, g2 is not, and ana sees no supergroup of her own.
    platform.groups.addGroup("g1", "Vecinii", ana->uid);
    platform.groups.addMember("g1", ion.uid);
    platform.groups.addGroup("g2", "Școala", ion.uid);
    platform.groups.addGroup("g3", "Parcul", ion.uid);
    platform.gog.addGog("s1", "Cartierul", 1, {"g2", "g3"});

    // An independent group may ask to join; its own vote opens.
    GroupGog state = run(gog->groupGog("g1"));
    EXPECT_FALSE(state.gog);
    const auto offered = run(gog->candidates("g1"));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].id, "s1");
    EXPECT_EQ(offered[0].groups, 2);
    // join() opens a vote and does not move the group at once. groupGog() then shows the same vote
    // id, a second join is refused while that vote is open, and leave fails because g1 is still
    // independent.
    const DecisionView joining = run(gog->join("g1", offered[0].id));
    EXPECT_EQ(joining.subkind, "gogJoin");
    EXPECT_EQ(joining.groupId, "g1");
    state = run(gog->groupGog("g1"));
    ASSERT_TRUE(state.openVote);
    EXPECT_EQ(state.openVote->id, joining.id);
    try {
        run(gog->join("g1", "s1"));
        ADD_FAILURE() << "a second vote opened";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Grupul are deja un vot deschis despre supergrup.");
    }
    try {
        run(gog->leave("g1"));
        ADD_FAILURE() << "an independent group left";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Grupul nu este într-un supergrup.");
    }

    // The supergroup's own view and the user's list.
    const Gog full = run(gog->detail("s1"));
    ASSERT_EQ(full.children.size(), 2u);
    EXPECT_EQ(full.children[0].group.id, "g2");
    EXPECT_TRUE(run(gog->mine()).empty()); // Ana is in none of its groups yet
    // From here the calls act for ion, who is in both groups of s1. mine() still gives a single
    // entry for the supergroup, with g2 as his group.
    session->api().setToken(platform.accounts.issueToken(ion.id));
    const auto ions = run(gog->mine());
    ASSERT_EQ(ions.size(), 1u);
    EXPECT_EQ(ions[0].gog.id, "s1");
    EXPECT_EQ(ions[0].myGroup.id, "g2");
    const DecisionView leaving = run(gog->leave("g2"));
    EXPECT_EQ(leaving.subkind, "gogLeave");

    // A split needs a name and a group big enough.
    const SplitInfo info = run(gog->splitInfo("g1"));
    // The join vote still open in g1 does not stand in the way of a split.
    EXPECT_TRUE(info.allowed);
    EXPECT_EQ(info.path, SplitPath::normal);
    const DecisionView split = run(gog->proposeSplit("g1", "Vecinii de sus"));
    EXPECT_EQ(split.subkind, "split");
    // details is optional, so it is checked before being dereferenced below. For this group of
    // two, minLeave is 1.
    ASSERT_TRUE(split.details);
    EXPECT_EQ((*split.details)["minLeave"], 1);
    // splitInfo() reports a refusal as data, with allowed false and a reason. Proposing the split
    // anyway brings the same text back as an ApiError.
    const SplitInfo small = run(gog->splitInfo("g2"));
    EXPECT_FALSE(small.allowed);
    EXPECT_EQ(small.reason, "Grupul are prea puțini membri.");
    try {
        run(gog->proposeSplit("g2", "Alt grup"));
        ADD_FAILURE() << "a one-member group split";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Grupul are prea puțini membri.");
    }

    // Outside the group, the platform refuses.
    fake::FakeUser& stranger = platform.accounts.addUser("x", "x@quorvane.test", "parola123");
    session->api().setToken(platform.accounts.issueToken(stranger.id));
    try {
        run(gog->groupGog("g1"));
        ADD_FAILURE() << "a stranger read the group's state";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Nu ești membru al acestui grup.");
    }
}
