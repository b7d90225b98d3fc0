#include "refresh_on_return.h"

#include "route_page.h"
#include "router.h"

#include <QMetaObject>

namespace quorvane {

RefreshOnReturn::RefreshOnReturn(QWidget* screen)
    : m_screen(screen), m_context(new QObject(screen)) {
    returnObserver().subscribe(this);
}

RefreshOnReturn::~RefreshOnReturn() {
    returnObserver().unsubscribe(this);
    // Drops a reload still queued for a screen that is going away.
    delete m_context;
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
