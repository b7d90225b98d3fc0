#include "dom_cod.h"

namespace quorvane {

DomCod DomCod::fromJson(const Json& obj) {
    DomCod c;
    c.cod = read::text(obj, "cod");
    c.eticheta = read::text(obj, "eticheta");
    c.nume = read::text(obj, "nume");
    return c;
}

Json DomCod::toJson() const {
    Json j = Json::object();
    j["cod"] = ss(cod);
    j["eticheta"] = ss(eticheta);
    j["nume"] = ss(nume);
    return j;
}

} // namespace quorvane
