#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/proposal_records.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// What the decision screen shows of a proposal's fields.
struct ProposalFieldsView {
    // Values other than files, in the server's order; a required one left
    // empty is not shown.
    std::vector<ProposalField> shown;
    // File fields holding a file, in the server's order.
    std::vector<ProposalField> attached;
    bool anyFileField = false;
    // There are file fields and none of them is required.
    bool optionalFiles = false;
};
ProposalFieldsView proposalFieldsView(const std::vector<ProposalField>& fields);

// The name a file field shows: the last part of its path, else of its value.
QString proposalFileName(const ProposalField& field);

// "<category title> · <sub-kind label>", or none without a kind.
std::optional<QString> proposalHeading(const DecisionView& decision);

} // namespace quorvane
