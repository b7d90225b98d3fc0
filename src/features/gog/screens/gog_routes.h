#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the supergroup screens: the user's supergroups ("/gog"), one
// supergroup ("/gog/:id") and its composition ("/gog/:id/grupuri").
void registerGogRoutes(Router& router, Timers& timers);

} // namespace quorvane
