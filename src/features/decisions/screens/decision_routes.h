#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the decision screen ("/groups/:id/votes/:did"); its clock runs on
// `timers`.
void registerDecisionRoutes(Router& router, Timers& timers);

} // namespace quorvane
