/*
 * Builds the router's starting list of rows and names the paths open without a session. A row
 * holds only data: the router attaches screens by pattern later and shows a placeholder with the
 * row's title until then. The page-history row is the one row here with a redirect of its own.
 */
#include "route_table.h"

#include "page_history.h"
#include "route_match.h"
#include "router.h"

namespace quorvane {

namespace {
Route row(const char* pattern, const char* title, Route::Key key = Route::Key::Path) {
    Route r;
    // Patterns and titles are read as UTF-8 because the titles contain Romanian letters.
    r.pattern = QString::fromUtf8(pattern);
    r.title = QString::fromUtf8(title);
    r.key = key;
    return r;
}

// Takes the row by value and returns it changed, so it can be wrapped around row() inside the
// table.
Route withExtra(Route r, Route::Extra extra, const char* otherScreen = "") {
    r.extra = extra;
    r.otherScreen = QString::fromUtf8(otherScreen);
    return r;
}

constexpr auto Loc = Route::Key::Location;
constexpr auto DefaultValue = Route::Extra::DefaultValue;
constexpr auto OtherScreen = Route::Extra::OtherScreen;
} // namespace

bool isPublicPath(const QString& path) {
    // Whole strings are compared, so "/login/" or a path with its query still attached is not in
    // the list.
    static const QStringList open = {"/", "/login", "/signup", "/forgot", "/reset"};
    return open.contains(path);
}

std::vector<Route> routeTable() {
    Route pages = row("/p/:key", "Pagină");
    // Runs while the router resolves a location. A key that the page history no longer holds, or a
    // match without a router, leads to "/home" instead of an empty page.
    pages.redirect = [](const RouteMatch& m) -> std::optional<QString> {
        const Router* router = m.router();
        if (!router || !router->pages().contains(m.param("key"))) return QStringLiteral("/home");
        return std::nullopt;
    };

    // Rows marked Loc are known by path and query together, so "/docs/topics/5?a=1" and
    // "/docs/topics/5?a=2" have different page keys; rows without a key argument ignore the query.
    // For an OtherScreen row the last argument has to be the pattern of an existing row:
    // "/external-media/fav-play" shows the screen of "/external-media/fav" when its extra object
    // is not accepted.
    return {
        pages,
        // Lives and creators.
        row("/creator", "Creator Center"),
        row("/create", "Create Live"),
        row("/precheck/:id", "Pre-live check"),
        row("/live/:id", "Live", Route::Key::Live),
        row("/summary/:id", "Live încheiat"),
        row("/analytics/:id", "Analytics"),
        row("/mylives", "My Lives"),
        row("/channel/moderators", "Moderators"),
        row("/channel/bans", "Ban List"),
        row("/devices", "Dispozitive"),
        row("/soon/:title", "În curând"),
        // Decisions and activity domains.
        row("/domenii/documente", "Documente pe domenii"),
        // Posts.
        row("/feed", "Postări"),
        row("/groups/:id/posts", "Postările grupului"),
        row("/compose", "Postează"),
        row("/posts/pending", "Postări noi în curs"),
        row("/post/:id", "Postare"),
        row("/post/:id/full", "Postare"),
        row("/reels", "Reels"),
        row("/settings/tiktok", "Setări TikTok"),
        row("/tiktok-login", "Conectare la TikTok"),
        // Calls and chat.
        row("/groups/:id/calls", "Istoricul apelurilor"),
        row("/call/incoming", "Apel primit"),
        row("/call-setup", "Apeluri cu aplicația închisă"),
        // Documents.
        row("/groups/:id/docs", "Documente", Loc),
        row("/groups/:id/docs/archive", "Arhiva documentelor"),
        row("/docs/topics/:id", "Topic", Loc),
        row("/docs/files/:id", "Fișier", Loc),
        row("/docs/files/:id/edit", "Document", Loc),
        row("/docs/files/:id/vote", "Votul documentului", Loc),
        // Calendar and events.
        row("/calendar/programari/:id", "Programare"),
        row("/evenimente/:id", "Eveniment"),
        // Geography and organisation.
        row("/geo", "Județe"),
        row("/organizare/:fel/:mod", "Organizare"),
        // Television and outside media.
        row("/external-media", "Media externă"),
        row("/external-media/tv", "Televiziuni pe țări"),
        row("/external-media/tv/:code", "Posturi TV"),
        withExtra(row("/external-media/channels", "Canale"), DefaultValue),
        row("/external-media/play", "Player"),
        row("/external-media/uk/:site", "Canale UK"),
        row("/external-media/uk/:site/play", "UK TV"),
        row("/external-media/digi", "Digi Online"),
        row("/external-media/digi/play", "Digi Online"),
        row("/external-media/fav", "Favorite"),
        row("/external-media/fav/:id", "Favorite"),
        withExtra(row("/external-media/fav-edit", "Editează favoritul"), DefaultValue),
        withExtra(row("/external-media/fav-add", "Adaugă la favorite"), DefaultValue),
        withExtra(row("/external-media/fav-play", "Favorite"), OtherScreen, "/external-media/fav"),
        row("/exmedia/share", "Partajează liste"),
        withExtra(row("/exmedia/group", "Listele grupului"), OtherScreen, "/external-media"),
    };
}

} // namespace quorvane
