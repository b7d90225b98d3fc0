#include "cal_item.h"

namespace quorvane {

CalItem CalItem::fromJson(const Json& obj) {
    CalItem c;
    c.kind = read::enumeration<CalKind>(obj, "kind");
    c.ref = read::text(obj, "ref");
    c.groupId = read::text(obj, "groupId");
    c.grup = read::text(obj, "grup");
    c.titlu = read::text(obj, "titlu");
    c.start = read::text(obj, "start");
    c.end = read::text(obj, "end");
    c.acum = read::boolean(obj, "acum");
    c.status = read::enumerationOpt<DecisionStatus>(obj, "status");
    c.propus = read::booleanOpt(obj, "propus");
    c.liveApp = read::booleanOpt(obj, "liveApp");
    c.mine = read::booleanOpt(obj, "mine");
    c.raspuns = read::enumerationOpt<ProgRaspuns>(obj, "raspuns");
    return c;
}

Json CalItem::toJson() const {
    Json j = Json::object();
    j["kind"] = ss(wireName(kind));
    j["ref"] = ss(ref);
    j["groupId"] = ss(groupId);
    j["grup"] = ss(grup);
    j["titlu"] = ss(titlu);
    j["start"] = ss(start);
    j["end"] = ss(end);
    j["acum"] = acum;
    write::optEnum(j, "status", status);
    write::opt(j, "propus", propus);
    write::opt(j, "liveApp", liveApp);
    write::opt(j, "mine", mine);
    write::optEnum(j, "raspuns", raspuns);
    return j;
}

Calendar Calendar::fromJson(const Json& obj) {
    return Calendar{read::list<CalItem>(obj, "items")};
}

Json Calendar::toJson() const {
    return Json{{"items", write::records(items)}};
}

} // namespace quorvane
