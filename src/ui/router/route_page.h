#pragma once

#include "route_match.h"

#include <QWidget>

namespace quorvane {

class HomeOnBack;

// One page of the router's stack: the screen built for a location, inside a
// HomeOnBack when its route is wrapped.
class RoutePage final : public QWidget {
    Q_OBJECT
public:
    RoutePage(RouteMatch match, QWidget* content, QWidget* parent = nullptr);

    // The page that holds `widget`, or null.
    static RoutePage* of(const QWidget* widget);

    const RouteMatch& match() const { return m_match; }
    QWidget* content() const { return m_content; }
    // The route's screen (the HomeOnBack's child when wrapped).
    QWidget* screen() const;
    HomeOnBack* homeOnBack() const;

private:
    RouteMatch m_match;
    QWidget* m_content;
};

} // namespace quorvane
