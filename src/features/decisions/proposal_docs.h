#pragma once

#include "features/decisions/final_doc.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"

#include <QCoroTask>
#include <QStringList>
#include <vector>

namespace quorvane {

class DocsApi;

// The groups whose documents a proposal may name: the group itself, then, at
// the supergroup level, the user's memberships that stand for that supergroup.
QStringList docGroups(const QString& groupId, const VoteLevel* level, bool atSupergroup,
                      const std::vector<GroupView>& memberships);

// Every file of those groups, one group after another in the reply's order;
// a file of another group than the first is named "Supergrup · <name>".
QCoro::Task<std::vector<ChosenDoc>> listDocChoices(DocsApi& docs, QStringList groups);

} // namespace quorvane
