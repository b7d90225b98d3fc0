/*
 * Follows the Show and Hide events of the whole application through one event filter, keeps the
 * overlays lying over the host in m_overlays, and tells the subscribers on the top page when the
 * last of them closes. Router::pop reaches the same subscribers directly through didPopNext. An
 * overlay leaves the list when it is hidden or destroyed, both by way of overlayClosed. stop()
 * ends the watch and has to run before the host's pages are torn down.
 */
#include "return_observer.h"

#include "route_page.h"
#include "router.h"
#include "ui/kit/sheet.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace quorvane {

ReturnObserver::ReturnObserver(QWidget* host, std::function<QWidget*()> topPage)
    : QObject(host), m_host(host), m_topPage(std::move(topPage)) {
    if (qApp) qApp->installEventFilter(this);
}

ReturnObserver* ReturnObserver::of(const QWidget* widget) {
    Router* router = Router::of(widget);
    return router ? &router->returns() : nullptr;
}

void ReturnObserver::subscribe(Subscriber* subscriber) {
    if (!m_subscribers.contains(subscriber)) m_subscribers.append(subscriber);
}

void ReturnObserver::unsubscribe(Subscriber* subscriber) {
    m_subscribers.removeAll(subscriber);
}

void ReturnObserver::didPopNext(QWidget* page) {
    if (!page) return;
    // Copy: a subscriber may subscribe or leave while it hears the news.
    const QList<Subscriber*> all = m_subscribers;
    for (Subscriber* s : all) {
        // An earlier call in this loop may have unsubscribed this pointer, perhaps because its
        // object is gone, so it is looked up again before it is used.
        if (!m_subscribers.contains(s)) continue;
        QWidget* screen = s->subscribedScreen();
        if (screen && RoutePage::of(screen) == page) s->didPopNext();
    }
}

void ReturnObserver::stop() {
    if (qApp) qApp->removeEventFilter(this);
    for (const auto& w : m_overlays)
        if (w) disconnect(w, &QObject::destroyed, this, &ReturnObserver::overlayClosed);
    m_overlays.clear();
    m_subscribers.clear();
    m_topPage = nullptr;
}

bool ReturnObserver::isOverlay(QWidget* w) {
    if (qobject_cast<Sheet*>(w) || qobject_cast<QDialog*>(w)) return true;
    return w->isWindow() && (w->windowType() == Qt::Popup || w->isModal());
}

bool ReturnObserver::isOver(const QWidget* overlay) const {
    // Opened from inside the host (dialogs, menus) or from one of its own
    // overlays, or laid over the host's window from outside every router (sheets).
    for (QWidget* w = overlay->parentWidget(); w; w = w->parentWidget()) {
        if (w == m_host) return true;
        if (qobject_cast<const Router*>(w)) return false;
        // The first window reached settles the matter. For a dialog opened from a tracked dialog,
        // the walk ends at the first dialog, which is in m_overlays, so the second one counts too.
        if (w->isWindow()) return w == m_host->window() || m_overlays.contains(w);
    }
    return false;
}

bool ReturnObserver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::Show) {
        if (!isOverlay(w) || m_overlays.contains(w) || !isOver(w)) return false;
        m_overlays.append(w);
        connect(w, &QObject::destroyed, this, &ReturnObserver::overlayClosed);
    } else if (!event->spontaneous() && m_overlays.contains(w)) {
        // Spontaneous hides, such as minimising the window, come from the window system and do not
        // close the overlay.
        overlayClosed(w);
    }
    return false;
}

void ReturnObserver::overlayClosed(QObject* overlay) {
    // A destroyed overlay reads as null here.
    const qsizetype removed = m_overlays.removeIf(
        [overlay](const QPointer<QWidget>& w) { return !w || w.data() == overlay; });
    if (removed == 0) return;
    // The same widget may be shown again, and a connection left here would then be doubled.
    disconnect(overlay, &QObject::destroyed, this, &ReturnObserver::overlayClosed);
    // Only the last overlay to close uncovers the page.
    for (const auto& w : m_overlays)
        if (w && w->isVisible()) return;
    if (m_topPage) didPopNext(m_topPage());
}

} // namespace quorvane
