/*
 * Wraps a screen so that a back request is offered to the router's hook and screen turn before it
 * changes the history, and picks the routes that get this treatment.
 */
#include "home_on_back.h"

#include "back_hook.h"
#include "route_page.h"
#include "router.h"
#include "screen_turn.h"

#include <QVBoxLayout>

namespace quorvane {

HomeOnBack::HomeOnBack(QWidget* child, QString target, QWidget* parent)
    : QWidget(parent), m_child(child), m_target(std::move(target)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

void HomeOnBack::handleBack() {
    Router* router = Router::of(this);
    // Already popped: the request came too late to mean anything.
    if (!router || !router->inHistory(RoutePage::of(this))) return;
    // Order matters: each consumer that answers true ends the request, so a screen can hold back
    // both the turn and the pop.
    if (router->backHook().consume()) return;
    if (router->screenTurn().back()) return;
    if (router->canPop())
        router->pop();
    else
        router->go(m_target);
}

std::vector<Route> homeOnBack(std::vector<Route> routes) {
    static const QStringList unwrapped = {"/",      "/login", "/signup",          "/forgot",
                                          "/reset", "/home",  "/change-password", "/confirm-email"};
    // Compares whole patterns, so a longer one that merely starts with "/home" is still marked.
    for (Route& r : routes)
        r.homeOnBack = !unwrapped.contains(r.pattern);
    return routes;
}

} // namespace quorvane
