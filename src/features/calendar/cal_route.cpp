/*
 * Builds the screen path from an item's kind and ids. Votes take the default branch along with
 * unknown kinds, and it alone needs groupId besides ref.
 */
#include "cal_route.h"

#include "core/route_path.h"

namespace quorvane {

QString calRoute(const CalItem& item) {
    switch (item.kind) {
    case CalKind::event:
        return RoutePath("/evenimente").id(item.ref);
    case CalKind::live:
        return RoutePath("/live").id(item.ref);
    case CalKind::prog:
        return RoutePath("/calendar/programari").id(item.ref);
    default:
        return RoutePath("/groups").id(item.groupId).add("votes").id(item.ref);
    }
}

} // namespace quorvane
