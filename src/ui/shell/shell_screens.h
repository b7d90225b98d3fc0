#pragma once

namespace quorvane {

class Router;

// The shell's routes: the home hub "/home".
void registerShellRoutes(Router& router);

} // namespace quorvane
