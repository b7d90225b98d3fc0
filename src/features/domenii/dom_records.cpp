/*
 * Maps the activity-domain records to and from JSON. Each type has a single list of its fields,
 * used by readFields and by writeFields, so the two directions share the same keys. DomeniiReq is
 * a request body and is only written.
 */
#include "dom_records.h"

#include "core/record_fields.h"

namespace quorvane {

// A new member has to be added to this list as well: the defaulted comparison picks it up by
// itself, but without an entry here it is neither read nor written.
template <> struct Fields<DomCaen> {
    static void list(auto& r, auto& v) {
        v("cod", r.cod);
        v("parinte", r.parinte);
        v("eticheta", r.eticheta);
        v("nume", r.nume);
        v("frunza", r.frunza);
        v("grupuri", r.grupuri);
    }
};

DomCaen DomCaen::fromJson(const Json& obj) {
    return readFields<DomCaen>(obj);
}
Json DomCaen::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DomGrup> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("nume", r.nume);
        v("membri", r.membri);
        v("lider", r.lider);
        v("membru", r.membru);
        v("coduri", r.coduri);
    }
};

DomGrup DomGrup::fromJson(const Json& obj) {
    return readFields<DomGrup>(obj);
}
Json DomGrup::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DomNivel> {
    static void list(auto& r, auto& v) {
        v("drum", r.drum);
        v("copii", r.copii);
        v("grupuri", r.grupuri);
    }
};

DomNivel DomNivel::fromJson(const Json& obj) {
    return readFields<DomNivel>(obj);
}
Json DomNivel::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DomeniiReq> {
    static void list(auto& r, auto& v) { v("coduri", r.coduri); }
};

Json DomeniiReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
