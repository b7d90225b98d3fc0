#include "docs_pick.h"

#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QPointer>
#include <memory>

namespace quorvane {

namespace {

struct Pick {
    bool done = false;
    std::optional<DocFile> file;
};

// The open pick and the page that started it; process-wide, UI thread only.
std::shared_ptr<Pick>& pending() {
    static std::shared_ptr<Pick> pick;
    return pick;
}
QPointer<RoutePage>& origin() {
    static QPointer<RoutePage> page;
    return page;
}

} // namespace

bool DocsPick::active() {
    return pending() && !pending()->done;
}

QCoro::Task<std::optional<DocFile>> DocsPick::start(QWidget* context, QString route) {
    auto pick = std::make_shared<Pick>();
    pending() = pick;
    origin() = RoutePage::of(context);

    Router* router = Router::forNavigation(context);
    if (router) {
        PushResult closed = router->push(route);
        co_await closed;
    }
    if (!pick->done) pick->done = true; // left without choosing: none
    if (pending() == pick) {
        pending().reset();
        origin().clear();
    }
    co_return pick->file;
}

void DocsPick::choose(QWidget* context, const DocFile& file) {
    const std::shared_ptr<Pick> pick = pending();
    if (!pick || pick->done) return;
    // The pick holds the file before the screens close, so their closing
    // cannot turn it into none.
    pick->done = true;
    pick->file = file;
    Router* router = Router::forNavigation(context);
    if (!router) return;
    const QPointer<RoutePage> from = origin();
    while (router->canPop() && router->topPage() != from.data())
        if (!router->pop()) break;
}

void DocsPick::cancel() {
    if (const std::shared_ptr<Pick> pick = pending()) pick->done = true;
    pending().reset();
    origin().clear();
}

} // namespace quorvane
