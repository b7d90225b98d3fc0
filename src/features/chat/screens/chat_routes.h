#pragma once

namespace quorvane {

class Router;

// The group chat page, "/groups/:id/chat".
void registerChatRoutes(Router& router);

} // namespace quorvane
