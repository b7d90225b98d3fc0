#pragma once

// How the interface names a decision's stage, status, kind, dates and vote.
// Pure functions of a decision or its fields: no state, no server calls.

#include "features/groups/decision_records.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class VoteStage { decisions, initiatives, proposals };
enum class VoteSub { running, drafting, validating, accepted, refused };

// The ids used in page keys and remembered choices.
QString stageName(VoteStage stage);
QString subName(VoteSub sub);
// The default label and opaque ARGB colour of a sub-section.
QString subLabel(VoteSub sub);
quint32 subColor(VoteSub sub);

// Where the decision stands within the stage; none when it does not belong there.
std::optional<VoteSub> placeOf(const DecisionView& decision, VoteStage stage);

// createdAt in local time; none when it does not parse.
std::optional<QDateTime> voteMade(const DecisionView& decision);
// closedAt, else createdAt, in local time; an unreadable text orders before
// every real date.
QDateTime voteLast(const DecisionView& decision);
// Distinct local years of createdAt, newest first.
std::vector<int> voteYears(const std::vector<DecisionView>& decisions);

QString statusText(DecisionStatus status);
QString subkindLabel(const std::optional<QString>& subkind);
QString kindLabel(ProposalKind kind);
QString voteKindLine(const DecisionView& decision);
QString voteTypeLabel(std::optional<ProposalKind> kind, const std::optional<QString>& subkind,
                      qint64 minLeave, RoundMode roundMode, std::optional<VoteType> voteType);
QString myVoteText(const DecisionOption& option);
QString categoryOf(std::optional<ProposalKind> kind, const std::optional<QString>& subkind);

// 05.03.2025 and 05.03.2025 09:07 in local time; "" when absent or unreadable.
QString voteDay(const std::optional<QString>& text);
QString voteDayTime(const std::optional<QString>& text);
// The countdown to the instant: "3 zile 04:05:06", "00:59:59" or
// "termenul a trecut"; "" when absent or unreadable.
QString timeLeft(const std::optional<QString>& text, const QDateTime& now);
QString timeLeft(const std::optional<QString>& text);

// details when it is an object, else an empty object.
Json voteDetails(const DecisionView& decision);
// details' "minLeave" cut to an integer; 3 when missing or not a number.
qint64 splitMinLeave(const DecisionView& decision);
bool supergroupLevel(const DecisionView& decision);

} // namespace quorvane
