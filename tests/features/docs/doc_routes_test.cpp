/*
 * Checks that the document route builders and the route readers agree, even for ids and names full
 * of reserved characters. Each built address is compared with its exact text, then parsed, matched
 * against the application's routes and turned into RoutePasses. Proposal routes go one step
 * further, into ProposalDraft::fromRoute, to confirm what the composer would prefill. A value
 * encoded wrongly on the way out would therefore show up as a wrong text, a wrong match or a wrong
 * field.
 */
#include "features/decisions/proposal_draft.h"
#include "features/docs/doc_routes.h"
#include "ui/router/location.h"
#include "ui/router/route_match.h"
#include "ui/router/route_table.h"
#include "ui/routes/route_passes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// The application's rows, with the decisions' composer that reads the
// proposal routes.
RouteMatch matchOf(const QString& text) {
    // Built once and kept for all rows, because the table does not change between calls.
    static const std::vector<Route> routes = [] {
        std::vector<Route> rows = routeTable();
        rows.push_back(routeRow("/groups/:id/votes/new", "Propunere nouă"));
        return rows;
    }();
    const Location location = Location::parse(text);
    RouteMatch::Parts parts;
    parts.location = location;
    // When no route fits, the pattern and parameters stay empty and the comparison of passes
    // reports the row.
    if (const Route* route = findRoute(routes, location.path)) {
        parts.pattern = route->pattern;
        // findRoute has already chosen this route for the same path, so the match is expected to
        // hold a value; value() would throw if it did not.
        parts.params = route->match(location.path).value();
    }
    return RouteMatch(std::move(parts));
}

using Ref = std::optional<std::pair<QString, QString>>;

// Turns a reference into a standard pair so that it can be compared with the expected Ref. An
// absent reference stays absent instead of becoming a pair of empty texts.
std::optional<std::pair<QString, QString>> pairOf(const std::optional<PrefillRef>& ref) {
    if (!ref) return std::nullopt;
    return std::pair{ref->id, ref->name};
}

// Ids, codes and names as members type them: blanks, "&", "/", "#" and
// diacritics, none of which may add a parameter or a path segment.
const QString kGroup = QStringLiteral("g 1/#2");
// kGroup percent-encoded: the blank becomes %20, the slash %2F and the hash %23, so the id remains
// a single path segment.
const QString kGroupSegment = QStringLiteral("g%201%2F%232");
const QString kName = QStringLiteral("Parc & Alee/2 #3 Grădină");
// Each ă takes two bytes in UTF-8 and so becomes %C4%83.
const QString kNameEncoded = QStringLiteral("Parc%20%26%20Alee%2F2%20%233%20Gr%C4%83din%C4%83");

