#pragma once

// Replies and bodies of the server's events endpoints: one event, the list
// with its counts by stage, the answer and presence bodies, and the filter's
// query text.

#include "ev_loc.h"
#include "ev_numere.h"

#include "core/json.h"
#include "features/geo/geo_place.h"
#include "features/groups/dom_cod.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// The stage of an event.
enum class EvStare { trecut, inCurs, viitor, propus, unknown };
template <> struct EnumNames<EvStare> {
    static constexpr std::array<std::string_view, 4> names{"trecut", "inCurs", "viitor", "propus"};
};

// A member's answer on coming.
enum class EvRaspuns { sigur, tentativ, nu, unknown };
template <> struct EnumNames<EvRaspuns> {
    static constexpr std::array<std::string_view, 3> names{"sigur", "tentativ", "nu"};
};

// Answers and presence counts of an event.
struct EvParticipare {
    qint64 sigur = 0;
    qint64 tentativ = 0;
    qint64 nu = 0;
    qint64 minim = 0; // bounds of the possible attendance
    qint64 maxim = 0;
    qint64 participat = 0; // confirmed on the spot

    static EvParticipare fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const EvParticipare&) const = default;
};

struct Eveniment {
    QString id;
    QString groupId;
    QString grup; // the organising group's name
    QString titlu;
    std::optional<QString> descriere;
    QString inceput; // ISO 8601
    QString sfarsit; // ISO 8601
    EvStare stare = EvStare::unknown;
    std::optional<GeoPlace> loc;
    std::optional<DomCod> cod;
    bool membru = false;
    bool poateSterge = false;
    std::optional<QString> propusDe;
    std::optional<EvLoc> locHarta;
    std::optional<EvParticipare> participare;
    std::optional<EvRaspuns> raspunsulMeu;
    std::optional<bool> amFost;
    std::optional<qint64> prezentaRazaM;
    std::optional<bool> prezentaDeschisa;
    std::optional<QString> locOnline;
    std::optional<bool> liveApp;

    static Eveniment fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Eveniment&) const = default;
};

// Reply of the events list.
struct Evenimente {
    EvNumere numere;
    std::vector<Eveniment> lista;

    static Evenimente fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Evenimente&) const = default;
};

// Which events to list; every field is optional.
struct EvFiltru {
    std::optional<QString> judet{};
    std::optional<QString> siruta{};
    std::optional<QString> zona{};
    std::optional<QString> subzona{};
    std::optional<qint64> sectie{};
    std::optional<QString> cod{};
    std::optional<QString> grup{};

    // The set fields as "key=value" joined by "&", values encoded as query
    // components; "" when nothing is set.
    QString queryText() const;
    bool operator==(const EvFiltru&) const = default;
};

// Body that creates an event.
struct EvenimentReq {
    QString titlu{};
    std::optional<QString> descriere{};
    QString inceput{};
    QString sfarsit{};
    std::optional<QString> cod{};
    std::optional<EvLoc> locHarta{};

    Json toJson() const;
};

// Body that confirms presence from a position.
struct EvPrezentaReq {
    double lat = 0;
    double lon = 0;
    double preciziaM = 0;
    bool simulata = false;

    Json toJson() const;
};

// Body of an answer.
struct EvRaspunsReq {
    EvRaspuns raspuns = EvRaspuns::unknown;

    Json toJson() const;
};

} // namespace quorvane
