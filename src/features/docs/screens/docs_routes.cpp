/*
 * Connects the documents addresses to the screens that show them. Each builder runs when its route
 * is matched, takes the services it needs from the match's AppContext and the arguments from the
 * path and query, and returns a new screen. A null service yields nullptr instead of a screen. The
 * vote and file routes are registered by their own functions, and the timers are captured by
 * reference, so they must outlive the router's use of these builders.
 */
#include "docs_routes.h"

#include "docs_archive_screen.h"
#include "docs_file_screen.h"
#include "docs_roles_sheet.h"
#include "docs_screen.h"
#include "docs_topic_screen.h"
#include "docs_vote_screen.h"
#include "domenii_docs_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerDocsRoutes(Router& router, Timers& timers) {
    registerDocsVoteRoute(router);
    registerDocsFileRoute(router, timers);
    // Without the services the route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/docs", "Documente", Route::Key::Location),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.docs || !c.config) return nullptr;
                        auto* screen =
                            new DocsScreen(*c.docs, *c.config, timers, m.param("id"),
                                           m.queryOr("caen", QString()), m.query("project"));
                        // Only with a groups service does the screen get its roles opener. The
                        // lambda copies the two service pointers, because it runs later, when the
                        // menu entry is chosen, and must not refer to this builder's locals.
                        if (GroupsService* groups = c.groups) {
                            DocsService* docs = c.docs;
                            screen->openRoles = [docs, groups](QWidget* context, QString gid) {
                                return showDocsRoles(context, *docs, *groups, std::move(gid));
                            };
                        }
                        screen->treeInfo = &docsTreeInfo;
                        return screen;
                    });
    router.addRoute(routeRow("/docs/topics/:id", "Topic", Route::Key::Location),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.docs) return nullptr;
                        return new DocsTopicScreen(*c.docs, timers, m.param("id"));
                    });
    // The final documents by activity code: "cod" (the root when absent),
    // "grupuri" (ids joined by ","; empty is no group, absent every group),
    // "titlu".
    router.setScreen(
        QStringLiteral("/domenii/documente"), [&timers](const RouteMatch& m) -> QWidget* {
            AppContext& c = m.context();
            if (!c.docs) return nullptr;
            DomeniiDocsArgs args{.code = m.queryOr("cod", QString()), .title = m.query("titlu")};
            // For example, "a,,b" gives the two ids a and b, since empty parts are skipped.
            if (const auto ids = m.query("grupuri"))
                args.groups = ids->split(QLatin1Char(','), Qt::SkipEmptyParts);
            OfficeFrameMaker frames = c.officeFrames;
            if (!frames) frames = webOfficeFrames();
            return new DomeniiDocsScreen(*c.docs, timers, std::move(args), std::move(frames));
        });
}

} // namespace quorvane