TEST(DocRoutes, BuildEncodedRoutesThatTheirScreensReadBack) {
    struct Row {
        const char* name;
        QString built;
        QString text;
        std::function<void(RoutePasses&)> passes; // from the defaults
        // What the proposal composer prefills from the route.
        std::optional<QString> cod{};
        Ref project{};
        Ref topic{};
    };
    // Common start of the proposal addresses; each row adds the subkind and its own parameters.
    const QString proposal = "/groups/" + kGroupSegment + "/votes/new?kind=document&sub=";
    const QMap<QString, QString> base{{"kind", "document"}};
    const auto proposalPasses = [](QString sub, QMap<QString, QString> query) {
        // Captures by copy, since the returned function runs long after the arguments of the outer
        // call are gone.
        return [sub, query](RoutePasses& p) {
            p.groupId = kGroup;
            p.kind = ProposalKind::document;
            p.subKind = sub;
            p.query = query;
            // The query map keeps kind and sub as well, although they also have fields of their
            // own.
            p.query.insert("kind", "document");
            p.query.insert("sub", sub);
        };
    };
    // A project without a name still writes an empty proiectNume, and the draft reads it back as a
    // project with an empty name, not as no project. The final vote row carries its file only in
    // the query, so it expects no code, project or topic in the draft.
    const Row rows[] = {
        {"final vote", finalVoteRoute(kGroup, "f 1&x=2"), proposal + "validate&doc=f%201%26x%3D2",
         proposalPasses("validate", {{"doc", "f 1&x=2"}})},
        {"new topic at a code", topicProposalRoute(kGroup, "0111 & a/b#c"),
         proposal + "topicNew&cod=0111%20%26%20a%2Fb%23c",
         proposalPasses("topicNew", {{"cod", "0111 & a/b#c"}}), "0111 & a/b#c"},
        {"new topic in a project", topicProposalRoute(kGroup, "0111", QStringLiteral("p/1"), kName),
         proposal + "topicNew&cod=0111&proiect=p%2F1&proiectNume=" + kNameEncoded,
         proposalPasses("topicNew", {{"cod", "0111"}, {"proiect", "p/1"}, {"proiectNume", kName}}),
         "0111", std::pair{QStringLiteral("p/1"), kName}},
        {"new topic in a project without its name",
         topicProposalRoute(kGroup, "0111", QStringLiteral("p1")),
         proposal + "topicNew&cod=0111&proiect=p1&proiectNume=",
         proposalPasses("topicNew", {{"cod", "0111"}, {"proiect", "p1"}, {"proiectNume", ""}}),
         "0111", std::pair{QStringLiteral("p1"), QString()}},
        {"a private topic adopted", adoptProposalRoute(kGroup, "t#1", kName),
         proposal + "topicAdopt&topic=t%231&topicNume=" + kNameEncoded,
         proposalPasses("topicAdopt", {{"topic", "t#1"}, {"topicNume", kName}}), std::nullopt,
         std::nullopt, std::pair{QStringLiteral("t#1"), kName}},
        {"topic screen", docsTopicRoute("t/1#2"), "/docs/topics/t%2F1%232",
         [](RoutePasses& p) { p.topicId = "t/1#2"; }},
        {"file screen", docsFileRoute("f 1"), "/docs/files/f%201",
         [](RoutePasses& p) { p.fileId = "f 1"; }},
        {"editor", docsEditorRoute("f/1"), "/docs/files/f%2F1/edit",
         [](RoutePasses& p) { p.fileId = "f/1"; }},
        {"editor on a version", docsEditorRoute("f&1", 3), "/docs/files/f%261/edit?v=3",
         [](RoutePasses& p) {
             p.fileId = "f&1";
             p.version = 3;
         }},
        {"vote screen", docsVoteRoute("f/1"), "/docs/files/f%2F1/vote",
         [](RoutePasses& p) { p.fileId = "f/1"; }},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.built.toStdString(), row.text.toStdString()) << row.name;
        const RouteMatch match = matchOf(row.built);
        // Starts from the defaults and sets only what the row names, so a field filled in by
        // mistake also breaks the equality.
        RoutePasses want;
        row.passes(want);
        const RoutePasses got = routePasses(match);
        EXPECT_TRUE(got == want) << row.name;
        // The whole was compared above; these repeat single fields so that a failure shows which
        // one differs and its text.
        EXPECT_EQ(got.groupId.toStdString(), want.groupId.toStdString()) << row.name;
        EXPECT_EQ(got.fileId.toStdString(), want.fileId.toStdString()) << row.name;
        EXPECT_EQ(got.topicId.toStdString(), want.topicId.toStdString()) << row.name;
        EXPECT_EQ(got.query, want.query) << row.name;
        // Topic, file, editor and vote screens carry no proposal kind, so there is no draft to
        // prefill.
        if (!got.kind) continue;
        ProposalDraft draft;
        draft.fromRoute(got.groupId, got.kind, got.subKind, got.query);
        EXPECT_EQ(draft.groupId, kGroup) << row.name;
        EXPECT_EQ(draft.cod, row.cod) << row.name;
        EXPECT_EQ(pairOf(draft.project), row.project) << row.name;
        EXPECT_EQ(pairOf(draft.topic), row.topic) << row.name;
    }
}

} // namespace
