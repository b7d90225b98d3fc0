#pragma once

// Texts the group screens build from records; kept apart so they test alone.

#include "core/live_records.h"
#include "features/geo/geo_place.h"
#include "features/groups/groups_records.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

// An invitation code as it is read out: "ABCD-EFGH" (under 5 characters as is).
QString prettyCode(const QString& code);
// The text copied for sharing an invitation: the group, the link and the code.
QString inviteMessage(const InviteView& invite);
// "bun până pe D.M.YYYY" in local time; none when the date is absent or unreadable.
std::optional<QString> inviteExpiryText(const std::optional<QString>& expiresAt);
// What the invite sheet says a reply did.
QString inviteResultLine(const InviteView& reply);

// The waiting line of a person whose admission is being voted on.
QString pendingText(const std::optional<DecisionView>& vote);
// False only for a group that is not primary and admits by its leader.
bool newMembersByVote(const Group& group);

// "Secția <nr> · <uat>, <județ>".
QString groupPlaceShort(const GeoPlace& place);

// "azi 09:05 · de 1 h 15 min"; empty without a start time.
QString liveTimeSince(const std::optional<QDateTime>& startedAt, const QDateTime& now);
// The live card's second line: prefix, creator, time, viewers, joined with " · ".
QString liveCardSubtitle(const LiveInfo& live, const std::optional<QString>& prefix,
                         const QDateTime& now);

} // namespace quorvane
