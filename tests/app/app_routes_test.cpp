/*
 * Holds the application's route table to a hand-written copy and checks that paths resolve to the
 * right row. One test walks applicationRoutes() and kRows against each other, so a row that is
 * absent, added, duplicated or altered fails. The other runs once per MatchRow: it parses a path,
 * looks it up with findRoute and compares the pattern and the decoded parameters, first with the
 * table as registered and then reversed. Adding, removing or changing a route therefore needs the
 * same change in kRows.
 */
#include "application_routes.h"
#include "location_name.h"
#include "ui/router/location.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

constexpr auto Path = Route::Key::Path;
constexpr auto Loc = Route::Key::Location;
constexpr auto Live = Route::Key::Live;
constexpr auto Optional = Route::Extra::Optional;
constexpr auto DefaultValue = Route::Extra::DefaultValue;
// A row with this value names another route in otherScreen, and the first test requires that route
// to exist.
constexpr auto OtherScreen = Route::Extra::OtherScreen;

// What one route must look like. The titles are UTF-8 literals with Romanian letters, which is why
// the test goes through fromUtf8 before comparing.
struct RowWant {
    const char* pattern;
    const char* title;
    Route::Key key;
    Route::Extra extra;
    // Given only in rows whose extra is OtherScreen. In the others the empty default makes the
    // test require an empty otherScreen in the route as well.
    const char* otherScreen = "";
};

// Every row of the application, wherever it is registered.
const RowWant kRows[] = {
    {"/p/:key", "Pagină", Path, Optional},
    {"/", "Quorvane", Path, Optional},
    {"/login", "Intrare în cont", Path, Optional},
    {"/signup", "Cont nou", Path, Optional},
    {"/forgot", "Parolă uitată", Path, Optional},
    {"/reset", "Parolă nouă", Path, Optional},
    {"/change-password", "Schimbă parola", Path, Optional},
    {"/confirm-email", "Confirmați adresa de email", Path, Optional},
    {"/home", "Bun venit", Path, Optional},
    {"/lives", "Live-uri", Path, Optional},
    {"/search", "Căutare", Path, Optional},
    {"/inbox", "Anunțuri", Path, Optional},
    {"/profile", "Profil", Path, Optional},
    {"/settings", "Setări", Path, Optional},
    {"/documentatie", "Documentația", Path, Optional},
    {"/creator", "Creator Center", Path, Optional},
    {"/create", "Create Live", Path, Optional},
    {"/precheck/:id", "Pre-live check", Path, Optional},
    {"/live/:id", "Live", Live, Optional},
    {"/summary/:id", "Live încheiat", Path, Optional},
    {"/analytics/:id", "Analytics", Path, Optional},
    {"/mylives", "My Lives", Path, Optional},
    {"/channel/moderators", "Moderators", Path, Optional},
    {"/channel/bans", "Ban List", Path, Optional},
    {"/devices", "Dispozitive", Path, Optional},
    {"/soon/:title", "În curând", Path, Optional},
    {"/groups", "Grupuri", Path, Optional},
    {"/groups/:id", "Grup", Path, Optional},
    {"/groups/:id/members", "Membri", Path, Optional},
    {"/groups/:id/membri-noi", "Membri noi", Path, Optional},
    {"/groups/:id/setari-lider", "Setări lider de grup", Path, Optional},
    {"/groups/:id/setarile-mele", "Setările mele în grup", Path, Optional},
    {"/groups/:id/leave", "Ieșire din grup", Path, Optional},
    {"/gog", "Supergrupurile mele", Path, Optional},
    {"/gog/:id", "Supergrup", Path, Optional},
    {"/gog/:id/grupuri", "Componența supergrupului", Path, Optional},
    {"/roles", "Roluri și drepturi", Path, Optional},
    {"/roles/user", "Drepturile utilizatorului", Path, OtherScreen, "/roles"},
    {"/groups/:id/votes", "Voturi", Path, Optional},
    {"/groups/:id/votes/new", "Propunere nouă", Path, Optional},
    {"/groups/:id/votes/:did", "Vot", Loc, Optional},
    {"/groups/:id/propuneri", "Propuneri", Path, Optional},
    {"/groups/:id/topicuri", "Topicuri", Path, Optional},
    {"/groups/:id/evenimente", "Evenimente", Path, Optional},
    {"/domenii", "Domenii de activitate", Path, Optional},
    {"/domenii/documente", "Documente pe domenii", Path, Optional},
    {"/feed", "Postări", Path, Optional},
    {"/groups/:id/posts", "Postările grupului", Path, Optional},
    {"/compose", "Postează", Path, Optional},
    {"/posts/pending", "Postări noi în curs", Path, Optional},
    {"/post/:id", "Postare", Path, Optional},
    {"/post/:id/full", "Postare", Path, Optional},
    {"/reels", "Reels", Path, Optional},
    {"/settings/tiktok", "Setări TikTok", Path, Optional},
    {"/tiktok-login", "Conectare la TikTok", Path, Optional},
    {"/groups/:id/chat", "Chat", Path, Optional},
    {"/groups/:id/calls", "Istoricul apelurilor", Path, Optional},
    {"/call/incoming", "Apel primit", Path, Optional},
    {"/call-setup", "Apeluri cu aplicația închisă", Path, Optional},
    {"/groups/:id/docs", "Documente", Loc, Optional},
    {"/groups/:id/docs/archive", "Arhiva documentelor", Path, Optional},
    {"/docs/topics/:id", "Topic", Loc, Optional},
    {"/docs/files/:id", "Fișier", Loc, Optional},
    {"/docs/files/:id/edit", "Document", Loc, Optional},
    {"/docs/files/:id/vote", "Votul documentului", Loc, Optional},
    {"/calendar", "Calendar", Path, Optional},
    {"/calendar/programari/:id", "Programare", Path, Optional},
    {"/evenimente/:id", "Eveniment", Path, Optional},
    {"/geo", "Județe", Path, Optional},
    {"/organizare/:fel/:mod", "Organizare", Path, Optional},
    {"/external-media", "Media externă", Path, Optional},
    {"/external-media/tv", "Televiziuni pe țări", Path, Optional},
    {"/external-media/tv/:code", "Posturi TV", Path, Optional},
    {"/external-media/channels", "Canale", Path, DefaultValue},
    {"/external-media/play", "Player", Path, Optional},
    {"/external-media/uk/:site", "Canale UK", Path, Optional},
    {"/external-media/uk/:site/play", "UK TV", Path, Optional},
    {"/external-media/digi", "Digi Online", Path, Optional},
    {"/external-media/digi/play", "Digi Online", Path, Optional},
    {"/external-media/fav", "Favorite", Path, Optional},
    {"/external-media/fav/:id", "Favorite", Path, Optional},
    {"/external-media/fav-edit", "Editează favoritul", Path, DefaultValue},
    {"/external-media/fav-add", "Adaugă la favorite", Path, DefaultValue},
    {"/external-media/fav-play", "Favorite", Path, OtherScreen, "/external-media/fav"},
    {"/exmedia/share", "Partajează liste", Path, Optional},
    {"/exmedia/group", "Listele grupului", Path, OtherScreen, "/external-media"},
};

