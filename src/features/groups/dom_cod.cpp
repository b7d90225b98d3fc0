/*
 * Reads and writes an activity code through one shared key list, in the order cod, eticheta, nume.
 */
#include "dom_cod.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<DomCod> {
    static void list(auto& r, auto& v) {
        v("cod", r.cod);
        v("eticheta", r.eticheta);
        v("nume", r.nume);
    }
};

DomCod DomCod::fromJson(const Json& obj) {
    return readFields<DomCod>(obj);
}
Json DomCod::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
