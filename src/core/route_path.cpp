#include "route_path.h"

#include <QStringList>
#include <QUrl>

namespace quorvane {

RoutePath::RoutePath(QString fixed) : m_path(std::move(fixed)) {
    while (m_path.endsWith(QLatin1Char('/')))
        m_path.chop(1);
}

RoutePath& RoutePath::id(const QString& text) {
    m_path += QLatin1Char('/') + segment(text);
    return *this;
}

RoutePath& RoutePath::add(const QString& fixed) {
    if (fixed.isEmpty()) return *this;
    if (!fixed.startsWith(QLatin1Char('/'))) m_path += QLatin1Char('/');
    m_path += fixed;
    return *this;
}

RoutePath& RoutePath::query(const QString& key, const QString& value) {
    m_query.append({key, value});
    return *this;
}

QString RoutePath::text() const {
    QString out = m_path.isEmpty() ? QStringLiteral("/") : m_path;
    QStringList parts;
    for (const auto& [key, value] : m_query)
        parts << component(key) + QLatin1Char('=') + component(value);
    if (!parts.isEmpty()) out += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return out;
}

QString RoutePath::segment(const QString& text) {
    // "." and ".." stay literal under percent-encoding; a path normaliser would
    // then step out of the route.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return QString(text).replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString RoutePath::component(const QString& text) {
    // ":" and "@" mean nothing to the query parser and read better left as is.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, ":@"));
}

} // namespace quorvane
