#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the documents tree ("/groups/:id/docs"), one page per level, and
// the topic screen ("/docs/topics/:id").
void registerDocsRoutes(Router& router, Timers& timers);

} // namespace quorvane
