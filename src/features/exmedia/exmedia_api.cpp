/*
 * Fetches the group stream lists and spares the server from resending a tree the client already
 * holds. A single process-wide cache keeps one tree with its version and owner; mine() announces
 * that version, stores a tree that comes with the reply and then fills the lists that came without
 * one.
 */
#include "exmedia_api.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/route_path.h"

#include <QCryptographicHash>

namespace quorvane {

namespace {

struct TreeCache {
    QByteArray owner; // digest of server and token: another sign-in never sees it
    QString version;
    Json tree;
};

TreeCache& cache() {
    static TreeCache c;
    return c;
}

// Without a token the result stays empty, which mine() takes as signed out: nothing is announced
// or stored.
QByteArray ownerOf(const Api& api) {
    if (!api.token()) return {};
    const QString key = api.config().serverUrl() + '\n' + *api.token();
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

void ExmediaApi::clearCache() {
    cache() = TreeCache{};
}

QCoro::Task<std::vector<ExmList>> ExmediaApi::mine() {
    const QByteArray owner = ownerOf(m_api);
    QString path = QStringLiteral("/exmedia/mine");
    const TreeCache& held = cache();
    if (!owner.isEmpty() && held.owner == owner && !held.version.isEmpty())
        path = RoutePath(path).query("have", held.version);

    const Json reply = co_await m_api.get(path);
    read::requireObject(reply);
    std::vector<ExmList> lists = read::list<ExmList>(reply, "lists");

    TreeCache& c = cache();
    // A change of sign-in drops the old tree before the reply is used, so the filling loop below
    // cannot hand one user's tree to another.
    if (c.owner != owner) c = TreeCache{owner, {}, {}};
    for (const ExmList& l : lists)
        if (l.source && !l.sourceVersion.isEmpty() && !owner.isEmpty()) {
            // With several versioned trees in one reply, the last one wins.
            c.version = l.sourceVersion;
            c.tree = *l.source;
        }
    // A list sent without its tree gets the kept one, but only the version it names.
    for (ExmList& l : lists)
        if (!l.source && !c.version.isEmpty() &&
            (l.sourceVersion.isEmpty() || l.sourceVersion == c.version))
            l.source = c.tree;
    co_return lists;
}

} // namespace quorvane
