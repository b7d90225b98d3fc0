/*
 * Holds one screen in a layout without margins and finds the page around a widget by walking up
 * its parents.
 */
#include "route_page.h"

#include "home_on_back.h"

#include <QVBoxLayout>

namespace quorvane {

RoutePage::RoutePage(RouteMatch match, QWidget* content, QWidget* parent)
    : QWidget(parent), m_match(std::move(match)), m_content(content) {
    setObjectName(QStringLiteral("page:") + m_match.location());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the page the parent of the content, so the content is deleted with it.
    layout->addWidget(content);
}

RoutePage* RoutePage::of(const QWidget* widget) {
    // The walk starts at the widget itself, so a page is its own answer.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* page = qobject_cast<const RoutePage*>(w)) return const_cast<RoutePage*>(page);
    return nullptr;
}

HomeOnBack* RoutePage::homeOnBack() const {
    return qobject_cast<HomeOnBack*>(m_content);
}

QWidget* RoutePage::screen() const {
    if (HomeOnBack* wrapper = homeOnBack()) return wrapper->child();
    return m_content;
}

} // namespace quorvane
