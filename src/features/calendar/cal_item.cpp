/*
 * Turns calendar items and the calendar around them into JSON and back. Each record has one field
 * list that names its keys, used for both directions, so a key changed there changes reading and
 * writing together.
 */
#include "cal_item.h"

#include "core/record_fields.h"

namespace quorvane {

// Stands before fromJson and toJson because a specialisation must be declared ahead of the first
// use that would instantiate it.
template <> struct Fields<CalItem> {
    static void list(auto& r, auto& v) {
        v("kind", r.kind);
        v("ref", r.ref);
        v("groupId", r.groupId);
        v("grup", r.grup);
        v("titlu", r.titlu);
        v("start", r.start);
        v("end", r.end);
        v("acum", r.acum);
        v("status", r.status);
        v("propus", r.propus);
        v("liveApp", r.liveApp);
        v("mine", r.mine);
        v("raspuns", r.raspuns);
    }
};

CalItem CalItem::fromJson(const Json& obj) {
    return readFields<CalItem>(obj);
}

Json CalItem::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Calendar> {
    static void list(auto& r, auto& v) { v("items", r.items); }
};

Calendar Calendar::fromJson(const Json& obj) {
    return readFields<Calendar>(obj);
}

Json Calendar::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