// Works by elimination: the first loop collects the registered patterns, the second strikes out
// the ones kRows lists, and whatever is left in the set is a route that was registered without a
// row here.
TEST(ApplicationRoutes, EveryRowKeepsItsTitleKeyAndExtraWhereverItIsRegistered) {
    const std::vector<Route>& routes = applicationRoutes();
    // Routes that must have homeOnBack false; for the other rows it must be true. So /login
    // expects false, while /lives, which is not in the set, expects true.
    const QSet<QString> unwrapped = {"/",      "/login", "/signup",          "/forgot",
                                     "/reset", "/home",  "/change-password", "/confirm-email"};
    QSet<QString> seen;
    for (const Route& r : routes) {
        // Checked before the insert, because a set takes a second copy silently and the duplicate
        // would go unnoticed.
        EXPECT_FALSE(seen.contains(r.pattern)) << "twice: " << r.pattern.toStdString();
        seen.insert(r.pattern);
    }
    for (const RowWant& want : kRows) {
        // Compares pattern texts and does not use findRoute, so the matching rules play no part in
        // whether a row counts as present.
        const auto it = std::find_if(routes.begin(), routes.end(),
                                     [&](const Route& r) { return r.pattern == want.pattern; });
        // Must stop the test here, since the checks below dereference the iterator.
        ASSERT_NE(it, routes.end()) << "missing: " << want.pattern;
        EXPECT_EQ(it->title, QString::fromUtf8(want.title)) << want.pattern;
        EXPECT_EQ(it->key, want.key) << want.pattern;
        EXPECT_EQ(it->extra, want.extra) << want.pattern;
        EXPECT_EQ(it->otherScreen, QString::fromUtf8(want.otherScreen)) << want.pattern;
        EXPECT_EQ(it->homeOnBack, !unwrapped.contains(it->pattern)) << want.pattern;
        // The target goes through the same lookup as a real path: for /roles/user that is /roles,
        // which has to resolve to some route.
        if (it->extra == OtherScreen) {
            EXPECT_TRUE(findRoute(routes, it->otherScreen)) << want.pattern;
        }
        seen.remove(it->pattern);
    }
    EXPECT_TRUE(seen.isEmpty()) << "unexpected: " << seen.values().join(' ').toStdString();
}

// One path with the route and parameters it must resolve to.
struct MatchRow {
    // Passes through Location::parse before matching, so it is written as in a location,
    // percent-encoding included.
    const char* path;
    // Empty when no route may match the path; params is then not looked at.
    std::optional<const char*> pattern;
    // The values after decoding. The whole hash is compared, so a parameter too many fails just
    // like one too few.
    QHash<QString, QString> params;
};

