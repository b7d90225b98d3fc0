#include "programare.h"

namespace quorvane {

ProgInvitat ProgInvitat::fromJson(const Json& obj) {
    return ProgInvitat{read::record<UserRef>(obj, "user"),
                       read::enumerationOpt<ProgRaspuns>(obj, "raspuns")};
}

Json ProgInvitat::toJson() const {
    Json j = Json::object();
    j["user"] = user.toJson();
    write::optEnum(j, "raspuns", raspuns);
    return j;
}

Programare Programare::fromJson(const Json& obj) {
    Programare p;
    p.id = read::text(obj, "id");
    p.groupId = read::text(obj, "groupId");
    p.grup = read::text(obj, "grup");
    p.fel = read::enumeration<ProgFel>(obj, "fel");
    p.titlu = read::text(obj, "titlu");
    p.descriere = read::textOpt(obj, "descriere");
    p.inceput = read::text(obj, "inceput");
    p.sfarsit = read::text(obj, "sfarsit");
    p.loc = read::recordOpt<ProgLoc>(obj, "loc");
    p.locOnline = read::textOpt(obj, "locOnline");
    p.organizator = read::record<UserRef>(obj, "organizator");
    p.nivel = read::integer(obj, "nivel");
    p.invitatiText = read::text(obj, "invitatiText");
    p.invitati = read::list<ProgInvitat>(obj, "invitati");
    p.mine = read::boolean(obj, "mine");
    p.raspuns = read::enumerationOpt<ProgRaspuns>(obj, "raspuns");
    p.sigur = read::integer(obj, "sigur");
    p.tentativ = read::integer(obj, "tentativ");
    p.nu = read::integer(obj, "nu");
    p.liveId = read::textOpt(obj, "liveId");
    p.liveAcum = read::boolean(obj, "liveAcum");
    p.pornesteDe = read::text(obj, "pornesteDe");
    p.anulata = read::boolean(obj, "anulata");
    return p;
}

Json Programare::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["grup"] = ss(grup);
    j["fel"] = ss(wireName(fel));
    j["titlu"] = ss(titlu);
    write::opt(j, "descriere", descriere);
    j["inceput"] = ss(inceput);
    j["sfarsit"] = ss(sfarsit);
    write::optRecord(j, "loc", loc);
    write::opt(j, "locOnline", locOnline);
    j["organizator"] = organizator.toJson();
    j["nivel"] = nivel;
    j["invitatiText"] = ss(invitatiText);
    j["invitati"] = write::records(invitati);
    j["mine"] = mine;
    write::optEnum(j, "raspuns", raspuns);
    j["sigur"] = sigur;
    j["tentativ"] = tentativ;
    j["nu"] = nu;
    write::opt(j, "liveId", liveId);
    j["liveAcum"] = liveAcum;
    j["pornesteDe"] = ss(pornesteDe);
    j["anulata"] = anulata;
    return j;
}

ProgramareReq ProgramareReq::fromJson(const Json& obj) {
    ProgramareReq r;
    r.groupId = read::text(obj, "groupId");
    r.fel = read::enumeration<ProgFel>(obj, "fel");
    r.titlu = read::text(obj, "titlu");
    r.descriere = read::textOpt(obj, "descriere");
    r.inceput = read::text(obj, "inceput");
    r.sfarsit = read::text(obj, "sfarsit");
    r.loc = read::recordOpt<ProgLoc>(obj, "loc");
    r.locOnline = read::textOpt(obj, "locOnline");
    r.nivel = read::integer(obj, "nivel");
    return r;
}

Json ProgramareReq::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["fel"] = ss(wireName(fel));
    j["titlu"] = ss(titlu);
    write::opt(j, "descriere", descriere);
    j["inceput"] = ss(inceput);
    j["sfarsit"] = ss(sfarsit);
    write::optRecord(j, "loc", loc);
    write::opt(j, "locOnline", locOnline);
    j["nivel"] = nivel;
    return j;
}

ProgLive ProgLive::fromJson(const Json& obj) {
    return ProgLive{read::text(obj, "liveId")};
}

Json ProgLive::toJson() const {
    return Json{{"liveId", ss(liveId)}};
}

CalNivel CalNivel::fromJson(const Json& obj) {
    return CalNivel{read::integer(obj, "nivel"), read::text(obj, "eticheta"),
                    read::integer(obj, "oameni")};
}

Json CalNivel::toJson() const {
    Json j = Json::object();
    j["nivel"] = nivel;
    j["eticheta"] = ss(eticheta);
    j["oameni"] = oameni;
    return j;
}

CalNiveluri CalNiveluri::fromJson(const Json& obj) {
    return CalNiveluri{read::list<CalNivel>(obj, "niveluri"), read::boolean(obj, "direct"),
                       read::textOpt(obj, "propuneDin"), read::textOpt(obj, "gogId")};
}

Json CalNiveluri::toJson() const {
    Json j = Json::object();
    j["niveluri"] = write::records(niveluri);
    j["direct"] = direct;
    write::opt(j, "propuneDin", propuneDin);
    write::opt(j, "gogId", gogId);
    return j;
}

CalInvite CalInvite::fromJson(const Json& obj) {
    CalInvite c;
    c.id = read::text(obj, "id");
    c.groupId = read::text(obj, "groupId");
    c.grup = read::text(obj, "grup");
    c.fel = read::enumeration<ProgFel>(obj, "fel");
    c.titlu = read::text(obj, "titlu");
    c.inceput = read::text(obj, "inceput");
    c.from = read::record<UserRef>(obj, "from");
    c.anulata = read::boolean(obj, "anulata");
    return c;
}

Json CalInvite::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["grup"] = ss(grup);
    j["fel"] = ss(wireName(fel));
    j["titlu"] = ss(titlu);
    j["inceput"] = ss(inceput);
    j["from"] = from.toJson();
    j["anulata"] = anulata;
    return j;
}

} // namespace quorvane
