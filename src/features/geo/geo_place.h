#pragma once

// The place of a user, group, member or event as the server sends it:
// {"judet", "judetNume", "siruta", "uat", "sectie", "sediu", "adresa"}.

#include "core/json.h"

#include <QString>

namespace quorvane {

struct GeoPlace {
    QString judet;
    QString judetNume;
    QString siruta;
    QString uat;
    qint64 sectie = 0;
    QString sediu;
    QString adresa;

    static GeoPlace fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoPlace&) const = default;
};

} // namespace quorvane
