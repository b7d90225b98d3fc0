/*
 * Checks what each location hands to its screen. A location is parsed and matched against the
 * application's route table, routePasses turns the match into typed fields, and the result is
 * compared with an expected set. Rows state only what differs from the defaults, so a field filled
 * by mistake fails just like a missing one.
 */
#include "application_routes.h"
#include "ui/router/location.h"
#include "ui/router/route_match.h"
#include "ui/routes/route_passes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Does by hand what is needed to get a match without a router. When no route fits, the pattern and
// parameters stay empty but the location is still set.
RouteMatch matchOf(const QString& text) {
    const std::vector<Route>& routes = test::applicationRoutes();
    const Location location = Location::parse(text);
    // Points into the table, which is therefore held by reference and not copied.
    const Route* route = findRoute(routes, location.path);
    RouteMatch::Parts parts;
    parts.location = location;
    if (route) {
        parts.pattern = route->pattern;
        // findRoute chose this route for the same path, so the match has a value.
        parts.params = route->match(location.path).value();
    }
    return RouteMatch(std::move(parts));
}

struct PassesRow {
    const char* name;
    const char* location;
    // Receives a default RoutePasses and sets the fields this location should fill; an empty body
    // means nothing is read.
    std::function<void(RoutePasses&)> expect; // from the defaults
};

class RoutePassesTable : public ::testing::TestWithParam<PassesRow> {};

TEST_P(RoutePassesTable, GiveTheScreenWhatItsRouteNames) {
    const PassesRow& row = GetParam();
    RoutePasses want;
    row.expect(want);
    const RoutePasses got = routePasses(matchOf(row.location));
    // The whole comparison decides; the checks below cover a few fields and just make a failure
    // easier to read.
    EXPECT_TRUE(got == want) << row.location;
    // Field by field, for a readable failure.
    EXPECT_EQ(got.groupId, want.groupId);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.scope, want.scope);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.site.has_value() ? got.site->id : QString(),
              want.site ? want.site->id : QString());
}

// Rows depend on the order of the list: "bbc" is expected at index 1, and an unknown id such as
// "nu" falls back to index 0.
const UkTvSite& site(int i) {
    return UkTv::sites().at(i);
}

