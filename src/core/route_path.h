#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quorvane {

// Builds an application route from data. Fixed parts are written as given;
// every id is one encoded path segment and every query value one encoded
// component, so an id like "x?audio=1" or "a/b" can neither add a parameter
// nor reach another screen. Parsing (Location, Route::match) decodes them back.
//
//   RoutePath("/groups").id(groupId).add("chat")
//   RoutePath("/live").id(liveId).query("call", callId)
class RoutePath final {
public:
    // A fixed path of the application ("/groups", "/calendar/programari").
    explicit RoutePath(QString fixed);

    // One path segment from data ("a/b" → "a%2Fb", ".." → "%2E%2E").
    RoutePath& id(const QString& segment);
    // Fixed segments of the application ("chat", "votes/new"); none when empty.
    RoutePath& add(const QString& fixed);
    // One query parameter; the key is the application's, the value data.
    RoutePath& query(const QString& key, const QString& value);

    QString text() const;
    operator QString() const { return text(); }

    // A text as one path segment.
    static QString segment(const QString& text);
    // A text as one query component ("+" and "&" encoded, so a parser that reads
    // "+" as a space still gives it back).
    static QString component(const QString& text);

private:
    QString m_path;
    QList<QPair<QString, QString>> m_query;
};

} // namespace quorvane
