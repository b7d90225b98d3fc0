#pragma once

#include "route.h"

#include <vector>

namespace quorvane {

// The router's own page-history row and the rows whose screens are not built
// yet, not wrapped by homeOnBack(). Each feature adds the rows of its screens
// (Router::addRoute); their order does not matter: matching takes the most
// specific pattern.
std::vector<Route> routeTable();

// The paths open to a visitor who is not signed in.
bool isPublicPath(const QString& path);

} // namespace quorvane
