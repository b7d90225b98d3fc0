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

// What a standard proposal starts from: its reserved number and the fields
// the server defines for its type.
struct StdStart {
    QString id;
    std::vector<ProposalFieldDef> defs;
};

// Reserves the number, then reads the definitions. A reply without a number
// fails: files could not be filed under it, nor the proposal sent.
QCoro::Task<StdStart> startStd(GroupsApi& api, QString groupId, ProposalKind kind, QString sub);

// Uploads, one after another, the picked files not uploaded yet, under the
// reserved number; each result stays on its file, so after a failure the
// next send uploads only the rest.
QCoro::Task<> uploadPending(std::shared_ptr<ProposalDraft> draft, DocsApi& docs);

// Sends the draft: a split as the split vote, anything else (after the
// uploads of a standard proposal) as a proposal of the group. `alive` is
// asked after every wait; when it says no, nothing more is sent and the
// result is none. A draft that is not ready fails with what is missing.
QCoro::Task<std::optional<DecisionView>> sendProposal(std::shared_ptr<ProposalDraft> draft,
                                                      GroupsService& groups, Api& api,
                                                      DocsApi* docs, std::function<bool()> alive);

// The toast after a send.
QString sentText(const DecisionView& decision);

} // namespace quorvane
