#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the documents tree ("/groups/:id/docs"), one page per level, the
// topic screen ("/docs/topics/:id"), the file screen ("/docs/files/:id") and
// the final documents by activity code ("/domenii/documente").
void registerDocsRoutes(Router& router, Timers& timers);

} // namespace quorvane
