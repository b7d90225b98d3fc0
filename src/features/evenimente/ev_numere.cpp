/*
 * Reads and writes the stage counters through a single key list, so a counter added to the struct
 * needs a line here too.
 */
#include "ev_numere.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<EvNumere> {
    static void list(auto& r, auto& v) {
        v("trecute", r.trecute);
        v("inCurs", r.inCurs);
        v("viitoare", r.viitoare);
        v("propuse", r.propuse);
    }
};

EvNumere EvNumere::fromJson(const Json& obj) {
    return readFields<EvNumere>(obj);
}
Json EvNumere::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
