#include "ev_records.h"

#include "core/api.h"

#include <QStringList>

namespace quorvane {

EvParticipare EvParticipare::fromJson(const Json& obj) {
    return EvParticipare{read::integer(obj, "sigur"), read::integer(obj, "tentativ"),
                         read::integer(obj, "nu"),    read::integer(obj, "minim"),
                         read::integer(obj, "maxim"), read::integer(obj, "participat")};
}

Json EvParticipare::toJson() const {
    Json j = Json::object();
    j["sigur"] = sigur;
    j["tentativ"] = tentativ;
    j["nu"] = nu;
    j["minim"] = minim;
    j["maxim"] = maxim;
    j["participat"] = participat;
    return j;
}

Eveniment Eveniment::fromJson(const Json& obj) {
    Eveniment e;
    e.id = read::text(obj, "id");
    e.groupId = read::text(obj, "groupId");
    e.grup = read::text(obj, "grup");
    e.titlu = read::text(obj, "titlu");
    e.descriere = read::textOpt(obj, "descriere");
    e.inceput = read::text(obj, "inceput");
    e.sfarsit = read::text(obj, "sfarsit");
    e.stare = read::enumeration<EvStare>(obj, "stare");
    e.loc = read::recordOpt<GeoPlace>(obj, "loc");
    e.cod = read::recordOpt<DomCod>(obj, "cod");
    e.membru = read::boolean(obj, "membru");
    e.poateSterge = read::boolean(obj, "poateSterge");
    e.propusDe = read::textOpt(obj, "propusDe");
    e.locHarta = read::recordOpt<EvLoc>(obj, "locHarta");
    e.participare = read::recordOpt<EvParticipare>(obj, "participare");
    e.raspunsulMeu = read::enumerationOpt<EvRaspuns>(obj, "raspunsulMeu");
    e.amFost = read::booleanOpt(obj, "amFost");
    e.prezentaRazaM = read::integerOpt(obj, "prezentaRazaM");
    e.prezentaDeschisa = read::booleanOpt(obj, "prezentaDeschisa");
    e.locOnline = read::textOpt(obj, "locOnline");
    e.liveApp = read::booleanOpt(obj, "liveApp");
    return e;
}

Json Eveniment::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["grup"] = ss(grup);
    j["titlu"] = ss(titlu);
    write::opt(j, "descriere", descriere);
    j["inceput"] = ss(inceput);
    j["sfarsit"] = ss(sfarsit);
    j["stare"] = ss(wireName(stare));
    write::optRecord(j, "loc", loc);
    write::optRecord(j, "cod", cod);
    j["membru"] = membru;
    j["poateSterge"] = poateSterge;
    write::opt(j, "propusDe", propusDe);
    write::optRecord(j, "locHarta", locHarta);
    write::optRecord(j, "participare", participare);
    write::optEnum(j, "raspunsulMeu", raspunsulMeu);
    write::opt(j, "amFost", amFost);
    write::opt(j, "prezentaRazaM", prezentaRazaM);
    write::opt(j, "prezentaDeschisa", prezentaDeschisa);
    write::opt(j, "locOnline", locOnline);
    write::opt(j, "liveApp", liveApp);
    return j;
}

Evenimente Evenimente::fromJson(const Json& obj) {
    return Evenimente{read::record<EvNumere>(obj, "numere"), read::list<Eveniment>(obj, "lista")};
}

Json Evenimente::toJson() const {
    Json j = Json::object();
    j["numere"] = numere.toJson();
    j["lista"] = write::records(lista);
    return j;
}

QString EvFiltru::queryText() const {
    QStringList parts;
    // A blank travels as "+", as in form-encoded queries.
    const auto add = [&parts](const char* key, const std::optional<QString>& v) {
        if (v) parts << QString::fromLatin1(key) + "=" + Api::formPart(*v);
    };
    add("judet", judet);
    add("siruta", siruta);
    add("zona", zona);
    add("subzona", subzona);
    if (sectie) parts << "sectie=" + QString::number(*sectie);
    add("cod", cod);
    add("grup", grup);
    return parts.join('&');
}

Json EvenimentReq::toJson() const {
    Json j = Json::object();
    j["titlu"] = ss(titlu);
    write::opt(j, "descriere", descriere);
    j["inceput"] = ss(inceput);
    j["sfarsit"] = ss(sfarsit);
    write::opt(j, "cod", cod);
    write::optRecord(j, "locHarta", locHarta);
    return j;
}

Json EvPrezentaReq::toJson() const {
    Json j = Json::object();
    j["lat"] = lat;
    j["lon"] = lon;
    j["preciziaM"] = preciziaM;
    j["simulata"] = simulata;
    return j;
}

Json EvRaspunsReq::toJson() const {
    return Json{{"raspuns", ss(wireName(raspuns))}};
}

} // namespace quorvane
