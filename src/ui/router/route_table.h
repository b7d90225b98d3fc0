#pragma once

#include "route.h"

#include <vector>

namespace quorvane {

// The application's 84 routes, not yet wrapped by homeOnBack(). Their order
// does not matter: matching takes the most specific pattern.
std::vector<Route> routeTable();

// The paths open to a visitor who is not signed in.
bool isPublicPath(const QString& path);

} // namespace quorvane