// The first text of each row becomes part of the test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Routes, RoutePassesTable,
    ::testing::Values(
        PassesRow{"SplashNext", "/?next=%2Fgroups%2F5", [](auto& p) { p.next = "/groups/5"; }},
        PassesRow{"LoginFromAndConfirmed", "/login?from=%2Fx&confirmed=1",
                  [](auto& p) {
                      // "%2Fx" arrives decoded as "/x". The flag is set by "1" alone; the next row
                      // shows that "true" leaves it off.
                      p.from = "/x";
                      p.confirmed = true;
                  }},
        PassesRow{"LoginConfirmedOnlyWhenOne", "/login?confirmed=true", [](auto&) {}},
        PassesRow{"SignupFrom", "/signup?from=a", [](auto& p) { p.from = "a"; }},
        PassesRow{"ResetToken", "/reset?token=t1", [](auto& p) { p.resetToken = "t1"; }},
        PassesRow{"ResetWithoutToken", "/reset", [](auto&) {}},
        PassesRow{"AQueryARouteDoesNotNameIsNotRead", "/forgot?from=x&next=y", [](auto&) {}},
        PassesRow{"LiveCallAudio", "/live/9?call=c1&audio=1",
                  [](auto& p) {
                      // The live id comes from the path, the call and the audio flag from the
                      // query.
                      p.liveId = "9";
                      p.callId = "c1";
                      p.audioOnly = true;
                  }},
        PassesRow{"LiveAudioOnlyWhenOne", "/live/9?audio=true", [](auto& p) { p.liveId = "9"; }},
        PassesRow{"PrecheckLive", "/precheck/3", [](auto& p) { p.liveId = "3"; }},
        PassesRow{"GroupId", "/groups/a%20b", [](auto& p) { p.groupId = "a b"; }},
        PassesRow{"ProposalKindSubAndQuery", "/groups/3/votes/new?kind=document&sub=x",
                  [](auto& p) {
                      // This route passes its query on whole as well as split into fields, so kind
                      // and sub appear twice.
                      p.groupId = "3";
                      p.kind = ProposalKind::document;
                      p.subKind = "x";
                      p.query = {{"kind", "document"}, {"sub", "x"}};
                  }},
        PassesRow{"ProposalUnknownKind", "/groups/3/votes/new?kind=nou",
                  [](auto& p) {
                      // An unrecognised kind becomes unknown, with the raw word kept in the query.
                      // A missing kind, as in the next row, leaves the field at its default.
                      p.groupId = "3";
                      p.kind = ProposalKind::unknown;
                      p.query = {{"kind", "nou"}};
                  }},
        PassesRow{"ProposalWithoutKind", "/groups/3/votes/new", [](auto& p) { p.groupId = "3"; }},
        PassesRow{"Decision", "/groups/3/votes/42",
                  [](auto& p) {
                      // "42" is read as an id, while "new" in the same position is a fixed segment
                      // that leads to another route.
                      p.groupId = "3";
                      p.decisionId = "42";
                  }},
        PassesRow{"ProposalsMenu", "/groups/3/propuneri?cat=c&gog=s1",
                  [](auto& p) {
                      // Here "gog" in the query fills supergroup; an id in a "/gog/" path fills
                      // supergroupId instead.
                      p.groupId = "3";
                      p.category = "c";
                      p.supergroup = "s1";
                  }},
        PassesRow{"Supergroup", "/gog/s1/grupuri", [](auto& p) { p.supergroupId = "s1"; }},
        PassesRow{"Compose", "/compose?group=g1&topic=t1",
                  [](auto& p) {
                      // A group in the query goes to group, not to groupId, which is filled from
                      // the path.
                      p.group = "g1";
                      p.topic = "t1";
                  }},
        PassesRow{"PendingPostsForAllGroups", "/posts/pending", [](auto&) {}},
        PassesRow{"PostFull", "/post/7/full",
                  [](auto& p) {
                      // Set by the last path segment, not by a query value.
                      p.postId = "7";
                      p.full = true;
                  }},
        PassesRow{"ReelsScope", "/reels?scope=private&group=g&start=p2",
                  [](auto& p) {
                      // The scope must match exactly: "Private" in the next row is ignored and the
                      // default stays.
                      p.scope = "private";
                      p.group = "g";
                      p.startPost = "p2";
                  }},
        PassesRow{"ReelsScopeIsCaseSensitive", "/reels?scope=Private", [](auto&) {}},
        PassesRow{"DocsCaenAndProject", "/groups/7/docs?caen=62&project=p1",
                  [](auto& p) {
                      // Kept as text, not converted to a number.
                      p.groupId = "7";
                      p.caen = "62";
                      p.project = "p1";
                  }},
        PassesRow{"DocsWithoutCaen", "/groups/7/docs", [](auto& p) { p.groupId = "7"; }},
        PassesRow{"EditorVersion", "/docs/files/4/edit?v=3",
                  [](auto& p) {
                      // Parsed as a number: "3" gives 3, while "abc" leaves the version at its
                      // default and the file id is still passed.
                      p.fileId = "4";
                      p.version = 3;
                  }},
        PassesRow{"EditorVersionNotANumber", "/docs/files/4/edit?v=abc", [](auto& p) { p.fileId = "4"; }},
        PassesRow{"DocsTopic", "/docs/topics/t9", [](auto& p) { p.topicId = "t9"; }},
        PassesRow{"CalendarGroup", "/calendar?group=g2", [](auto& p) { p.group = "g2"; }},
        PassesRow{"Appointment", "/calendar/programari/5", [](auto& p) { p.appointmentId = "5"; }},
        PassesRow{"Event", "/evenimente/8", [](auto& p) { p.eventId = "8"; }},
        PassesRow{"Organisation", "/organizare/judet/lista",
                  [](auto& p) {
                      // Both values are path segments, told apart by position alone.
                      p.orgKind = "judet";
                      p.orgMode = "lista";
                  }},
        PassesRow{"TvCountry", "/external-media/tv/ro", [](auto& p) { p.countryCode = "ro"; }},
        PassesRow{"UkSite", "/external-media/uk/bbc", [](auto& p) { p.site = site(1); }},
        PassesRow{"UkUnknownSiteIsTheFirst", "/external-media/uk/nu/play", [](auto& p) { p.site = site(0); }},
        PassesRow{"FavouritesTop", "/external-media/fav", [](auto& p) { p.folderId = "root"; }},
        PassesRow{"FavouritesFolder", "/external-media/fav/f1", [](auto& p) { p.folderId = "f1"; }},
        PassesRow{"ComingSoon", "/soon/Wallet", [](auto& p) { p.title = "Wallet"; }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
