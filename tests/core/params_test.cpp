/*
 * Checks ParamsService lookups against the values the fake platform serves: before a load, after
 * one, and after loads that fail. Every test builds its own service on the fixture's session.
 */
#include "features/params/params_service.h"
#include "platform_fixture.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

using ParamsTest = PlatformFixture;

TEST_F(ParamsTest, LookupsBeforeAnyLoadGiveTheCallersDefaults) {
    ParamsService params(*session);
    EXPECT_EQ(params.intOf("storage.pullSec", 60), 60);
    EXPECT_FALSE(params.stringOf("push.wakeUrl").has_value());
    EXPECT_TRUE(params.listOf("groups.types").isEmpty());
}

TEST_F(ParamsTest, TypedLookupsAfterLoad) {
    // The 2.9 is cut to 2 instead of rounded. Null gives the caller's default, an empty text or a
    // number counts as no text, and list numbers become text.
    platform.params =
        Json::parse(R"({"storage.pullSec":2.9,"push.wakeUrl":"","groups.mainTopicName":"Acasă",
        "n":5,"posts.windowDays":[7,30],"groups.types":["a","b"],"bad":"x","nul":null})");
    ParamsService params(*session);
    QSignalSpy spy(&params, &ParamsService::changed);
    run(params.load());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(params.intOf("storage.pullSec", 60), 2);
    EXPECT_EQ(params.intOf("nul", 9), 9);
    EXPECT_FALSE(params.stringOf("push.wakeUrl").has_value());
    EXPECT_FALSE(params.stringOf("n").has_value());
    EXPECT_EQ(params.stringOf("groups.mainTopicName"), "Acasă");
    EXPECT_EQ(params.listOf("posts.windowDays"), (QStringList{"7", "30"}));
    EXPECT_THROW(params.intOf("bad", 1), JsonTypeError);
    EXPECT_THROW(params.listOf("bad"), JsonTypeError);
}

TEST_F(ParamsTest, AFailedLoadKeepsTheEarlierValues) {
    platform.params = Json{{"vote.voteDays", 9}};
    ParamsService params(*session);
    run(params.load());
    QSignalSpy spy(&params, &ParamsService::changed);
    // An error status, valid JSON of the wrong shape, and a body that is not JSON. A load that
    // threw would end the test, and losing the values would give 5 instead of 9.
    for (auto reply : {fake::Reply::error(500, "x"), fake::Reply::json(Json::array()),
                       fake::Reply::raw(200, "nu")}) {
        platform.server.setReply("GET", "/api/params", reply);
        run(params.load());
        EXPECT_EQ(params.intOf("vote.voteDays", 5), 9);
    }
    EXPECT_EQ(spy.count(), 0);
}
