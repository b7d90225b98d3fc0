/*
 * Turns operations on groups, invitations, decisions and document rounds into requests over a
 * borrowed Api, each handed back as a coroutine task to await. GroupsService holds one such client
 * for its session's Api and adds the caching, reloading and signals that this class leaves out.
 * Calls that change a document's cycle, paragraphs or articles return the same view type as the
 * call that reads them, so a caller can take in either reply the same way.
 */
#pragma once

#include "decision_records.h"
#include "drafting_records.h"
#include "group_online.h" // read by the groups service from the realtime channel
#include "groups_records.h"
#include "proposal_records.h"
#include "topic_records.h"

#include "core/api.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// Client of the groups endpoints: memberships, invitations, topics, decisions,
// proposals and the drafting rounds of document decisions. One request per
// operation, no state; every id goes into the path as one encoded segment.
// A reply read as a record must be an object, a list a list of objects.
class GroupsApi {
public:
    // Only a reference is kept, so the Api must outlive this client.
    explicit GroupsApi(Api& api) : m_api(api) {}

    // Memberships and invitations.
    QCoro::Task<std::vector<GroupView>> mine();
    QCoro::Task<std::vector<InviteView>> invites();
    // Parameters are taken by value throughout: a coroutine can go on after its caller's
    // temporaries are gone, and a reference would then dangle.
    QCoro::Task<GroupDetail> detail(QString groupId);
    QCoro::Task<GroupView> create(QString name, GroupTier tier, QString kind,
                                  std::optional<QString> description, Admission admission);
    // Both addresses have the same type, so a swapped pair still compiles: the e-mail address
    // comes first here, while InviteReq declares the user name first.
    QCoro::Task<InviteView> invite(QString groupId, std::optional<QString> email,
                                   std::optional<QString> username);
    // Can end in EmptyReplyError, which GroupsService takes as done because its refresh brings the
    // membership; a caller that needs the GroupView has to handle it.
    QCoro::Task<GroupView> accept(QString inviteId);
    QCoro::Task<> decline(QString inviteId);
    QCoro::Task<> cancelInvite(QString inviteId);
    QCoro::Task<GroupView> setMySettings(QString groupId, std::optional<bool> acceptsCalls,
                                         std::optional<bool> notifyPosts,
                                         std::optional<bool> notifyChat);
    // Unlike in setMySettings, the two switches are not optional, so a caller that changes one
    // must also pass the current value of the other.
    QCoro::Task<GroupView> setGroupNotify(QString groupId, bool notifyPosts, bool notifyChat,
                                          std::optional<Admission> admission,
                                          std::optional<qint64> noticeKeepHours);
    QCoro::Task<> leave(QString groupId, QString reason);

    // Topics.
    QCoro::Task<std::vector<Topic>> topics(QString groupId);
    QCoro::Task<Topic> createTopic(QString groupId, QString name);

    // Decisions.
    QCoro::Task<std::vector<DecisionView>> decisions(QString groupId);
    QCoro::Task<DecisionView> vote(QString decisionId, qint64 optionId);
    QCoro::Task<DecisionView> candidate(QString decisionId);
    QCoro::Task<DecisionView> support(QString decisionId);
    QCoro::Task<DecisionView> presentationLive(QString decisionId);

    // Proposal catalogue and proposals.
    QCoro::Task<std::vector<ProposalTypeView>> proposalTypes();
    QCoro::Task<std::vector<VoteLevel>> voteLevels(QString groupId);
    QCoro::Task<QString> newProposalId(QString groupId);
    QCoro::Task<std::vector<ProposalFieldDef>> fieldDefs(ProposalKind kind, QString subkind);
    QCoro::Task<DecisionView> propose(QString groupId, ProposalReq proposal);
    QCoro::Task<std::vector<ProposalField>> decisionFields(QString decisionId);

    // Drafting and validation cycle of a document.
    QCoro::Task<DocCycleView> cycle(QString decisionId);
    QCoro::Task<DocCycleView> setValidators(QString decisionId, QStringList uids);
    QCoro::Task<DocCycleView> validation(QString decisionId, bool ok,
                                         std::optional<QString> motiv = std::nullopt);
    QCoro::Task<DocCycleView> withdraw(QString decisionId);
    QCoro::Task<DocCycleView> draftingDone(QString decisionId);

    // Paragraph rounds.
    QCoro::Task<ParagraphsView> paragraphs(QString decisionId);
    QCoro::Task<ParagraphsView> paragraphVote(QString decisionId, qint64 index, QString choice,
                                              std::optional<QString> motiv = std::nullopt);
    QCoro::Task<ParagraphsView> paragraphRewrite(QString decisionId, qint64 index, QString text);
    QCoro::Task<ParagraphsView> paragraphsDone(QString decisionId);

    // Article rounds.
    QCoro::Task<ArticlesView> articles(QString decisionId);
    QCoro::Task<ArticlesView> amend(QString decisionId, qint64 index, bool abrogate = false,
                                    std::optional<QString> text = std::nullopt);
    // Takes the same pair as amend but without defaults, so each caller spells out both abrogate
    // and text.
    QCoro::Task<ArticlesView> articleFinal(QString decisionId, qint64 index, bool abrogate,
                                           std::optional<QString> text);
    QCoro::Task<ArticlesView> articleVote(QString decisionId, qint64 index, QString choice);
    // Expects the amendment's id, where articleVote expects an article's index. Both are qint64,
    // so the compiler does not catch a mix-up.
    QCoro::Task<ArticlesView> amendmentVote(QString decisionId, qint64 amendmentId, QString choice);
    QCoro::Task<ArticlesView> articlesDone(QString decisionId);

    // Messages of an initiative.
    QCoro::Task<DecisionMessages> messages(QString decisionId);
    QCoro::Task<DecisionMessages> postMessage(QString decisionId, QString text);

private:
    Api& m_api;
};

} // namespace quorvane
