#pragma once

// Replies and bodies of the server's "/geo" endpoints: the user's own place,
// the validated location, the administrative tree (counties, local units,
// polling sections) and the addresses and zones of the outside web map.

#include "geo_place.h"

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

// The user's own polling-section place.
struct GeoMine {
    std::optional<GeoPlace> place;

    static GeoMine fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoMine&) const = default;
};

// Body of the reset of the user's polling section: always {}.
struct GeoMineReq {
    Json toJson() const { return Json::object(); }
};

// How a location was validated.
enum class GeoLocMetoda { gps, cod, strada, unknown };
template <> struct EnumNames<GeoLocMetoda> {
    static constexpr std::array<std::string_view, 3> names{"gps", "cod", "strada"};
};

// A located point with its administrative place; no section means the point
// lies outside every polling section.
struct GeoLocFound {
    double lat = 0;
    double lon = 0;
    std::optional<QString> text;
    QString judet;
    QString judetNume;
    std::optional<QString> siruta;
    std::optional<QString> uat;
    std::optional<QString> localitate;
    std::optional<QString> zona;
    std::optional<QString> subzona;
    std::optional<qint64> sectie;
    std::optional<QString> sediu;
    std::optional<QString> strada;
    std::optional<QString> numere; // house numbers of the street segment, "#"-separated
    std::optional<QString> numar;
    std::optional<QString> codPostal;
    std::optional<double> distantaM;

    static GeoLocFound fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoLocFound&) const = default;
};

// The user's validated location; no "loc" means none is validated.
struct GeoLocMine {
    std::optional<GeoLocFound> loc;
    std::optional<GeoLocMetoda> metoda;
    std::optional<QString> validataLa;
    std::optional<QString> acordVersiune;
    std::optional<QString> acordLa;

    static GeoLocMine fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoLocMine&) const = default;
};

// Body that saves the validated location.
struct GeoLocReq {
    double lat = 0;
    double lon = 0;
    GeoLocMetoda metoda = GeoLocMetoda::unknown;
    std::optional<QString> cod;
    std::optional<QString> strada;
    std::optional<QString> numar;
    std::optional<QString> siruta;
    QString acord;     // version of the consent accepted
    QString acordText; // the consent's check-box sentence

    Json toJson() const;
};

// Reply of the postal-code and address searches.
struct GeoLocCauta {
    std::optional<GeoLocFound> loc;
    std::optional<QString> lipsa;
    std::optional<QStringList> strazi;
    std::optional<QString> nevalid;

    static GeoLocCauta fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoLocCauta&) const = default;
};

struct GeoJudet {
    QString cod;
    QString nume;
    qint64 uat = 0;
    qint64 sectii = 0;

    static GeoJudet fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoJudet&) const = default;
};

struct GeoJudete {
    QString registru; // register note shown under the county search
    QString link;
    std::vector<GeoJudet> judete;

    static GeoJudete fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoJudete&) const = default;
};

// A local administrative unit.
struct GeoUat {
    QString siruta;
    QString nume;
    QString judet;
    qint64 sectii = 0;

    static GeoUat fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoUat&) const = default;
};

struct GeoSectie {
    QString judet;
    QString siruta;
    QString uat;
    qint64 nr = 0;
    std::optional<QString> birou;
    QString sediu;
    QString adresa;
    std::optional<QString> descriere;
    qint64 segmente = 0;
    std::optional<QString> harta;

    static GeoSectie fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoSectie&) const = default;
};

// A street segment of a polling section.
struct GeoSegment {
    std::optional<QString> localitate;
    std::optional<QString> codArtera;
    std::optional<QString> artera;
    QStringList numere;
    std::optional<QString> observatii;

    static GeoSegment fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoSegment&) const = default;
};

struct GeoSectieDetail {
    GeoSectie sectie;
    QString judetNume;
    std::vector<GeoSegment> segmente;

    static GeoSectieDetail fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoSectieDetail&) const = default;
};

// Text maps keep the server's key order.
using GeoTextMap = std::vector<std::pair<QString, QString>>;

// One county's addresses on the outside web map.
struct GeoHartaJudet {
    std::optional<QString> harta;    // the county by zones
    std::optional<QString> hartaUat; // the county by local units
    GeoTextMap uat;                  // SIRUTA code → address of the unit's map

    static GeoHartaJudet fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoHartaJudet&) const = default;
};

// The outside web map's addresses.
struct GeoHarta {
    std::optional<QString> baza;
    GeoTextMap forme; // named address templates with "{name}" placeholders
    std::vector<std::pair<QString, GeoHartaJudet>> judete;

    static GeoHarta fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoHarta&) const = default;
    std::optional<QString> forma(const QString& name) const;
    const GeoHartaJudet* judet(const QString& cod) const;
};

struct GeoZona {
    QString id;
    QString nume;
    std::optional<QString> descriere;
    qint64 sectii = 0;
    qint64 alegatori = 0;
    std::optional<QString> harta;

    static GeoZona fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoZona&) const = default;
};

struct GeoSubzona {
    QString id;
    QString zona;
    QString nume;
    std::optional<QString> descriere;
    qint64 sectii = 0;
    qint64 alegatori = 0;
    std::optional<QString> harta;

    static GeoSubzona fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GeoSubzona&) const = default;
};

} // namespace quorvane
