#pragma once

#include "features/exmedia/uk_tv.h"
#include "features/groups/decision_records.h"

#include <QMap>
#include <QString>
#include <optional>

namespace quorvane {

class RouteMatch;

// What a route gives its screen, read from the location in one place: path
// parameters by what they name, the query parameters the route reads (and no
// others), and the values derived from them. A field a route does not pass
// keeps its default.
struct RoutePasses {
    // Path parameters.
    QString groupId;       // "/groups/:id…"
    QString decisionId;    // ":did"
    QString supergroupId;  // "/gog/:id…"
    QString liveId;        // "/precheck", "/live", "/summary", "/analytics"
    QString postId;        // "/post/:id…"
    QString topicId;       // "/docs/topics/:id"
    QString fileId;        // "/docs/files/:id…"
    QString appointmentId; // "/calendar/programari/:id"
    QString eventId;       // "/evenimente/:id"
    QString countryCode;   // "/external-media/tv/:code"
    QString folderId;      // favourites: ":id", "root" for the top folder
    QString title;         // "/soon/:title"
    QString orgKind;       // "/organizare/:fel/:mod"
    QString orgMode;
    // The UK TV site of ":site", the table's first for an unknown id.
    std::optional<UkTvSite> site;

    // Query parameters.
    std::optional<QString> next;           // the splash
    std::optional<QString> from;           // sign-in and sign-up
    bool confirmed = false;                // "confirmed" is "1"
    QString resetToken;                    // "token", "" when absent
    std::optional<QString> callId;         // the live screen's "call"
    bool audioOnly = false;                // "audio" is "1"
    std::optional<ProposalKind> kind;      // "kind"; an unknown name reads as unknown
    std::optional<QString> subKind;        // "sub"
    QMap<QString, QString> query;          // the whole query, for the proposal form
    std::optional<QString> category;       // "cat"
    std::optional<QString> supergroup;     // "gog"
    std::optional<QString> group;          // "group": compose, pending posts, reels, calendar
    std::optional<QString> topic;          // "topic"
    std::optional<QString> startPost;      // "start"
    QString scope = QStringLiteral("all"); // a feed scope's name; "all" for any other
    QString caen;                          // "caen", "" when absent
    std::optional<QString> project;        // "project"
    std::optional<qint64> version;         // "v" as a whole number
    bool full = false;                     // "/post/:id/full"

    bool operator==(const RoutePasses&) const = default;
};

RoutePasses routePasses(const RouteMatch& match);

// The names of the feed scopes, in their order.
const QStringList& feedScopeNames();

} // namespace quorvane
