#pragma once

#include "core/json.h"
#include "features/groups/decision_records.h"

#include <QString>
#include <optional>

namespace quorvane {

class ParamsService;

// How a proposal will be decided, as the member picked it. A value still absent
// is not sent, so the server applies its own default.
struct VoteSettings {
    std::optional<qint64> supportDays;
    std::optional<qint64> presentDays;
    std::optional<qint64> voteDays;
    std::optional<VoteType> voteType;
    CountMode countMode = CountMode::group;

    // "supportDays", "presentDays", "voteDays", "voteType" when picked;
    // "countMode" only for a vote at supergroup level.
    void writeTo(Json& body, bool supergroup) const;
};

// One day range of the form, both ends included.
struct DayRange {
    qint64 low = 1;
    qint64 high = 1;
    qint64 shown = 1; // the default brought within the range

    // The picked value, or the default, brought within the range.
    qint64 show(const std::optional<qint64>& picked) const;
};

// The day ranges from the "vote.*" parameters. A parameter that would leave a
// range empty is brought back to a non-empty one: every longest period is at
// least 1, and the longest presentation is at least the shortest.
struct VoteBounds {
    DayRange support;
    DayRange present;
    DayRange vote;

    static VoteBounds fromParams(const ParamsService& params);
    static VoteBounds of(qint64 initiativeDays, qint64 presentDays, qint64 presentDaysMax,
                         qint64 voteDays);
};

// "1 zi", "<n> zile".
QString daysText(qint64 n);

} // namespace quorvane
