/*
 * Compares paths with route patterns segment by segment and picks the best row of a table.
 * Patterns and paths are cut by the same helper, so differing segment counts rule a row out at
 * once, and among the rows that match, literal segments win over parameters.
 */
#include "route.h"

#include <QUrl>

namespace quorvane {

namespace {
QStringList segmentsOf(const QString& path) {
    // The root has no segments at all. Empty parts are kept elsewhere: "/a/" gives "a" and "", so
    // it does not match the pattern "/a".
    if (path == QLatin1String("/")) return {};
    QString p = path;
    if (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
    return p.split(QLatin1Char('/'));
}
} // namespace

std::optional<QHash<QString, QString>> Route::match(const QString& path) const {
    const QStringList want = segmentsOf(pattern);
    const QStringList have = segmentsOf(path);
    if (want.size() != have.size()) return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        const QString& h = have[i];
        if (w.startsWith(QLatin1Char(':'))) {
            // Matched on the raw segment so an encoded "/" stays inside one parameter.
            if (h.isEmpty()) return std::nullopt;
            // For the pattern "/soon/:title" the path "/soon/a%2Fb" stores "a/b" under "title".
            params.insert(w.mid(1), QUrl::fromPercentEncoding(h.toUtf8()));
        } else if (w != h) {
            return std::nullopt;
        }
    }
    return params;
}

QStringList Route::parameterNames() const {
    QStringList names;
    for (const QString& s : segmentsOf(pattern))
        if (s.startsWith(QLatin1Char(':'))) names << s.mid(1);
    return names;
}

bool Route::moreSpecificThan(const Route& other) const {
    const QStringList mine = segmentsOf(pattern);
    const QStringList theirs = segmentsOf(other.pattern);
    for (qsizetype i = 0; i < qMin(mine.size(), theirs.size()); ++i) {
        const bool literal = !mine[i].startsWith(QLatin1Char(':'));
        const bool otherLiteral = !theirs[i].startsWith(QLatin1Char(':'));
        if (literal != otherLiteral) return literal;
    }
    // Patterns of the same shape rank equal, so neither is more specific than the other.
    return false;
}

Route routeRow(QString pattern, QString title, Route::Key key, Route::Extra extra,
               QString otherScreen) {
    Route r;
    r.pattern = std::move(pattern);
    r.title = std::move(title);
    r.key = key;
    r.extra = extra;
    r.otherScreen = std::move(otherScreen);
    return r;
}

const Route* findRoute(const std::vector<Route>& routes, const QString& path) {
    const Route* best = nullptr;
    // A later row has to be strictly more specific to take over, so of equal rows the first stays.
    for (const Route& r : routes)
        if (r.match(path) && (!best || r.moreSpecificThan(*best))) best = &r;
    return best;
}

} // namespace quorvane
