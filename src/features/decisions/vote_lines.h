#pragma once

// The short texts of a decision as the vote lists and the "De votat" box show
// it: the state line of a list row, the tally of an open vote, the member's
// own vote and where the decision stands after a vote.

#include "decision_display.h"
#include "vote_stages.h"

#include <QDateTime>
#include <QString>

namespace quorvane {

// The "yes" and "no" counters, else the votes of the first option with that
// ref, else 0.
qint64 yesCount(const DecisionView& decision);
qint64 noCount(const DecisionView& decision);

// The status colour of a list row (opaque ARGB); the decision screen's pill
// has fewer colours (statusColor).
quint32 rowStatusColor(DecisionStatus status);

// Only proposals, presentations and open votes carry a countdown.
bool hasCountdown(const DecisionView& decision);

// The third line of a list row in that stage; countdowns are measured from
// now (invalid: the current time).
QString voteStateLine(const DecisionView& decision, VoteStage stage, const QDateTime& now = {});

// Who voted and what the open vote needs, for the "De votat" card.
QString pendingSummary(const DecisionView& decision);
// The member's vote, with the note that the invitation of their own
// candidate counts as yes.
QString myVoteLine(const DecisionView& decision, const DecisionOption& option,
                   const QString& myUid);
// Where the decision stands after the member's vote.
QString voteOutcome(const DecisionView& decision);

} // namespace quorvane
