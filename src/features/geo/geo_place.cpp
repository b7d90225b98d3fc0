#include "geo_place.h"

namespace quorvane {

GeoPlace GeoPlace::fromJson(const Json& obj) {
    GeoPlace p;
    p.judet = read::text(obj, "judet");
    p.judetNume = read::text(obj, "judetNume");
    p.siruta = read::text(obj, "siruta");
    p.uat = read::text(obj, "uat");
    p.sectie = read::integer(obj, "sectie");
    p.sediu = read::text(obj, "sediu");
    p.adresa = read::text(obj, "adresa");
    return p;
}

Json GeoPlace::toJson() const {
    Json j = Json::object();
    j["judet"] = ss(judet);
    j["judetNume"] = ss(judetNume);
    j["siruta"] = ss(siruta);
    j["uat"] = ss(uat);
    j["sectie"] = sectie;
    j["sediu"] = ss(sediu);
    j["adresa"] = ss(adresa);
    return j;
}

} // namespace quorvane
