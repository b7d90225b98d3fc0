#pragma once

namespace quorvane {

class Router;

// The help's route: the documentation page "/documentatie".
void registerHelpRoutes(Router& router);

} // namespace quorvane
