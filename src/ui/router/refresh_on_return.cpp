#include "refresh_on_return.h"

#include "route_page.h"
#include "router.h"

#include <QEvent>
#include <QMetaObject>

namespace quorvane {

// Hears the screen being shown or moved, the moments it may have reached a router.
class RefreshOnReturn::Placement final : public QObject {
public:
    Placement(QWidget* screen, RefreshOnReturn* owner) : QObject(screen), m_owner(owner) {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) m_owner->bind();
        return false;
    }

private:
    RefreshOnReturn* m_owner;
};

RefreshOnReturn::RefreshOnReturn(QWidget* screen)
    : m_screen(screen), m_context(new Placement(screen, this)) {}

RefreshOnReturn::~RefreshOnReturn() {
    if (m_observer) m_observer->unsubscribe(this);
    // Drops a reload still queued for a screen that is going away.
    delete m_context;
}

void RefreshOnReturn::bind() {
    ReturnObserver* observer = ReturnObserver::of(m_screen);
    if (observer == m_observer) return;
    if (m_observer) m_observer->unsubscribe(this);
    m_observer = observer;
    if (observer) observer->subscribe(this);
}

void RefreshOnReturn::didPopNext() {
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // Its page may have left the history since the return was heard.
            RoutePage* page = RoutePage::of(m_screen);
            Router* router = page ? Router::of(page) : nullptr;
            if (router && router->inHistory(page)) refreshOnReturn();
        },
        Qt::QueuedConnection);
}

} // namespace quorvane
