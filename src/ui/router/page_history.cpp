/*
 * Holds pages under generated keys so that a history of plain locations can refer to live widgets.
 * The pointers are guarded: a page destroyed elsewhere reads as null, though its entry stays until
 * retain() drops it.
 */
#include "page_history.h"

#include "router.h"

#include <QDateTime>

namespace quorvane {

PageHistory::~PageHistory() {
    retain({});
}

QString PageHistory::keyFor(qint64 epochMs, quint64 counter) {
    // For example, 36 and 1 give "10" and "1", so "101".
    return QString::number(epochMs, 36) + QString::number(counter, 36);
}

QString PageHistory::add(QWidget* page) {
    // The counter tells apart pages added within the same millisecond.
    const QString key = keyFor(QDateTime::currentMSecsSinceEpoch(), m_counter++);
    m_pages.insert(key, page);
    return key;
}

QWidget* PageHistory::at(const QString& key) const {
    return m_pages.value(key).data();
}

void PageHistory::retain(const QSet<QString>& keys) {
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // A page still hosted goes with its host; one never shown is ours to free.
        if (QWidget* page = it.value().data(); page && !page->parentWidget()) page->deleteLater();
        it = m_pages.erase(it);
    }
}

PushResult pushPage(QWidget* from, QWidget* page) {
    Router* router = Router::forNavigation(from);
    if (!router || !page) {
        delete page;
        return PushResult::finished();
    }
    // Registered before the push, so the key already resolves when the router handles the
    // location.
    return router->push(QStringLiteral("/p/") + router->pages().add(page));
}

} // namespace quorvane
