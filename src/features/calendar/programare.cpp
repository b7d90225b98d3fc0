/*
 * Converts the calendar's appointment records to and from JSON. Each record has a Fields
 * specialization pairing JSON keys with members, and its fromJson and toJson pass the whole record
 * to readFields and writeFields, so a single list serves both directions. A member added to a
 * struct in the header therefore takes part in the JSON only once its list here names it too. Each
 * list stands above the functions that use it, because a specialization must be declared before
 * its first use.
 */
#include "programare.h"

#include "core/record_fields.h"

namespace quorvane {

// The record's type is deduced, so the same list can be applied to a const record when writing and
// to a mutable one when reading.
template <> struct Fields<ProgInvitat> {
    static void list(auto& r, auto& v) {
        v("user", r.user);
        v("raspuns", r.raspuns);
    }
};

ProgInvitat ProgInvitat::fromJson(const Json& obj) {
    return readFields<ProgInvitat>(obj);
}

Json ProgInvitat::toJson() const {
    return writeFields(*this);
}

// The invitati entries are ProgInvitat records, so their own list has to stay above this one.
template <> struct Fields<Programare> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("grup", r.grup);
        v("fel", r.fel);
        v("titlu", r.titlu);
        v("descriere", r.descriere);
        v("inceput", r.inceput);
        v("sfarsit", r.sfarsit);
        v("loc", r.loc);
        v("locOnline", r.locOnline);
        v("organizator", r.organizator);
        v("nivel", r.nivel);
        v("invitatiText", r.invitatiText);
        v("invitati", r.invitati);
        v("mine", r.mine);
        v("raspuns", r.raspuns);
        v("sigur", r.sigur);
        v("tentativ", r.tentativ);
        v("nu", r.nu);
        v("liveId", r.liveId);
        v("liveAcum", r.liveAcum);
        v("pornesteDe", r.pornesteDe);
        v("anulata", r.anulata);
    }
};

Programare Programare::fromJson(const Json& obj) {
    return readFields<Programare>(obj);
}

Json Programare::toJson() const {
    return writeFields(*this);
}

// Carries only what the sender decides; the id, organiser, answers and live state exist on
// Programare alone.
template <> struct Fields<ProgramareReq> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("fel", r.fel);
        v("titlu", r.titlu);
        v("descriere", r.descriere);
        v("inceput", r.inceput);
        v("sfarsit", r.sfarsit);
        v("loc", r.loc);
        v("locOnline", r.locOnline);
        v("nivel", r.nivel);
    }
};

ProgramareReq ProgramareReq::fromJson(const Json& obj) {
    return readFields<ProgramareReq>(obj);
}

Json ProgramareReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<ProgLive> {
    static void list(auto& r, auto& v) { v("liveId", r.liveId); }
};

ProgLive ProgLive::fromJson(const Json& obj) {
    return readFields<ProgLive>(obj);
}

Json ProgLive::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<CalNivel> {
    static void list(auto& r, auto& v) {
        v("nivel", r.nivel);
        v("eticheta", r.eticheta);
        v("oameni", r.oameni);
    }
};

CalNivel CalNivel::fromJson(const Json& obj) {
    return readFields<CalNivel>(obj);
}

Json CalNivel::toJson() const {
    return writeFields(*this);
}

// The offered levels nest as CalNivel records, whose list is declared just above.
template <> struct Fields<CalNiveluri> {
    static void list(auto& r, auto& v) {
        v("niveluri", r.niveluri);
        v("direct", r.direct);
        v("propuneDin", r.propuneDin);
        v("gogId", r.gogId);
    }
};

CalNiveluri CalNiveluri::fromJson(const Json& obj) {
    return readFields<CalNiveluri>(obj);
}

Json CalNiveluri::toJson() const {
    return writeFields(*this);
}

// The CalendarWs base has no fields, so listing the derived members covers the whole notice;
// anulata travels with it because one record serves both invitations and cancellations.
template <> struct Fields<CalInvite> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("grup", r.grup);
        v("fel", r.fel);
        v("titlu", r.titlu);
        v("inceput", r.inceput);
        v("from", r.from);
        v("anulata", r.anulata);
    }
};

CalInvite CalInvite::fromJson(const Json& obj) {
    return readFields<CalInvite>(obj);
}

Json CalInvite::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
