#pragma once

namespace quorvane {

class Router;

// Registers a group's topics ("/groups/:id/topicuri") and events
// ("/groups/:id/evenimente") pages. What the member may do there (propose,
// create an event) follows their role in the group as the groups service
// last read it.
void registerGroupProcessRoutes(Router& router);

} // namespace quorvane
