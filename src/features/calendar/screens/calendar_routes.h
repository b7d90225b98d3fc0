#pragma once

namespace quorvane {

class GroupsService;
class Router;
class Session;

// Registers the calendar's screens with the router.
void registerCalendarRoutes(Router& router, Session& session, GroupsService* groups);

} // namespace quorvane
