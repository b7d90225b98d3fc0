/*
 * Converts a group's stream list to and from JSON through one table of keys and members, which
 * reading and writing share, so a key renamed here changes in both directions.
 */
#include "exm_list.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<ExmList> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("mode", r.mode);
        v("canEdit", r.canEdit);
        v("source", r.source);
        v("sourceVersion", r.sourceVersion);
        v("extra", r.extra);
    }
};

ExmList ExmList::fromJson(const Json& obj) {
    return readFields<ExmList>(obj);
}
Json ExmList::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
