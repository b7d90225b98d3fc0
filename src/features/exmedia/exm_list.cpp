#include "exm_list.h"

namespace quorvane {

ExmList ExmList::fromJson(const Json& obj) {
    ExmList l;
    l.groupId = read::text(obj, "groupId");
    l.groupName = read::text(obj, "groupName");
    l.mode = read::text(obj, "mode");
    l.canEdit = read::boolean(obj, "canEdit");
    if (const Json* v = read::find(obj, "source")) l.source = *v;
    l.sourceVersion = read::text(obj, "sourceVersion");
    if (const Json* v = read::find(obj, "extra")) l.extra = *v;
    return l;
}

Json ExmList::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["groupName"] = ss(groupName);
    j["mode"] = ss(mode);
    j["canEdit"] = canEdit;
    if (source) j["source"] = *source;
    j["sourceVersion"] = ss(sourceVersion);
    if (extra) j["extra"] = *extra;
    return j;
}

} // namespace quorvane
