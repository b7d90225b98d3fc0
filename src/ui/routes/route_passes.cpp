/*
 * Copies what a matched route carries into one RoutePasses value. Path parameters come first, with
 * idField() choosing the field for ":id" from the start of the pattern; a chain on the exact
 * pattern then reads the query. A new route therefore needs a row in the id table if it has an
 * ":id", and a branch of its own if it reads a query.
 */
#include "route_passes.h"

#include "ui/router/route_match.h"

namespace quorvane {

const QStringList& feedScopeNames() {
    static const QStringList names = {"all", "myGroups", "group", "public", "private"};
    return names;
}

namespace {
// Which id ":id" is, by the route's first segments.
QString* idField(RoutePasses& p, const QString& pattern) {
    // Pointers to members let one constant table name a field of whichever RoutePasses is passed
    // in. The closing slash matters: "/post/" takes "/post/:id/full" but not "/posts/pending". The
    // first match wins, so a prefix that begins another one must come after it.
    const std::pair<const char*, QString RoutePasses::*> owners[] = {
        {"/groups/", &RoutePasses::groupId},
        {"/gog/", &RoutePasses::supergroupId},
        {"/precheck/", &RoutePasses::liveId},
        {"/live/", &RoutePasses::liveId},
        {"/summary/", &RoutePasses::liveId},
        {"/analytics/", &RoutePasses::liveId},
        {"/post/", &RoutePasses::postId},
        {"/docs/topics/", &RoutePasses::topicId},
        {"/docs/files/", &RoutePasses::fileId},
        {"/calendar/programari/", &RoutePasses::appointmentId},
        {"/evenimente/", &RoutePasses::eventId},
        {"/external-media/fav/", &RoutePasses::folderId},
    };
    for (const auto& [prefix, field] : owners)
        if (pattern.startsWith(QLatin1String(prefix))) return &(p.*field);
    // The caller then passes over the id, and no field is set from it.
    return nullptr;
}
} // namespace

RoutePasses routePasses(const RouteMatch& m) {
    RoutePasses p;
    const QString& pattern = m.pattern();
    if (m.params().contains("id"))
        if (QString* field = idField(p, pattern)) *field = m.param("id");
    p.decisionId = m.param("did");
    p.countryCode = m.param("code");
    p.title = m.param("title");
    p.orgKind = m.param("fel");
    p.orgMode = m.param("mod");
    // This pattern has no ":id" and no closing slash, so the table above cannot fill the folder.
    if (pattern == "/external-media/fav") p.folderId = QStringLiteral("root");
    // Tested for presence, so that routes without ":site" leave the field empty and do not get the
    // first site. On a route with it, the field stays empty only when the table has no sites.
    if (m.params().contains("site")) {
        p.site = UkTv::byId(m.param("site"));
        if (!p.site && !UkTv::sites().empty()) p.site = UkTv::sites().front();
    }

    // Each route reads only the query parameters it names.
    if (pattern == "/") {
        p.next = m.query("next");
    } else if (pattern == "/login") {
        p.from = m.query("from");
        p.confirmed = m.queryIs("confirmed", "1");
    } else if (pattern == "/signup") {
        p.from = m.query("from");
    } else if (pattern == "/reset") {
        p.resetToken = m.queryOr("token", QString());
    } else if (pattern == "/live/:id") {
        p.callId = m.query("call");
        p.audioOnly = m.queryIs("audio", "1");
    } else if (pattern == "/groups/:id/votes/new") {
        if (const auto kind = m.query("kind")) p.kind = enumFromText<ProposalKind>(*kind);
        p.subKind = m.query("sub");
        p.query = m.queryMap();
    } else if (pattern == "/groups/:id/propuneri") {
        p.category = m.query("cat");
        p.supergroup = m.query("gog");
    } else if (pattern == "/compose") {
        p.group = m.query("group");
        p.topic = m.query("topic");
    } else if (pattern == "/posts/pending" || pattern == "/calendar") {
        p.group = m.query("group");
    } else if (pattern == "/reels") {
        p.group = m.query("group");
        p.startPost = m.query("start");
        const QString scope = m.queryOr("scope", QString());
        // The comparison is case-sensitive: "group" is taken, while "Group" leaves the default
        // "all".
        if (feedScopeNames().contains(scope)) p.scope = scope;
    } else if (pattern == "/post/:id/full") {
        p.full = true;
    } else if (pattern == "/groups/:id/docs") {
        p.caen = m.queryOr("caen", QString());
        p.project = m.query("project");
    } else if (pattern == "/docs/files/:id/edit") {
        p.version = m.queryInt("v");
    }
    return p;
}

} // namespace quorvane
