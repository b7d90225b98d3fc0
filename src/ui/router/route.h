#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

class RouteMatch;

// One row of the route table: a path pattern of literal and ":name" segments
// (matched case-sensitively, whole path only), the title its placeholder page
// shows until the screen exists, and how the router treats the page.
struct Route {
    // What the page is known by: its path, its full location (path and query),
    // or the live screen's "live:<id>:<call>".
    enum class Key { Path, Location, Live };
    // How the route takes its extra object: the screen reads it when it is of the
    // right type (Optional), the screen always gets one, a default-built value
    // standing in (DefaultValue), or another route's screen is shown instead
    // (OtherScreen).
    enum class Extra { Optional, DefaultValue, OtherScreen };

    QString pattern;
    QString title;
    Key key = Key::Path;
    Extra extra = Extra::Optional;
    // The pattern whose screen stands in when Extra::OtherScreen does not get its
    // object.
    QString otherScreen;
    // Set by homeOnBack(): a back request with nothing to pop goes to "/home".
    bool homeOnBack = false;
    // A redirect of the route's own, run after the top-level rules.
    std::function<std::optional<QString>(const RouteMatch&)> redirect;

    // The percent-decoded parameters when the path (without query) matches.
    std::optional<QHash<QString, QString>> match(const QString& path) const;
    QStringList parameterNames() const;
    // At the first segment where one pattern has a literal and the other a
    // parameter, the literal one is more specific ("/groups/:id/votes/new"
    // over "/groups/:id/votes/:did").
    bool moreSpecificThan(const Route& other) const;
};

// A row as a feature declares it with its screen (Router::addRoute).
Route routeRow(QString pattern, QString title, Route::Key key = Route::Key::Path,
               Route::Extra extra = Route::Extra::Optional, QString otherScreen = {});

// The most specific route of `routes` that matches `path`, whatever their
// order; null when none does.
const Route* findRoute(const std::vector<Route>& routes, const QString& path);

} // namespace quorvane
