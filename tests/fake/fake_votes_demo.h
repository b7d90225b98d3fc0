#pragma once

#include <QString>

namespace quorvane::fake {

class FakeGroups;

// The development run's decisions of one group: one in every stage a vote
// goes through, from a proposal gathering support to a decision applied.
void seedVoteStages(FakeGroups& groups, const QString& groupId);

} // namespace quorvane::fake
