#pragma once

#include "result_card.h"

namespace quorvane {

// A supergroup decision voted group by group: the count mode, the running total
// and the tree of member groups; a row with its own decision opens it.
QWidget* groupVotesCard(const DecisionView& decision, const VoteCardContext& context);

} // namespace quorvane
