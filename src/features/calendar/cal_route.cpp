#include "cal_route.h"

#include "core/api.h"

namespace quorvane {

QString calRoute(const CalItem& item) {
    const QString ref = Api::seg(item.ref);
    switch (item.kind) {
    case CalKind::event:
        return "/evenimente/" + ref;
    case CalKind::live:
        return "/live/" + ref;
    case CalKind::prog:
        return "/calendar/programari/" + ref;
    default:
        return "/groups/" + Api::seg(item.groupId) + "/votes/" + ref;
    }
}

} // namespace quorvane
