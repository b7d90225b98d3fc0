/*
 * Splits location text into a raw path and query, and decodes the query on demand. Keeping both
 * parts encoded lets text() join them again without loss.
 */
#include "location.h"

#include <QUrl>

namespace quorvane {

namespace {
QString decodeQueryPart(QString part) {
    // Must come before percent-decoding, so that "%2B" still yields a real plus.
    part.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(part.toUtf8());
}
} // namespace

Location Location::parse(const QString& text) {
    QString t = text.trimmed();
    // The fragment goes first, so a "?" inside it is not taken for a query: " help/?a=1#x?y" gives
    // "/help" and "a=1".
    const qsizetype hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0) t.truncate(hash);
    Location loc;
    const qsizetype q = t.indexOf(QLatin1Char('?'));
    loc.path = q >= 0 ? t.left(q) : t;
    loc.query = q >= 0 ? t.mid(q + 1) : QString();
    if (!loc.path.startsWith(QLatin1Char('/'))) loc.path.prepend(QLatin1Char('/'));
    while (loc.path.size() > 1 && loc.path.endsWith(QLatin1Char('/')))
        loc.path.chop(1);
    return loc;
}

QString Location::text() const {
    return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

QList<QPair<QString, QString>> Location::queryItems() const {
    QList<QPair<QString, QString>> items;
    if (query.isEmpty()) return items;
    // Splits before decoding, so an encoded "&" stays in its value. Repeated keys are all kept;
    // "a&b=x=y" gives a with an empty value and b with "x=y".
    for (const QString& item : query.split(QLatin1Char('&'))) {
        if (item.isEmpty()) continue;
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = decodeQueryPart(eq >= 0 ? item.left(eq) : item);
        if (key.isEmpty()) continue;
        items.append({key, eq >= 0 ? decodeQueryPart(item.mid(eq + 1)) : QString()});
    }
    return items;
}

QString Location::encodeComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

} // namespace quorvane
