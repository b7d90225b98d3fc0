/*
 * Carries a draft from ready to sent through a chain of waits: readiness check, number, uploads,
 * second check, then the post. The draft is shared and can be edited during any wait, so what was
 * read before one is copied or looked up again after it. Failures leave as exceptions, while the
 * number and finished uploads stay on the draft for a retry.
 */
#include "proposal_send.h"

#include "core/failure.h"
#include "features/docs/docs_api.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"

namespace quorvane {

QCoro::Task<QString> reserveNumber(std::shared_ptr<ProposalDraft> draft, GroupsApi& api) {
    if (draft->proposalId) {
        // Returned as a copy: QCoro moves from a non-const lvalue given to co_return.
        const QString kept = *draft->proposalId;
        co_return kept;
    }
    const QString groupId = draft->groupId;
    const QString id = (co_await api.newProposalId(groupId)).trimmed();
    if (id.isEmpty())
        throw Failure(QStringLiteral("Serverul nu a dat un număr propunerii. Încearcă din nou."));
    // Stored only once known to be non-empty, so a failed call leaves the draft without a number
    // and the next send asks again.
    draft->proposalId = id;
    co_return id;
}

namespace {

// The pointer goes into draft.files and holds only until that list changes, so never keep it
// across a co_await. Null means the file is gone or already uploaded.
PickedFile* pendingFile(ProposalDraft& draft, const QString& name) {
    for (PickedFile& f : draft.files)
        if (f.name == name && !f.uploaded) return &f;
    return nullptr;
}

} // namespace

QCoro::Task<> uploadPending(std::shared_ptr<ProposalDraft> draft, DocsApi& docs) {
    if (!draft->proposalId) throw Failure(QStringLiteral("Propunerea nu are încă un număr."));
    const QString groupId = draft->groupId;
    const QString proposalId = *draft->proposalId;
    // Keyed by name, never by place: the list may change while a file uploads.
    QStringList names;
    for (const int i : draft->pendingUploads())
        names << draft->files[std::size_t(i)].name;
    for (const QString& name : std::as_const(names)) {
        const PickedFile* file = pendingFile(*draft, name);
        if (!file) continue; // taken out meanwhile
        // Taken before the wait, because the file may be removed from the list while its upload
        // runs.
        const QByteArray bytes = file->bytes;
        DocProposalFile done = co_await docs.addProposalFile(groupId, proposalId, name, bytes);
        // Looked up afresh: if the file was taken out during the upload, the result is dropped.
        if (PickedFile* still = pendingFile(*draft, name)) still->uploaded = std::move(done);
    }
}

QCoro::Task<std::optional<DecisionView>> sendProposal(std::shared_ptr<ProposalDraft> draft,
                                                      GroupsService& groups, Api& api,
                                                      DocsApi* docs, std::function<bool()> alive) {
    if (const QString gap = draft->missing(); !gap.isEmpty()) throw Failure(gap);
    // A split needs neither number nor files: only the trimmed name goes out, and the function
    // ends here.
    if (draft->sub == QStringLiteral("split")) {
        GogApi gog(api);
        const QString groupId = draft->groupId;
        const QString name = draft->splitName.trimmed();
        DecisionView made = co_await gog.proposeSplit(groupId, name);
        if (!alive()) co_return std::nullopt;
        co_return made;
    }
    if (draft->standard()) {
        // The number is taken only now, so a composer left unsent uses none.
        GroupsApi groupsApi(api);
        co_await reserveNumber(draft, groupsApi);
        if (!alive()) co_return std::nullopt;
        if (!draft->pendingUploads().empty()) {
            if (!docs) throw Failure(QStringLiteral("Documentele nu sunt disponibile acum."));
            co_await uploadPending(draft, *docs);
            if (!alive()) co_return std::nullopt;
        }
        // Asked again right before the post: a required file must not go
        // missing between the uploads and the proposal.
        if (const QString gap = draft->missing(); !gap.isEmpty()) throw Failure(gap);
        // uploadPending works through the names it gathered at its start, so a file picked during
        // the uploads is still pending here. Stopping keeps the proposal from going out without
        // it.
        if (!draft->pendingUploads().empty())
            throw Failure(QStringLiteral("Nu s-au încărcat toate fișierele. Încearcă din nou."));
    }
    if (!alive()) co_return std::nullopt;
    const QString groupId = draft->groupId;
    // Built after the uploads, since files count in the request only once uploaded.
    const ProposalReq request = draft->request();
    DecisionView made = co_await groups.propose(groupId, request);
    // The proposal has already been made at this point; an empty result only means the caller no
    // longer wants it.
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
