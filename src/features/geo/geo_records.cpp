#include "geo_records.h"

namespace quorvane {

namespace {

// An object of texts; a null value reads as "", anything but an object as none.
GeoTextMap textMap(const Json& obj, const char* key) {
    GeoTextMap out;
    const Json* v = read::find(obj, key);
    if (!v || !v->is_object()) return out;
    for (auto it = v->begin(); it != v->end(); ++it) {
        Json one = Json::object();
        one[it.key()] = it.value();
        out.emplace_back(qs(it.key()), read::text(one, it.key().c_str()));
    }
    return out;
}

Json writeTextMap(const GeoTextMap& map) {
    Json out = Json::object();
    for (const auto& [k, v] : map)
        out[ss(k)] = ss(v);
    return out;
}

} // namespace

GeoMine GeoMine::fromJson(const Json& obj) {
    return GeoMine{read::recordOpt<GeoPlace>(obj, "place")};
}

Json GeoMine::toJson() const {
    Json j = Json::object();
    write::optRecord(j, "place", place);
    return j;
}

GeoLocFound GeoLocFound::fromJson(const Json& obj) {
    GeoLocFound f;
    f.lat = read::real(obj, "lat");
    f.lon = read::real(obj, "lon");
    f.text = read::textOpt(obj, "text");
    f.judet = read::text(obj, "judet");
    f.judetNume = read::text(obj, "judetNume");
    f.siruta = read::textOpt(obj, "siruta");
    f.uat = read::textOpt(obj, "uat");
    f.localitate = read::textOpt(obj, "localitate");
    f.zona = read::textOpt(obj, "zona");
    f.subzona = read::textOpt(obj, "subzona");
    f.sectie = read::integerOpt(obj, "sectie");
    f.sediu = read::textOpt(obj, "sediu");
    f.strada = read::textOpt(obj, "strada");
    f.numere = read::textOpt(obj, "numere");
    f.numar = read::textOpt(obj, "numar");
    f.codPostal = read::textOpt(obj, "codPostal");
    f.distantaM = read::realOpt(obj, "distantaM");
    return f;
}

Json GeoLocFound::toJson() const {
    Json j = Json::object();
    j["lat"] = lat;
    j["lon"] = lon;
    write::opt(j, "text", text);
    j["judet"] = ss(judet);
    j["judetNume"] = ss(judetNume);
    write::opt(j, "siruta", siruta);
    write::opt(j, "uat", uat);
    write::opt(j, "localitate", localitate);
    write::opt(j, "zona", zona);
    write::opt(j, "subzona", subzona);
    write::opt(j, "sectie", sectie);
    write::opt(j, "sediu", sediu);
    write::opt(j, "strada", strada);
    write::opt(j, "numere", numere);
    write::opt(j, "numar", numar);
    write::opt(j, "codPostal", codPostal);
    write::opt(j, "distantaM", distantaM);
    return j;
}

GeoLocMine GeoLocMine::fromJson(const Json& obj) {
    GeoLocMine m;
    m.loc = read::recordOpt<GeoLocFound>(obj, "loc");
    m.metoda = read::enumerationOpt<GeoLocMetoda>(obj, "metoda");
    m.validataLa = read::textOpt(obj, "validataLa");
    m.acordVersiune = read::textOpt(obj, "acordVersiune");
    m.acordLa = read::textOpt(obj, "acordLa");
    return m;
}

Json GeoLocMine::toJson() const {
    Json j = Json::object();
    write::optRecord(j, "loc", loc);
    write::optEnum(j, "metoda", metoda);
    write::opt(j, "validataLa", validataLa);
    write::opt(j, "acordVersiune", acordVersiune);
    write::opt(j, "acordLa", acordLa);
    return j;
}

Json GeoLocReq::toJson() const {
    Json j = Json::object();
    j["lat"] = lat;
    j["lon"] = lon;
    j["metoda"] = ss(wireName(metoda));
    write::opt(j, "cod", cod);
    write::opt(j, "strada", strada);
    write::opt(j, "numar", numar);
    write::opt(j, "siruta", siruta);
    j["acord"] = ss(acord);
    j["acordText"] = ss(acordText);
    return j;
}

GeoLocCauta GeoLocCauta::fromJson(const Json& obj) {
    GeoLocCauta c;
    c.loc = read::recordOpt<GeoLocFound>(obj, "loc");
    c.lipsa = read::textOpt(obj, "lipsa");
    c.strazi = read::textsOpt(obj, "strazi");
    c.nevalid = read::textOpt(obj, "nevalid");
    return c;
}

Json GeoLocCauta::toJson() const {
    Json j = Json::object();
    write::optRecord(j, "loc", loc);
    write::opt(j, "lipsa", lipsa);
    write::opt(j, "strazi", strazi);
    write::opt(j, "nevalid", nevalid);
    return j;
}

GeoJudet GeoJudet::fromJson(const Json& obj) {
    return GeoJudet{read::text(obj, "cod"), read::text(obj, "nume"), read::integer(obj, "uat"),
                    read::integer(obj, "sectii")};
}

Json GeoJudet::toJson() const {
    Json j = Json::object();
    j["cod"] = ss(cod);
    j["nume"] = ss(nume);
    j["uat"] = uat;
    j["sectii"] = sectii;
    return j;
}

GeoJudete GeoJudete::fromJson(const Json& obj) {
    return GeoJudete{read::text(obj, "registru"), read::text(obj, "link"),
                     read::list<GeoJudet>(obj, "judete")};
}

Json GeoJudete::toJson() const {
    Json j = Json::object();
    j["registru"] = ss(registru);
    j["link"] = ss(link);
    j["judete"] = write::records(judete);
    return j;
}

GeoUat GeoUat::fromJson(const Json& obj) {
    return GeoUat{read::text(obj, "siruta"), read::text(obj, "nume"), read::text(obj, "judet"),
                  read::integer(obj, "sectii")};
}

Json GeoUat::toJson() const {
    Json j = Json::object();
    j["siruta"] = ss(siruta);
    j["nume"] = ss(nume);
    j["judet"] = ss(judet);
    j["sectii"] = sectii;
    return j;
}

GeoSectie GeoSectie::fromJson(const Json& obj) {
    GeoSectie s;
    s.judet = read::text(obj, "judet");
    s.siruta = read::text(obj, "siruta");
    s.uat = read::text(obj, "uat");
    s.nr = read::integer(obj, "nr");
    s.birou = read::textOpt(obj, "birou");
    s.sediu = read::text(obj, "sediu");
    s.adresa = read::text(obj, "adresa");
    s.descriere = read::textOpt(obj, "descriere");
    s.segmente = read::integer(obj, "segmente");
    s.harta = read::textOpt(obj, "harta");
    return s;
}

Json GeoSectie::toJson() const {
    Json j = Json::object();
    j["judet"] = ss(judet);
    j["siruta"] = ss(siruta);
    j["uat"] = ss(uat);
    j["nr"] = nr;
    write::opt(j, "birou", birou);
    j["sediu"] = ss(sediu);
    j["adresa"] = ss(adresa);
    write::opt(j, "descriere", descriere);
    j["segmente"] = segmente;
    write::opt(j, "harta", harta);
    return j;
}

GeoSegment GeoSegment::fromJson(const Json& obj) {
    GeoSegment s;
    s.localitate = read::textOpt(obj, "localitate");
    s.codArtera = read::textOpt(obj, "codArtera");
    s.artera = read::textOpt(obj, "artera");
    s.numere = read::texts(obj, "numere");
    s.observatii = read::textOpt(obj, "observatii");
    return s;
}

Json GeoSegment::toJson() const {
    Json j = Json::object();
    write::opt(j, "localitate", localitate);
    write::opt(j, "codArtera", codArtera);
    write::opt(j, "artera", artera);
    j["numere"] = write::texts(numere);
    write::opt(j, "observatii", observatii);
    return j;
}

GeoSectieDetail GeoSectieDetail::fromJson(const Json& obj) {
    return GeoSectieDetail{read::record<GeoSectie>(obj, "sectie"), read::text(obj, "judetNume"),
                           read::list<GeoSegment>(obj, "segmente")};
}

Json GeoSectieDetail::toJson() const {
    Json j = Json::object();
    j["sectie"] = sectie.toJson();
    j["judetNume"] = ss(judetNume);
    j["segmente"] = write::records(segmente);
    return j;
}

GeoHartaJudet GeoHartaJudet::fromJson(const Json& obj) {
    return GeoHartaJudet{read::textOpt(obj, "harta"), read::textOpt(obj, "hartaUat"),
                         textMap(obj, "uat")};
}

Json GeoHartaJudet::toJson() const {
    Json j = Json::object();
    write::opt(j, "harta", harta);
    write::opt(j, "hartaUat", hartaUat);
    j["uat"] = writeTextMap(uat);
    return j;
}

GeoHarta GeoHarta::fromJson(const Json& obj) {
    GeoHarta h;
    h.baza = read::textOpt(obj, "baza");
    h.forme = textMap(obj, "forme");
    const Json& judete = read::object(obj, "judete");
    for (auto it = judete.begin(); it != judete.end(); ++it)
        h.judete.emplace_back(qs(it.key()), read::record<GeoHartaJudet>(judete, it.key().c_str()));
    return h;
}

Json GeoHarta::toJson() const {
    Json j = Json::object();
    write::opt(j, "baza", baza);
    j["forme"] = writeTextMap(forme);
    Json counties = Json::object();
    for (const auto& [cod, judet] : judete)
        counties[ss(cod)] = judet.toJson();
    j["judete"] = counties;
    return j;
}

std::optional<QString> GeoHarta::forma(const QString& name) const {
    for (const auto& [k, v] : forme)
        if (k == name) return v;
    return std::nullopt;
}

const GeoHartaJudet* GeoHarta::judet(const QString& cod) const {
    for (const auto& [k, v] : judete)
        if (k == cod) return &v;
    return nullptr;
}

GeoZona GeoZona::fromJson(const Json& obj) {
    GeoZona z;
    z.id = read::text(obj, "id");
    z.nume = read::text(obj, "nume");
    z.descriere = read::textOpt(obj, "descriere");
    z.sectii = read::integer(obj, "sectii");
    z.alegatori = read::integer(obj, "alegatori");
    z.harta = read::textOpt(obj, "harta");
    return z;
}

Json GeoZona::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["nume"] = ss(nume);
    write::opt(j, "descriere", descriere);
    j["sectii"] = sectii;
    j["alegatori"] = alegatori;
    write::opt(j, "harta", harta);
    return j;
}

GeoSubzona GeoSubzona::fromJson(const Json& obj) {
    GeoSubzona z;
    z.id = read::text(obj, "id");
    z.zona = read::text(obj, "zona");
    z.nume = read::text(obj, "nume");
    z.descriere = read::textOpt(obj, "descriere");
    z.sectii = read::integer(obj, "sectii");
    z.alegatori = read::integer(obj, "alegatori");
    z.harta = read::textOpt(obj, "harta");
    return z;
}

Json GeoSubzona::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["zona"] = ss(zona);
    j["nume"] = ss(nume);
    write::opt(j, "descriere", descriere);
    j["sectii"] = sectii;
    j["alegatori"] = alegatori;
    write::opt(j, "harta", harta);
    return j;
}

} // namespace quorvane
