#pragma once

#include "route.h"

#include <vector>

namespace quorvane {

// The application's 84 routes in matching order ("/groups/:id/votes/new" before
// "/groups/:id/votes/:did"), not yet wrapped by homeOnBack().
std::vector<Route> routeTable();

// The paths open to a visitor who is not signed in.
bool isPublicPath(const QString& path);

} // namespace quorvane
