#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quorvane {

// A location of the application: a path with an optional query, as routes,
// notices and the "next" parameter carry it.
struct Location {
    QString path;  // raw (still percent-encoded), starting with "/"
    QString query; // raw, without "?"

    // Drops a fragment and a trailing "/", adds a missing leading one.
    static Location parse(const QString& text);
    // path, then "?" and the query when there is one.
    QString text() const;
    // The decoded query items in order; "+" reads as a space.
    QList<QPair<QString, QString>> queryItems() const;

    // Encodes all but A-Z a-z 0-9 - _ . ! ~ * ' ( ), as a URI component.
    static QString encodeComponent(const QString& text);
};

} // namespace quorvane
