/*
 * Reads an inbox notice through one field list: a missing id fails the read, and read is set only
 * by exactly true.
 */
#include "notification_item.h"

#include "record_fields.h"

namespace quorvane {

template <> struct Fields<NotificationItem> {
    static void list(auto& r, auto& v) {
        v.required("id", r.id);
        v("type", r.type);
        v("title", r.title);
        v("body", r.body);
        v.flag("read", r.read);
        v("liveId", r.liveId);
    }
};

NotificationItem NotificationItem::fromJson(const Json& obj) {
    return readFields<NotificationItem>(obj);
}

} // namespace quorvane
