#include "proposal_send.h"

#include "core/failure.h"
#include "features/docs/docs_api.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"

namespace quorvane {

QCoro::Task<StdStart> startStd(GroupsApi& api, QString groupId, ProposalKind kind, QString sub) {
    StdStart start;
    start.id = (co_await api.newProposalId(groupId)).trimmed();
    if (start.id.isEmpty())
        throw Failure(QStringLiteral("Serverul nu a dat un număr propunerii. Încearcă din nou."));
    start.defs = co_await api.fieldDefs(kind, sub);
    co_return start;
}

QCoro::Task<> uploadPending(std::shared_ptr<ProposalDraft> draft, DocsApi& docs) {
    if (!draft->proposalId) throw Failure(QStringLiteral("Propunerea nu are încă un număr."));
    for (const int i : draft->pendingUploads()) {
        // The list may change between uploads: find the file again by name.
        const QString name = draft->files[std::size_t(i)].name;
        const QByteArray bytes = draft->files[std::size_t(i)].bytes;
        DocProposalFile done =
            co_await docs.addProposalFile(draft->groupId, *draft->proposalId, name, bytes);
        for (auto& f : draft->files)
            if (f.name == name && !f.uploaded) f.uploaded = std::move(done);
    }
}

QCoro::Task<std::optional<DecisionView>> sendProposal(std::shared_ptr<ProposalDraft> draft,
                                                      GroupsService& groups, Api& api,
                                                      DocsApi* docs, std::function<bool()> alive) {
    if (const QString gap = draft->missing(); !gap.isEmpty()) throw Failure(gap);
    if (draft->sub == QStringLiteral("split")) {
        GogApi gog(api);
        DecisionView made = co_await gog.proposeSplit(draft->groupId, draft->splitName.trimmed());
        if (!alive()) co_return std::nullopt;
        co_return made;
    }
    if (draft->standard() && !draft->pendingUploads().empty()) {
        if (!docs) throw Failure(QStringLiteral("Documentele nu sunt disponibile acum."));
        co_await uploadPending(draft, *docs);
    }
    if (!alive()) co_return std::nullopt;
    DecisionView made = co_await groups.propose(draft->groupId, draft->request());
    if (!alive()) co_return std::nullopt;
    co_return made;
}

QString sentText(const DecisionView& decision) {
    if (decision.status == DecisionStatus::presenting)
        return QStringLiteral("A strâns susținerea: e inițiativă, în prezentare");
    return QStringLiteral("Propunerea e trimisă: strânge susținere (%1 din %2); la 25% devine "
                          "inițiativă")
        .arg(decision.supports.value_or(1))
        .arg(decision.supportsNeeded.value_or(1));
}

} // namespace quorvane
