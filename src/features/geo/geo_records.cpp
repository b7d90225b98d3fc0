/*
 * Converts the geo replies and bodies to and from JSON. Each record here has a Fields table that
 * pairs its JSON keys with its members, and its conversion functions hand over to the shared
 * readFields and writeFields. A new field therefore needs a member in the header and one line in
 * the table. GeoHarta adds two lookups over the pairs it was read into.
 */
#include "geo_records.h"

#include "core/record_fields.h"

namespace quorvane {

// A table must stand above the functions that use it, because a template specialization has to be
// declared before its first use. The auto& parameters let one table take both a record being
// filled and the const one that toJson passes.
template <> struct Fields<GeoMine> {
    static void list(auto& r, auto& v) { v("place", r.place); }
};

GeoMine GeoMine::fromJson(const Json& obj) {
    return readFields<GeoMine>(obj);
}
Json GeoMine::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoLocFound> {
    static void list(auto& r, auto& v) {
        v("lat", r.lat);
        v("lon", r.lon);
        v("text", r.text);
        v("judet", r.judet);
        v("judetNume", r.judetNume);
        v("siruta", r.siruta);
        v("uat", r.uat);
        v("localitate", r.localitate);
        v("zona", r.zona);
        v("subzona", r.subzona);
        // An optional number here, while the same key in GeoSectieDetail holds a whole section
        // record.
        v("sectie", r.sectie);
        v("sediu", r.sediu);
        v("strada", r.strada);
        v("numere", r.numere);
        v("numar", r.numar);
        v("codPostal", r.codPostal);
        v("distantaM", r.distantaM);
    }
};

GeoLocFound GeoLocFound::fromJson(const Json& obj) {
    return readFields<GeoLocFound>(obj);
}
Json GeoLocFound::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoLocMine> {
    static void list(auto& r, auto& v) {
        v("loc", r.loc);
        v("metoda", r.metoda);
        v("validataLa", r.validataLa);
        v("acordVersiune", r.acordVersiune);
        v("acordLa", r.acordLa);
    }
};

GeoLocMine GeoLocMine::fromJson(const Json& obj) {
    return readFields<GeoLocMine>(obj);
}
Json GeoLocMine::toJson() const {
    return writeFields(*this);
}

// This body is written but not read back, so it has no fromJson. Its metoda stays unknown, the one
// value without an entry in EnumNames, until the caller sets it.
template <> struct Fields<GeoLocReq> {
    static void list(auto& r, auto& v) {
        v("lat", r.lat);
        v("lon", r.lon);
        v("metoda", r.metoda);
        v("cod", r.cod);
        v("strada", r.strada);
        v("numar", r.numar);
        v("siruta", r.siruta);
        v("acord", r.acord);
        v("acordText", r.acordText);
    }
};

Json GeoLocReq::toJson() const {
    return writeFields(*this);
}

// All four members are optional, so a caller has to test which of them came; a reply need not hold
// a location.
template <> struct Fields<GeoLocCauta> {
    static void list(auto& r, auto& v) {
        v("loc", r.loc);
        v("lipsa", r.lipsa);
        v("strazi", r.strazi);
        v("nevalid", r.nevalid);
    }
};

GeoLocCauta GeoLocCauta::fromJson(const Json& obj) {
    return readFields<GeoLocCauta>(obj);
}
Json GeoLocCauta::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoJudet> {
    static void list(auto& r, auto& v) {
        v("cod", r.cod);
        v("nume", r.nume);
        // A number here; under the same key GeoSectie holds text and GeoHartaJudet a list of
        // pairs.
        v("uat", r.uat);
        v("sectii", r.sectii);
    }
};

GeoJudet GeoJudet::fromJson(const Json& obj) {
    return readFields<GeoJudet>(obj);
}
Json GeoJudet::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoJudete> {
    static void list(auto& r, auto& v) {
        v("registru", r.registru);
        v("link", r.link);
        v("judete", r.judete);
    }
};

GeoJudete GeoJudete::fromJson(const Json& obj) {
    return readFields<GeoJudete>(obj);
}
Json GeoJudete::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoUat> {
    static void list(auto& r, auto& v) {
        v("siruta", r.siruta);
        v("nume", r.nume);
        v("judet", r.judet);
        v("sectii", r.sectii);
    }
};

GeoUat GeoUat::fromJson(const Json& obj) {
    return readFields<GeoUat>(obj);
}
Json GeoUat::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoSectie> {
    static void list(auto& r, auto& v) {
        v("judet", r.judet);
        v("siruta", r.siruta);
        v("uat", r.uat);
        v("nr", r.nr);
        v("birou", r.birou);
        v("sediu", r.sediu);
        v("adresa", r.adresa);
        v("descriere", r.descriere);
        // A number here, while GeoSectieDetail carries the segments themselves under the same key.
        v("segmente", r.segmente);
        v("harta", r.harta);
    }
};

GeoSectie GeoSectie::fromJson(const Json& obj) {
    return readFields<GeoSectie>(obj);
}
Json GeoSectie::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoSegment> {
    static void list(auto& r, auto& v) {
        v("localitate", r.localitate);
        v("codArtera", r.codArtera);
        v("artera", r.artera);
        // A list of strings here, unlike the single "#"-separated text of GeoLocFound.
        v("numere", r.numere);
        v("observatii", r.observatii);
    }
};

GeoSegment GeoSegment::fromJson(const Json& obj) {
    return readFields<GeoSegment>(obj);
}
Json GeoSegment::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoSectieDetail> {
    static void list(auto& r, auto& v) {
        v("sectie", r.sectie);
        v("judetNume", r.judetNume);
        v("segmente", r.segmente);
    }
};

GeoSectieDetail GeoSectieDetail::fromJson(const Json& obj) {
    return readFields<GeoSectieDetail>(obj);
}
Json GeoSectieDetail::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoHartaJudet> {
    static void list(auto& r, auto& v) {
        v("harta", r.harta);
        v("hartaUat", r.hartaUat);
        v("uat", r.uat);
    }
};

GeoHartaJudet GeoHartaJudet::fromJson(const Json& obj) {
    return readFields<GeoHartaJudet>(obj);
}
Json GeoHartaJudet::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoHarta> {
    static void list(auto& r, auto& v) {
        v("baza", r.baza);
        v("forme", r.forme);
        // Pairs of county code and addresses, which judet() searches; GeoJudete uses the same key
        // for a plain list of counties.
        v("judete", r.judete);
    }
};

GeoHarta GeoHarta::fromJson(const Json& obj) {
    return readFields<GeoHarta>(obj);
}
Json GeoHarta::toJson() const {
    return writeFields(*this);
}

// Scans the templates in order for an exact match, so the first of two equal names wins, and
// returns a copy that does not depend on this object's lifetime. An unknown name gives none, which
// stays distinct from a template that is present but empty.
std::optional<QString> GeoHarta::forma(const QString& name) const {
    for (const auto& [k, v] : forme)
        if (k == name) return v;
    return std::nullopt;
}

// Returns a pointer into judete, or null when the code is unknown. It is good while this GeoHarta
// lives and its list is unchanged, so it must not be taken from a temporary and kept.
const GeoHartaJudet* GeoHarta::judet(const QString& cod) const {
    // The binding is by reference so that &v is the address of the stored element; a binding by
    // value would give the address of a copy that dies with the loop step.
    for (const auto& [k, v] : judete)
        if (k == cod) return &v;
    return nullptr;
}

template <> struct Fields<GeoZona> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("nume", r.nume);
        v("descriere", r.descriere);
        v("sectii", r.sectii);
        v("alegatori", r.alegatori);
        v("harta", r.harta);
    }
};

GeoZona GeoZona::fromJson(const Json& obj) {
    return readFields<GeoZona>(obj);
}
Json GeoZona::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GeoSubzona> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        // Ties the subzone to a zone; apart from this key the table matches that of GeoZona.
        v("zona", r.zona);
        v("nume", r.nume);
        v("descriere", r.descriere);
        v("sectii", r.sectii);
        v("alegatori", r.alegatori);
        v("harta", r.harta);
    }
};

GeoSubzona GeoSubzona::fromJson(const Json& obj) {
    return readFields<GeoSubzona>(obj);
}
Json GeoSubzona::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
