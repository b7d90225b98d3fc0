/*
 * Turns the event records into JSON and back, and a filter into query text. Each record has a
 * Fields specialisation whose list pairs keys with members; readFields and writeFields are given
 * the record and work from that list, so both directions agree on the keys. Replies convert both
 * ways, while the request bodies have only toJson.
 */
#include "ev_records.h"

#include "core/record_fields.h"

#include "core/api.h"

#include <QStringList>

namespace quorvane {

template <> struct Fields<EvParticipare> {
    // The type of r is deduced, so one list serves both a const record being written and a mutable
    // one being filled.
    static void list(auto& r, auto& v) {
        v("sigur", r.sigur);
        v("tentativ", r.tentativ);
        v("nu", r.nu);
        v("minim", r.minim);
        v("maxim", r.maxim);
        v("participat", r.participat);
    }
};

EvParticipare EvParticipare::fromJson(const Json& obj) {
    return readFields<EvParticipare>(obj);
}
Json EvParticipare::toJson() const {
    return writeFields(*this);
}

// A member left out of this list is neither read nor written but still counts in operator==, so an
// event holding a value there would not survive a round trip unchanged.
template <> struct Fields<Eveniment> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("grup", r.grup);
        v("titlu", r.titlu);
        v("descriere", r.descriere);
        v("inceput", r.inceput);
        v("sfarsit", r.sfarsit);
        v("stare", r.stare);
        v("loc", r.loc);
        v("cod", r.cod);
        v("membru", r.membru);
        v("poateSterge", r.poateSterge);
        v("propusDe", r.propusDe);
        v("locHarta", r.locHarta);
        v("participare", r.participare);
        v("raspunsulMeu", r.raspunsulMeu);
        v("amFost", r.amFost);
        v("prezentaRazaM", r.prezentaRazaM);
        v("prezentaDeschisa", r.prezentaDeschisa);
        v("locOnline", r.locOnline);
        v("liveApp", r.liveApp);
    }
};

Eveniment Eveniment::fromJson(const Json& obj) {
    return readFields<Eveniment>(obj);
}
Json Eveniment::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Evenimente> {
    static void list(auto& r, auto& v) {
        v("numere", r.numere);
        v("lista", r.lista);
    }
};

Evenimente Evenimente::fromJson(const Json& obj) {
    return readFields<Evenimente>(obj);
}
Json Evenimente::toJson() const {
    return writeFields(*this);
}

// Parts are added in a fixed order, so equal filters give equal text. With judet "Cluj" and sectie
// 12 the result is "judet=Cluj&sectie=12".
QString EvFiltru::queryText() const {
    QStringList parts;
    // A blank travels as "+", as in form-encoded queries.
    const auto add = [&parts](const char* key, const std::optional<QString>& v) {
        // Presence decides, not content: a field set to empty text still adds its key.
        if (v) parts << QString::fromLatin1(key) + "=" + Api::formPart(*v);
    };
    add("judet", judet);
    add("siruta", siruta);
    add("zona", zona);
    add("subzona", subzona);
    // A whole number prints as digits and perhaps a minus sign, so it needs no encoding.
    if (sectie) parts << "sectie=" + QString::number(*sectie);
    add("cod", cod);
    add("grup", grup);
    return parts.join('&');
}

template <> struct Fields<EvenimentReq> {
    static void list(auto& r, auto& v) {
        v("titlu", r.titlu);
        v("descriere", r.descriere);
        v("inceput", r.inceput);
        v("sfarsit", r.sfarsit);
        v("cod", r.cod);
        v("locHarta", r.locHarta);
    }
};

Json EvenimentReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<EvPrezentaReq> {
    static void list(auto& r, auto& v) {
        v("lat", r.lat);
        v("lon", r.lon);
        v("preciziaM", r.preciziaM);
        v("simulata", r.simulata);
    }
};

Json EvPrezentaReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<EvRaspunsReq> {
    static void list(auto& r, auto& v) { v("raspuns", r.raspuns); }
};

Json EvRaspunsReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
