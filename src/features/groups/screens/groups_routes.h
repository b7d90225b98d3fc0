#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the groups area's screens: the groups list ("/groups"), a group's
// page ("/groups/:id") and the activity domains browser ("/domenii"). Their
// polling and debounce run on `timers`.
void registerGroupsRoutes(Router& router, Timers& timers);

} // namespace quorvane
