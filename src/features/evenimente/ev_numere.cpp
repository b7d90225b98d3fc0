#include "ev_numere.h"

namespace quorvane {

EvNumere EvNumere::fromJson(const Json& obj) {
    return EvNumere{read::integer(obj, "trecute"), read::integer(obj, "inCurs"),
                    read::integer(obj, "viitoare"), read::integer(obj, "propuse")};
}

Json EvNumere::toJson() const {
    Json j = Json::object();
    j["trecute"] = trecute;
    j["inCurs"] = inCurs;
    j["viitoare"] = viitoare;
    j["propuse"] = propuse;
    return j;
}

} // namespace quorvane
