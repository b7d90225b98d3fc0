/*
 * Answers queries about a matched location from a list of key and value pairs read once at
 * construction. Lookups scan that list from the front, which is why the first of repeated keys
 * counts.
 */
#include "route_match.h"

#include "ui/app_context.h"

namespace quorvane {

// m_parts is declared before m_query and so is filled first; the query has to be read from the
// member, as the parameter has been moved from.
RouteMatch::RouteMatch(Parts parts)
    : m_parts(std::move(parts)), m_query(m_parts.location.queryItems()) {}

std::optional<QString> RouteMatch::query(const QString& name) const {
    for (const auto& [key, value] : m_query)
        if (key == name) return value;
    return std::nullopt;
}

QString RouteMatch::queryOr(const QString& name, const QString& fallback) const {
    return query(name).value_or(fallback);
}

bool RouteMatch::queryIs(const QString& name, const QString& value) const {
    const auto v = query(name);
    return v && *v == value;
}

std::optional<qint64> RouteMatch::queryInt(const QString& name) const {
    const auto v = query(name);
    if (!v) return std::nullopt;
    bool ok = false;
    // Surrounding blanks are accepted, so " 42 " gives 42, while "4.5" or a number beyond 64 bits
    // gives none.
    const qint64 n = v->trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QMap<QString, QString> RouteMatch::queryMap() const {
    QMap<QString, QString> map;
    for (const auto& [key, value] : m_query)
        if (!map.contains(key)) map.insert(key, value);
    return map;
}

AppContext& RouteMatch::context() const {
    static AppContext empty;
    return m_parts.context ? *m_parts.context : empty;
}

} // namespace quorvane
