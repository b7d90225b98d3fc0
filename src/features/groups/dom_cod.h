#pragma once

// An activity (CAEN) code carried by a group or an event:
// {"cod", "eticheta", "nume"}, always all three.

#include "core/json.h"

#include <QString>

namespace quorvane {

struct DomCod {
    QString cod;
    QString eticheta; // short label
    QString nume;     // full name

    static DomCod fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DomCod&) const = default;
};

} // namespace quorvane
