/*
 * Writes the settings picked for a proposal into a request body and derives the day ranges of the
 * form from parameters, built so that low never exceeds high, which the clamp in DayRange::show
 * relies on.
 */
#include "vote_settings.h"

#include "features/params/params_service.h"

#include <algorithm>

namespace quorvane {

void VoteSettings::writeTo(Json& body, bool supergroup) const {
    if (supportDays) body["supportDays"] = *supportDays;
    if (presentDays) body["presentDays"] = *presentDays;
    if (voteDays) body["voteDays"] = *voteDays;
    if (voteType) body["voteType"] = ss(wireName(*voteType));
    if (supergroup) body["countMode"] = ss(wireName(countMode));
}

// With a range of 1 to 7 and 7 as the default, a pick of 10 shows 7, a pick of 0 shows 1 and no
// pick shows 7.
qint64 DayRange::show(const std::optional<qint64>& picked) const {
    return std::clamp(picked.value_or(shown), low, high);
}

// of(0, 4, 2, 5) gives support 1 to 1, presentation 4 to 4 and vote 1 to 5. Support and vote
// default to their longest period, the presentation to its shortest.
VoteBounds VoteBounds::of(qint64 initiativeDays, qint64 presentDays, qint64 presentDaysMax,
                          qint64 voteDays) {
    VoteBounds b;
    const qint64 supportHigh = std::max<qint64>(1, initiativeDays);
    b.support = {1, supportHigh, supportHigh};
    const qint64 presentLow = std::max<qint64>(1, presentDays);
    const qint64 presentHigh = std::max(presentLow, presentDaysMax);
    b.present = {presentLow, presentHigh, presentLow};
    const qint64 voteHigh = std::max<qint64>(1, voteDays);
    b.vote = {1, voteHigh, voteHigh};
    return b;
}

namespace {
// A parameter that is not a number reads as missing.
qint64 daysParam(const ParamsService& params, const char* key, qint64 fallback) {
    try {
        return params.intOf(QString::fromLatin1(key), fallback);
    } catch (const JsonTypeError&) {
        return fallback;
    }
}
} // namespace

VoteBounds VoteBounds::fromParams(const ParamsService& params) {
    return of(daysParam(params, "vote.initiativeDays", 7), daysParam(params, "vote.presentDays", 2),
              daysParam(params, "vote.presentDaysMax", 3), daysParam(params, "vote.voteDays", 5));
}

QString daysText(qint64 n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" zi") : QStringLiteral(" zile"));
}

} // namespace quorvane
