#pragma once

#include <QDateTime>
#include <functional>

namespace quorvane {

class Router;
class Timers;

// Registers a group's votes page ("/groups/:id/votes"). Its redraws run on
// `timers`; its countdowns are measured from `now` (default: the current time).
void registerVotesRoutes(Router& router, Timers& timers, std::function<QDateTime()> now = {});

} // namespace quorvane
