#pragma once

#include "features/decisions/proposal_draft.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

class Api;
class DocsApi;
class GroupsApi;
class GroupsService;

// The draft's proposal number, reserved on the first call and kept on the
// draft for every later send. A reply without a number fails: files could
// not be filed under it, nor the proposal sent.
QCoro::Task<QString> reserveNumber(std::shared_ptr<ProposalDraft> draft, GroupsApi& api);

// Uploads, one after another, the picked files not uploaded yet, under the
// reserved number; each result stays on its file, so after a failure the
// next send uploads only the rest.
QCoro::Task<> uploadPending(std::shared_ptr<ProposalDraft> draft, DocsApi& docs);

// Sends the draft: a split as the split vote, anything else (after the
// number and the uploads of a standard proposal, and a second readiness
// check) as a proposal of the group. `alive` is asked after every wait;
// when it says no, nothing more is sent and the result is none. A draft
// that is not ready fails with what is missing.
QCoro::Task<std::optional<DecisionView>> sendProposal(std::shared_ptr<ProposalDraft> draft,
                                                      GroupsService& groups, Api& api,
                                                      DocsApi* docs, std::function<bool()> alive);

// The toast after a send.
QString sentText(const DecisionView& decision);

} // namespace quorvane
