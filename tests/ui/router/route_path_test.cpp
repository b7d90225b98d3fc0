/*
 * Checks that an id survives the trip into a route and back, whatever characters it holds. Code
 * that builds routes is given each difficult id, and the text it returns is parsed and matched as
 * the router would do it. The id must come back unchanged, the intended pattern must match, and no
 * extra query value may appear. The first test covers the builder and the live route, the second
 * the places that turn server data into routes.
 */
#include "app/app_services.h"
#include "application_routes.h"
#include "core/notification_item.h"
#include "core/route_path.h"
#include "features/calendar/cal_route.h"
#include "features/calls/calls_service.h"
#include "features/decisions/proposal_choices.h"
#include "ui/router/location.h"
#include "ui/router/route_match.h"
#include "ui/routes/route_passes.h"
#include "ui/shell/notifications_screen.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// The route as the router reads it: the table's most specific row, its
// decoded parameters and the query.
RouteMatch matchOf(const QString& text) {
    const std::vector<Route>& routes = test::applicationRoutes();
    const Location location = Location::parse(text);
    const Route* route = findRoute(routes, location.path);
    RouteMatch::Parts parts;
    parts.location = location;
    if (route) {
        parts.pattern = route->pattern;
        // findRoute already matched this path, so the value is there.
        parts.params = route->match(location.path).value();
    }
    return RouteMatch(std::move(parts));
}

struct HostileId {
    const char* name;
    QString id;
};

// Each id would change the route if inserted unescaped: "a/b" would become two segments,
// "c1&audio=1" would add a parameter, and "100%25" would come back as "100%". Plain is the control
// case.
const HostileId kHostile[] = {
    {"Plain", "L9"},
    {"Slash", "a/b"},
    {"Question", "x?y"},
    {"AudioParameter", "c1&audio=1"},
    {"QueryInId", "c1?audio=1&call=x"},
    {"Hash", "a#b"},
    {"Percent", "100%25"},
    {"DotDot", ".."},
    {"Dot", "."},
    {"Spaces", " a b "},
    {"Plus", "a+b"},
    {"Romanian", QStringLiteral("Ședința țării îți")},
    {"Equals", "k=v"},
};

class RoutePathTable : public ::testing::TestWithParam<HostileId> {};

TEST_P(RoutePathTable, AnIdComesBackAsTheSameIdAndAddsNoParameter) {
    const QString id = GetParam().id;

    // A live route carries its call as a query value: both come back whole.
    const RouteMatch live = matchOf(CallsService::liveRoute(id, id));
    // Asserted first, because an id that split the path would match another route or none and make
    // the checks below meaningless.
    ASSERT_EQ(live.pattern(), "/live/:id");
    const RoutePasses p = routePasses(live);
    EXPECT_EQ(p.liveId, id);
    EXPECT_EQ(p.callId, std::optional<QString>(id));
    EXPECT_FALSE(p.audioOnly);
    // One item, the call. With the id "c1&audio=1" an unescaped value would give two and switch
    // audio on.
    EXPECT_EQ(live.queryItems().size(), 1);

    const RouteMatch audio = matchOf(CallsService::liveRoute(id, id, true));
    EXPECT_TRUE(routePasses(audio).audioOnly);
    // The call plus the real audio flag.
    EXPECT_EQ(audio.queryItems().size(), 2);

    // An id between fixed segments stays one segment.
    const RouteMatch chat = matchOf(RoutePath("/groups").id(id).add("chat"));
    EXPECT_EQ(chat.pattern(), "/groups/:id/chat");
    EXPECT_EQ(chat.param("id"), id);

    // The same id fills two places in one path, and each must be decoded on its own.
    const RouteMatch vote = matchOf(RoutePath("/groups").id(id).add("votes").id(id));
    EXPECT_EQ(vote.pattern(), "/groups/:id/votes/:did");
    EXPECT_EQ(vote.param("id"), id);
    EXPECT_EQ(vote.param("did"), id);

    const RouteMatch reels = matchOf(RoutePath("/reels").query("group", id).query("start", id));
    EXPECT_EQ(reels.queryItems().size(), 2);
    EXPECT_EQ(reels.query("group"), std::optional<QString>(id));
    EXPECT_EQ(reels.query("start"), std::optional<QString>(id));
}

// The places that turn server ids into routes go through the builder.
TEST_P(RoutePathTable, ServerIdsReachTheirScreenWhole) {
    const QString id = GetParam().id;

    NotificationItem notice;
    notice.liveId = id;
    const RouteMatch inbox = matchOf(noticeRoute(notice).value());
    EXPECT_EQ(inbox.pattern(), "/live/:id");
    EXPECT_EQ(inbox.param("id"), id);
    // This route carries no query, so an id with "?" in it must not create one.
    EXPECT_TRUE(inbox.queryItems().isEmpty());

    // The word before the colon picks the route and the rest is the id: "live:" leads to the live
    // screen, "chat:" to the group's chat.
    const auto pushed = AppServices::noticeRoute("live:" + id);
    ASSERT_TRUE(pushed);
    const RouteMatch fromPush = matchOf(pushed->location);
    EXPECT_EQ(fromPush.param("id"), id);
    EXPECT_TRUE(fromPush.queryItems().isEmpty());

    const RouteMatch chat = matchOf(AppServices::noticeRoute("chat:" + id)->location);
    EXPECT_EQ(chat.pattern(), "/groups/:id/chat");
    EXPECT_EQ(chat.param("id"), id);

    CalItem item;
    item.kind = CalKind::vote;
    item.groupId = id;
    // For a vote this is the decision in the path; for a live item it is the live id.
    item.ref = id;
    const RouteMatch calVote = matchOf(calRoute(item));
    EXPECT_EQ(calVote.pattern(), "/groups/:id/votes/:did");
    EXPECT_EQ(calVote.param("did"), id);
    item.kind = CalKind::live;
    EXPECT_EQ(matchOf(calRoute(item)).param("id"), id);

    // A proposal's route carries its kind, subkind and supergroup as values.
    const RouteMatch proposal = matchOf(stdProposalPath(id, ProposalKind::document, id, id));
    EXPECT_EQ(proposal.pattern(), "/groups/:id/votes/new");
    EXPECT_EQ(proposal.param("id"), id);
    // Exactly kind, sub and gog; an id that leaked a parameter would raise the count.
    EXPECT_EQ(proposal.queryItems().size(), 3);
    EXPECT_EQ(proposal.query("sub"), std::optional<QString>(id));
    EXPECT_EQ(proposal.query("gog"), std::optional<QString>(id));
}

// Test names may not contain characters such as "/" or "?", so each id has a separate plain name.
INSTANTIATE_TEST_SUITE_P(Ids, RoutePathTable, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
