#pragma once

// The calendar of a period as the server sends it: a flat list of items, each
// standing for an event, a live, a decision in a phase or an appointment that
// lives elsewhere, with only what the calendar shows and the reference to it.

#include "core/json.h"
#include "features/evenimente/ev_records.h"
#include "features/groups/decision_records.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class CalKind { event, live, vote, prog, unknown };
template <> struct EnumNames<CalKind> {
    static constexpr std::array<std::string_view, 4> names{"event", "live", "vote", "prog"};
};

// An invitee's answer; the same answers, on the wire too, as for events.
using ProgRaspuns = EvRaspuns;

struct CalItem {
    CalKind kind = CalKind::unknown;
    QString ref{}; // the event's, live's, decision's or appointment's id
    QString groupId{};
    QString grup{}; // the group's name
    QString titlu{};
    QString start{}; // ISO 8601
    QString end{};   // ISO 8601
    bool acum = false;
    std::optional<DecisionStatus> status{}; // vote items
    std::optional<bool> propus{};           // events only proposed so far
    std::optional<bool> liveApp{};
    std::optional<bool> mine{}; // appointments the user organised
    std::optional<ProgRaspuns> raspuns{};

    static CalItem fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const CalItem&) const = default;
};

struct Calendar {
    std::vector<CalItem> items;

    static Calendar fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Calendar&) const = default;
};

} // namespace quorvane
