#pragma once

// An appointment that a member schedules for a group, with the bodies and
// replies around it: the request that creates one, the answer to an
// invitation, the reply of starting its live, the levels offered for inviting
// and the invitation notice of the wake link.

#include "cal_item.h"

#include "core/json.h"
#include "core/user.h"
#include "features/evenimente/ev_loc.h"
#include "features/evenimente/ev_records.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class ProgFel { live, eveniment, unknown };
template <> struct EnumNames<ProgFel> {
    static constexpr std::array<std::string_view, 2> names{"live", "eveniment"};
};

// The place of an event on the map, in the same form as the events' places.
using ProgLoc = EvLoc;
// The answer sent for an invitation, the same body as an event's answer.
using ProgRaspunsReq = EvRaspunsReq;

struct ProgInvitat {
    UserRef user{};
    std::optional<ProgRaspuns> raspuns{}; // none: not answered yet

    static ProgInvitat fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProgInvitat&) const = default;
};

struct Programare {
    QString id{};
    QString groupId{};
    QString grup{};
    ProgFel fel = ProgFel::unknown;
    QString titlu{};
    std::optional<QString> descriere{};
    QString inceput{}; // ISO 8601
    QString sfarsit{}; // ISO 8601
    std::optional<ProgLoc> loc{};
    std::optional<QString> locOnline{};
    UserRef organizator{};
    qint64 nivel = 0;
    QString invitatiText{};
    std::vector<ProgInvitat> invitati{};
    bool mine = false;
    std::optional<ProgRaspuns> raspuns{};
    qint64 sigur = 0;
    qint64 tentativ = 0;
    qint64 nu = 0;
    std::optional<QString> liveId{};
    bool liveAcum = false;
    QString pornesteDe{}; // from when the organiser may start the live
    bool anulata = false;

    static Programare fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Programare&) const = default;
};

struct ProgramareReq {
    QString groupId{};
    ProgFel fel = ProgFel::unknown;
    QString titlu{};
    std::optional<QString> descriere{};
    QString inceput{}; // UTC ISO 8601
    QString sfarsit{}; // UTC ISO 8601
    std::optional<ProgLoc> loc{};
    std::optional<QString> locOnline{};
    qint64 nivel = 0;

    static ProgramareReq fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProgramareReq&) const = default;
};

struct ProgLive {
    QString liveId{};

    static ProgLive fromJson(const Json& obj);
    Json toJson() const;
};

struct CalNivel {
    qint64 nivel = 0; // sent back as the request's level
    QString eticheta{};
    qint64 oameni = 0;

    static CalNivel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const CalNivel&) const = default;
};

struct CalNiveluri {
    std::vector<CalNivel> niveluri{};
    bool direct = false; // otherwise the appointment goes to a vote first
    std::optional<QString> propuneDin{};
    std::optional<QString> gogId{};

    static CalNiveluri fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const CalNiveluri&) const = default;
};

// Base of the calendar's realtime notices.
struct CalendarWs {
    bool operator==(const CalendarWs&) const = default;
};

struct CalInvite : CalendarWs {
    QString id{};
    QString groupId{};
    QString grup{};
    ProgFel fel = ProgFel::unknown;
    QString titlu{};
    QString inceput{};
    UserRef from{};
    bool anulata = false; // a cancellation rather than an invitation

    static CalInvite fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const CalInvite&) const = default;
};

} // namespace quorvane
