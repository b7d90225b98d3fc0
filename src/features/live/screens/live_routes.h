#pragma once

namespace quorvane {

class Router;
class Timers;

// The live and call page, "/live/:id".
void registerLiveRoutes(Router& router, Timers& timers);

} // namespace quorvane
