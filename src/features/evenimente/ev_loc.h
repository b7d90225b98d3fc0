#pragma once

// A free place on the map: {"descriere", "lat", "lon"}, always all three, the
// coordinates as floating-point numbers.

#include "core/json.h"

#include <QString>

namespace quorvane {

struct EvLoc {
    QString descriere;
    double lat = 0;
    double lon = 0;

    static EvLoc fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const EvLoc&) const = default;
};

} // namespace quorvane
