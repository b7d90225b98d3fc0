#pragma once

#include "location.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <any>
#include <optional>

namespace quorvane {

struct AppContext;
class Router;

// What a screen is built from: the route it matched, the location with its
// percent-decoded path and query parameters, the extra object that travelled
// beside the location, and the services.
class RouteMatch {
public:
    struct Parts {
        QString pattern;
        Location location;
        QHash<QString, QString> params;
        std::any extra;
        QString pageKey;
        AppContext* context = nullptr;
        Router* router = nullptr;
    };

    RouteMatch() = default;
    explicit RouteMatch(Parts parts);

    // The route's pattern, e.g. "/groups/:id".
    const QString& pattern() const { return m_parts.pattern; }
    // The full location, path and query, as navigated to.
    QString location() const { return m_parts.location.text(); }
    const QString& path() const { return m_parts.location.path; }

    // A path parameter by name (decoded); "" for a name the pattern lacks.
    QString param(const QString& name) const { return m_parts.params.value(name); }
    const QHash<QString, QString>& params() const { return m_parts.params; }

    // A query parameter (decoded); none when the key is absent. With a repeated
    // key the first value counts.
    std::optional<QString> query(const QString& name) const;
    QString queryOr(const QString& name, const QString& fallback) const;
    // True when the parameter is exactly `value` ("audio" is "1").
    bool queryIs(const QString& name, const QString& value) const;
    // The parameter as a whole number; none when absent or not one.
    std::optional<qint64> queryInt(const QString& name) const;
    const QList<QPair<QString, QString>>& queryItems() const { return m_query; }
    QMap<QString, QString> queryMap() const;

    const std::any& extra() const { return m_parts.extra; }
    bool hasExtra() const { return m_parts.extra.has_value(); }
    // The extra object when it is a T, else null.
    template <typename T> const T* extraAs() const { return std::any_cast<T>(&m_parts.extra); }

    // The key the page is known by (path, full location, or "live:<id>:<call>").
    const QString& pageKey() const { return m_parts.pageKey; }

    // The services; an empty context when the router was given none.
    AppContext& context() const;
    Router* router() const { return m_parts.router; }

private:
    Parts m_parts;
    QList<QPair<QString, QString>> m_query;
};

} // namespace quorvane
