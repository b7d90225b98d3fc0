/*
 * Converts a place to and from JSON through one table of its seven keys, so a key added here is
 * both read and written.
 */
#include "geo_place.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<GeoPlace> {
    static void list(auto& r, auto& v) {
        v("judet", r.judet);
        v("judetNume", r.judetNume);
        v("siruta", r.siruta);
        v("uat", r.uat);
        v("sectie", r.sectie);
        v("sediu", r.sediu);
        v("adresa", r.adresa);
    }
};

GeoPlace GeoPlace::fromJson(const Json& obj) {
    return readFields<GeoPlace>(obj);
}
Json GeoPlace::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
