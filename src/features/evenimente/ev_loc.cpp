/*
 * Maps a point on the map to and from JSON through one key list, which reading and writing share.
 */
#include "ev_loc.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<EvLoc> {
    static void list(auto& r, auto& v) {
        v("descriere", r.descriere);
        v("lat", r.lat);
        v("lon", r.lon);
    }
};

EvLoc EvLoc::fromJson(const Json& obj) {
    return readFields<EvLoc>(obj);
}
Json EvLoc::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