class ApplicationRouteMatching : public ::testing::TestWithParam<MatchRow> {};

// Looks the path up in both orders of the table. A lookup that returned the first pattern that
// fits would answer /groups/:id/votes/:did for /groups/3/votes/new in one of them. The same answer
// in both shows that a literal segment beats a parameter wherever the rows are registered.
TEST_P(ApplicationRouteMatching, FindsTheMostSpecificRouteInAnyOrderAndDecodesItsParameters) {
    const MatchRow& row = GetParam();
    // A copy, because the second pass reverses it in place.
    std::vector<Route> routes = applicationRoutes();
    const QString path = Location::parse(row.path).path;
    for (const bool reversed : {false, true}) {
        if (reversed) std::reverse(routes.begin(), routes.end());
        const Route* r = findRoute(routes, path);
        if (!row.pattern) {
            // The message is built only when the check fails, and then r is not null, so reading
            // its pattern there is valid.
            EXPECT_EQ(r, nullptr) << row.path << " matched " << r->pattern.toStdString();
            continue;
        }
        ASSERT_NE(r, nullptr) << row.path;
        EXPECT_EQ(r->pattern, QString::fromUtf8(*row.pattern))
            << (reversed ? "reversed" : "in order");
        // Matches the path again on the route just found, this time for the parameters; value()
        // throws, and so fails the test, if there is no match.
        EXPECT_EQ(r->match(path).value(), row.params);
    }
}

// Some rows fix a rule of their own. /groups/ finds /groups, so a trailing slash makes no
// difference. In /groups/a%20b%2Fc the encoded slash does not split the segment, and the id
// becomes "a b/c". In /groups/%C8%99a+b/chat the plus stays a plus and is not read as a space.
// /groups/3/votes/New lands on :did, because the literal new is compared with its case. Test names
// come from the paths through locationName.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationRouteMatching,
    ::testing::Values(
        MatchRow{"/", "/", {}}, MatchRow{"/groups", "/groups", {}},
        MatchRow{"/groups/", "/groups", {}}, MatchRow{"/groups/7", "/groups/:id", {{"id", "7"}}},
        MatchRow{"/groups/7/members", "/groups/:id/members", {{"id", "7"}}},
        MatchRow{"/groups/7/setari-lider", "/groups/:id/setari-lider", {{"id", "7"}}},
        MatchRow{"/groups/3/votes/new", "/groups/:id/votes/new", {{"id", "3"}}},
        MatchRow{"/groups/3/votes/42", "/groups/:id/votes/:did", {{"id", "3"}, {"did", "42"}}},
        MatchRow{"/groups/3/votes/New", "/groups/:id/votes/:did", {{"id", "3"}, {"did", "New"}}},
        MatchRow{"/groups/a%20b%2Fc", "/groups/:id", {{"id", "a b/c"}}},
        MatchRow{"/groups/%C8%99a+b/chat", "/groups/:id/chat", {{"id", "șa+b"}}},
        MatchRow{"/groups/7/docs/archive", "/groups/:id/docs/archive", {{"id", "7"}}},
        MatchRow{"/groups/7/topicuri", "/groups/:id/topicuri", {{"id", "7"}}},
        MatchRow{"/groups/7/evenimente", "/groups/:id/evenimente", {{"id", "7"}}},
        MatchRow{"/gog/s1", "/gog/:id", {{"id", "s1"}}},
        MatchRow{"/gog/s1/grupuri", "/gog/:id/grupuri", {{"id", "s1"}}},
        MatchRow{"/roles/user", "/roles/user", {}},
        MatchRow{"/domenii/documente", "/domenii/documente", {}},
        MatchRow{"/docs/files/4/edit", "/docs/files/:id/edit", {{"id", "4"}}},
        MatchRow{"/organizare/judet/lista",
                 "/organizare/:fel/:mod",
                 {{"fel", "judet"}, {"mod", "lista"}}},
        MatchRow{"/external-media/uk/itv/play", "/external-media/uk/:site/play", {{"site", "itv"}}},
        MatchRow{"/external-media/digi/play", "/external-media/digi/play", {}},
        MatchRow{"/external-media/fav/f1", "/external-media/fav/:id", {{"id", "f1"}}},
        MatchRow{"/p/abc", "/p/:key", {{"key", "abc"}}},
        MatchRow{"/soon/Wallet", "/soon/:title", {{"title", "Wallet"}}},
        MatchRow{"/calendar/programari/9", "/calendar/programari/:id", {{"id", "9"}}},
        // Case-sensitive, whole paths only, no empty parameters.
        MatchRow{"/Groups/7", std::nullopt, {}}, MatchRow{"/groups/7/unknown", std::nullopt, {}},
        MatchRow{"/groups//members", std::nullopt, {}}, MatchRow{"/p", std::nullopt, {}},
        MatchRow{"/calendar/programari", std::nullopt, {}}, MatchRow{"/nowhere", std::nullopt, {}}),
    [](const auto& info) { return locationName(info.param.path); });

} // namespace
