#pragma once

namespace quorvane {

class Router;

// Registers the shell's screens with the router: the home hub "/home".
void registerShellScreens(Router& router);

} // namespace quorvane
