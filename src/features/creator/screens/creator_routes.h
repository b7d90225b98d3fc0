#pragma once

namespace quorvane {

class Router;

// Registers the creator centre ("/creator"), the channel's moderators
// ("/channel/moderators") and bans ("/channel/bans"), and the page of what is
// not in this version ("/soon/:title").
void registerCreatorRoutes(Router& router);

} // namespace quorvane
