#include "ev_loc.h"

namespace quorvane {

EvLoc EvLoc::fromJson(const Json& obj) {
    return EvLoc{read::text(obj, "descriere"), read::real(obj, "lat"), read::real(obj, "lon")};
}

Json EvLoc::toJson() const {
    Json j = Json::object();
    j["descriere"] = ss(descriere);
    j["lat"] = lat;
    j["lon"] = lon;
    return j;
}

} // namespace quorvane
