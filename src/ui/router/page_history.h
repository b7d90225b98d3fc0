#pragma once

#include "push_result.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

namespace quorvane {

// Views without a location of their own, pushed at "/p/<key>". A page is kept
// while its location is in the history and released once it leaves it. Each
// router keeps its own (Router::pages()).
class PageHistory final {
public:
    PageHistory() = default;
    ~PageHistory();
    PageHistory(const PageHistory&) = delete;
    PageHistory& operator=(const PageHistory&) = delete;

    // Takes `page` over and gives it a fresh key.
    QString add(QWidget* page);
    QWidget* at(const QString& key) const;
    bool contains(const QString& key) const { return at(key) != nullptr; }
    // Releases every page whose key is not in `keys`.
    void retain(const QSet<QString>& keys);
    int size() const { return int(m_pages.size()); }

    // The current milliseconds since the epoch in base 36, then the counter in
    // base 36 (no separator).
    static QString keyFor(qint64 epochMs, quint64 counter);

private:
    QHash<QString, QPointer<QWidget>> m_pages;
    quint64 m_counter = 0;
};

// Registers `page` and pushes "/p/<key>" on the router of `from`; completes with
// the value the page is popped with. With no router to push on, the page is
// dropped and the fault logged.
PushResult pushPage(QWidget* from, QWidget* page);

} // namespace quorvane
