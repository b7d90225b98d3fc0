#include "dom_records.h"

namespace quorvane {

DomCaen DomCaen::fromJson(const Json& obj) {
    DomCaen c;
    c.cod = read::text(obj, "cod");
    c.parinte = read::textOpt(obj, "parinte");
    c.eticheta = read::text(obj, "eticheta");
    c.nume = read::text(obj, "nume");
    c.frunza = read::boolean(obj, "frunza");
    c.grupuri = read::integer(obj, "grupuri");
    return c;
}

Json DomCaen::toJson() const {
    Json j = Json::object();
    j["cod"] = ss(cod);
    write::opt(j, "parinte", parinte);
    j["eticheta"] = ss(eticheta);
    j["nume"] = ss(nume);
    j["frunza"] = frunza;
    j["grupuri"] = grupuri;
    return j;
}

DomGrup DomGrup::fromJson(const Json& obj) {
    DomGrup g;
    g.id = read::text(obj, "id");
    g.nume = read::text(obj, "nume");
    g.membri = read::integer(obj, "membri");
    g.lider = read::textOpt(obj, "lider");
    g.membru = read::boolean(obj, "membru");
    g.coduri = read::list<DomCod>(obj, "coduri");
    return g;
}

Json DomGrup::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["nume"] = ss(nume);
    j["membri"] = membri;
    write::opt(j, "lider", lider);
    j["membru"] = membru;
    j["coduri"] = write::records(coduri);
    return j;
}

DomNivel DomNivel::fromJson(const Json& obj) {
    return DomNivel{read::list<DomCaen>(obj, "drum"), read::list<DomCaen>(obj, "copii"),
                    read::list<DomGrup>(obj, "grupuri")};
}

Json DomNivel::toJson() const {
    Json j = Json::object();
    j["drum"] = write::records(drum);
    j["copii"] = write::records(copii);
    j["grupuri"] = write::records(grupuri);
    return j;
}

Json DomeniiReq::toJson() const {
    return Json{{"coduri", write::texts(coduri)}};
}

} // namespace quorvane
