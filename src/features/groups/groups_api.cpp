/*
 * Sends the client's requests about groups, invitations, proposals and decisions, one coroutine
 * per server route. A method builds its path with the helpers below, fills a request body where
 * the route takes one, awaits m_api and turns the reply into a record or a list of records.
 * Nothing is cached here and the round a decision is in is not tracked: callers get the state the
 * server answered with and must keep it themselves. Parameters are taken by value so that they
 * live in the coroutine's own frame, where a reference could dangle once the coroutine is
 * suspended.
 */
#include "groups_api.h"

#include "core/global_ids.h"
#include "core/route_path.h"

namespace quorvane {

namespace {
// The tail brings its own leading slash, as in "/topics". The default, an empty tail, is for
// requests on the group itself, such as detail().
QString groupPath(const QString& groupId, const QString& tail = {}) {
    return RoutePath("/groups").id(groupId).add(tail);
}
QString decisionPath(const QString& decisionId, const QString& tail) {
    return RoutePath("/decisions").id(decisionId).add(tail);
}
QString invitePath(const QString& inviteId, const QString& tail = {}) {
    return RoutePath("/invites").id(inviteId).add(tail);
}
// A numbered step of a round, in decimal: "/paragraphs/3/vote".
QString numbered(const char* kind, qint64 n, const char* action) {
    // Each arg() fills the lowest numbered marker still left, so the order of the three calls
    // matters. The kind must hold no percent marker of its own, or a later arg() would fill that
    // one; the callers pass fixed words. The number gets no digit grouping: ("articles", 1000,
    // "final") gives "/articles/1000/final".
    return QStringLiteral("/%1/%2/%3").arg(QLatin1String(kind)).arg(n).arg(QLatin1String(action));
}
} // namespace

// Memberships and invitations.

QCoro::Task<std::vector<GroupView>> GroupsApi::mine() {
    // The same path serves create(); GET lists the groups and POST adds one.
    co_return read::replyList<GroupView>(co_await m_api.get(QStringLiteral("/groups")));
}

QCoro::Task<std::vector<InviteView>> GroupsApi::invites() {
    co_return read::replyList<InviteView>(co_await m_api.get(QStringLiteral("/invites")));
}

QCoro::Task<GroupDetail> GroupsApi::detail(QString groupId) {
    co_return read::reply<GroupDetail>(co_await m_api.get(groupPath(groupId)));
}

QCoro::Task<GroupView> GroupsApi::create(QString name, GroupTier tier, QString kind,
                                         std::optional<QString> description, Admission admission) {
    CreateGroupReq body;
    // The id is made on this device and sent along, unlike a proposal id, which newProposalId()
    // asks the server for. It is requested anew in each call, so repeating create() is not a
    // resend of the same body.
    body.id = GlobalIds::newId(QStringLiteral("grp"));
    body.name = std::move(name);
    body.tier = tier;
    body.kind = std::move(kind);
    body.description = std::move(description);
    body.admission = admission;
    co_return read::reply<GroupView>(co_await m_api.post(QStringLiteral("/groups"), body.toJson()));
}

QCoro::Task<InviteView> GroupsApi::invite(QString groupId, std::optional<QString> email,
                                          std::optional<QString> username) {
    InviteReq body;
    // Set by name because both values have the same type: the method takes the email first and the
    // username second, and a swap would compile unnoticed.
    body.username = std::move(username);
    body.email = std::move(email);
    co_return read::reply<InviteView>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/invites")), body.toJson()));
}

QCoro::Task<GroupView> GroupsApi::accept(QString inviteId) {
    co_return read::reply<GroupView>(
        co_await m_api.post(invitePath(inviteId, QStringLiteral("/accept"))));
}

QCoro::Task<> GroupsApi::decline(QString inviteId) {
    // The reply is awaited but not read, so the caller resumes when the request has ended and gets
    // no record. accept() differs in that it returns the group joined.
    co_await m_api.post(invitePath(inviteId, QStringLiteral("/decline")));
}

QCoro::Task<> GroupsApi::cancelInvite(QString inviteId) {
    // Addresses the invitation itself, without a tail; the DELETE method says what is to happen.
    co_await m_api.del(invitePath(inviteId));
}

QCoro::Task<GroupView> GroupsApi::setMySettings(QString groupId, std::optional<bool> acceptsCalls,
                                                std::optional<bool> notifyPosts,
                                                std::optional<bool> notifyChat) {
    // Filled by position with three values of one type, so their order must match the declaration
    // of MemberSettingsReq; the compiler would not notice a swap. Being optional, each can be
    // none, which is distinct from false.
    const MemberSettingsReq body{acceptsCalls, notifyPosts, notifyChat};
    co_return read::reply<GroupView>(
        co_await m_api.put(groupPath(groupId, QStringLiteral("/me")), body.toJson()));
}

QCoro::Task<GroupView> GroupsApi::setGroupNotify(QString groupId, bool notifyPosts, bool notifyChat,
                                                 std::optional<Admission> admission,
                                                 std::optional<qint64> noticeKeepHours) {
    GroupNotifyReq body;
    body.notifyPosts = notifyPosts;
    body.notifyChat = notifyChat;
    // These two may be none and are handed on that way, while both notify flags need a value in
    // every call. To change one flag, the caller has to pass the present value of the other.
    body.admission = admission;
    body.noticeKeepHours = noticeKeepHours;
    co_return read::reply<GroupView>(
        co_await m_api.put(groupPath(groupId, QStringLiteral("/notify")), body.toJson()));
}

QCoro::Task<> GroupsApi::leave(QString groupId, QString reason) {
    const LeaveReq body{std::move(reason)};
    co_await m_api.post(groupPath(groupId, QStringLiteral("/leave")), body.toJson());
}

// Topics.

QCoro::Task<std::vector<Topic>> GroupsApi::topics(QString groupId) {
    co_return read::replyList<Topic>(
        co_await m_api.get(groupPath(groupId, QStringLiteral("/topics"))));
}

QCoro::Task<Topic> GroupsApi::createTopic(QString groupId, QString name) {
    const TopicReq body{std::move(name)};
    co_return read::reply<Topic>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/topics")), body.toJson()));
}

// Decisions.

QCoro::Task<std::vector<DecisionView>> GroupsApi::decisions(QString groupId) {
    co_return read::replyList<DecisionView>(
        co_await m_api.get(groupPath(groupId, QStringLiteral("/decisions"))));
}

QCoro::Task<DecisionView> GroupsApi::vote(QString decisionId, qint64 optionId) {
    // Expects DecisionOption::id. The reply is the whole decision, so counts and myVote can be
    // refreshed from it without another request.
    const VoteReq body{optionId};
    co_return read::reply<DecisionView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/vote")), body.toJson()));
}

QCoro::Task<DecisionView> GroupsApi::candidate(QString decisionId) {
    // Posts no body: the decision is in the path, and no person is named in the request. support()
    // and presentationLive() work the same way.
    co_return read::reply<DecisionView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/candidate"))));
}

QCoro::Task<DecisionView> GroupsApi::support(QString decisionId) {
    co_return read::reply<DecisionView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/support"))));
}

QCoro::Task<DecisionView> GroupsApi::presentationLive(QString decisionId) {
    co_return read::reply<DecisionView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/presentation-live"))));
}

// Proposal catalogue and proposals.

QCoro::Task<std::vector<ProposalTypeView>> GroupsApi::proposalTypes() {
    co_return read::replyList<ProposalTypeView>(
        co_await m_api.get(QStringLiteral("/proposal-types")));
}

QCoro::Task<std::vector<VoteLevel>> GroupsApi::voteLevels(QString groupId) {
    co_return read::replyList<VoteLevel>(
        co_await m_api.get(groupPath(groupId, QStringLiteral("/vote-levels"))));
}

QCoro::Task<QString> GroupsApi::newProposalId(QString groupId) {
    // Posts an explicit empty object, where the other calls without data pass no body at all. The
    // reply is a record of which only the id is handed on.
    const Json reply =
        co_await m_api.post(groupPath(groupId, QStringLiteral("/proposals/id")), Json::object());
    co_return read::reply<ProposalIdView>(reply).id;
}

QCoro::Task<std::vector<ProposalFieldDef>> GroupsApi::fieldDefs(ProposalKind kind,
                                                                QString subkind) {
    // Both parts go in as path segments of their own, the kind by its wire name, so
    // ProposalKind::externalRole becomes "externalRole". Pass a known kind, since unknown has no
    // entry in the names table.
    const QString path = RoutePath("/proposal-fields").id(wireName(kind)).id(subkind);
    co_return read::replyList<ProposalFieldDef>(co_await m_api.get(path));
}

QCoro::Task<DecisionView> GroupsApi::propose(QString groupId, ProposalReq proposal) {
    co_return read::reply<DecisionView>(
        co_await m_api.post(groupPath(groupId, QStringLiteral("/proposals")), proposal.toJson()));
}

QCoro::Task<std::vector<ProposalField>> GroupsApi::decisionFields(QString decisionId) {
    // Returns the fields of one existing decision, whereas fieldDefs() asks for definitions by
    // kind and subkind before there is a decision.
    co_return read::replyList<ProposalField>(
        co_await m_api.get(decisionPath(decisionId, QStringLiteral("/fields"))));
}

// Drafting and validation cycle.

QCoro::Task<DocCycleView> GroupsApi::cycle(QString decisionId) {
    co_return read::reply<DocCycleView>(
        co_await m_api.get(decisionPath(decisionId, QStringLiteral("/cycle"))));
}

QCoro::Task<DocCycleView> GroupsApi::setValidators(QString decisionId, QStringList uids) {
    // Sends the complete list given, in its order, and not a difference to the validators already
    // set.
    const ValidatorsReq body{std::move(uids)};
    co_return read::reply<DocCycleView>(
        co_await m_api.put(decisionPath(decisionId, QStringLiteral("/validators")), body.toJson()));
}

QCoro::Task<DocCycleView> GroupsApi::validation(QString decisionId, bool ok,
                                                std::optional<QString> motiv) {
    // The reason is moved into the body, so motiv must not be used after this line. decisionId is
    // left untouched because the path is still to be built from it.
    const ValidationReq body{ok, std::move(motiv)};
    co_return read::reply<DocCycleView>(co_await m_api.post(
        decisionPath(decisionId, QStringLiteral("/validation")), body.toJson()));
}

QCoro::Task<DocCycleView> GroupsApi::withdraw(QString decisionId) {
    co_return read::reply<DocCycleView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/withdraw"))));
}

QCoro::Task<DocCycleView> GroupsApi::draftingDone(QString decisionId) {
    co_return read::reply<DocCycleView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/drafting-done"))));
}

// Paragraph rounds.

QCoro::Task<ParagraphsView> GroupsApi::paragraphs(QString decisionId) {
    co_return read::reply<ParagraphsView>(
        co_await m_api.get(decisionPath(decisionId, QStringLiteral("/paragraphs"))));
}

QCoro::Task<ParagraphsView> GroupsApi::paragraphVote(QString decisionId, qint64 index,
                                                     QString choice, std::optional<QString> motiv) {
    // The index goes into the path as it is, with no shift between shown and sent numbers: the
    // paragraph shown as 3 has idx 2 and is voted on at "/paragraphs/2/vote". The reply holds all
    // paragraphs of the view, not just this one.
    const ParagraphVoteReq body{std::move(choice), std::move(motiv)};
    co_return read::reply<ParagraphsView>(co_await m_api.post(
        decisionPath(decisionId, numbered("paragraphs", index, "vote")), body.toJson()));
}

QCoro::Task<ParagraphsView> GroupsApi::paragraphRewrite(QString decisionId, qint64 index,
                                                        QString text) {
    const ParagraphRewriteReq body{std::move(text)};
    co_return read::reply<ParagraphsView>(co_await m_api.post(
        decisionPath(decisionId, numbered("paragraphs", index, "rewrite")), body.toJson()));
}

QCoro::Task<ParagraphsView> GroupsApi::paragraphsDone(QString decisionId) {
    // Carries no index, unlike the vote and the rewrite, so it speaks for the decision's
    // paragraphs as a whole.
    co_return read::reply<ParagraphsView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/paragraphs/done"))));
}

// Article rounds.

QCoro::Task<ArticlesView> GroupsApi::articles(QString decisionId) {
    co_return read::reply<ArticlesView>(
        co_await m_api.get(decisionPath(decisionId, QStringLiteral("/articles"))));
}

QCoro::Task<ArticlesView> GroupsApi::amend(QString decisionId, qint64 index, bool abrogate,
                                           std::optional<QString> text) {
    // Withdrawing takes this route too: amend(id, 4, false, std::nullopt) posts to
    // "/articles/4/amendment" with neither abrogation nor text. A text that is present but empty
    // is a different value from none.
    const AmendmentReq body{abrogate, std::move(text)};
    co_return read::reply<ArticlesView>(co_await m_api.post(
        decisionPath(decisionId, numbered("articles", index, "amendment")), body.toJson()));
}

QCoro::Task<ArticlesView> GroupsApi::articleFinal(QString decisionId, qint64 index, bool abrogate,
                                                  std::optional<QString> text) {
    // Takes the same arguments as amend(), but is meant for the common form of an article with
    // needsMerge set. Calling the wrong one of the two would compile.
    const ArticleFinalReq body{abrogate, std::move(text)};
    co_return read::reply<ArticlesView>(co_await m_api.post(
        decisionPath(decisionId, numbered("articles", index, "final")), body.toJson()));
}

QCoro::Task<ArticlesView> GroupsApi::articleVote(QString decisionId, qint64 index, QString choice) {
    const ArticleVoteReq body{std::move(choice)};
    co_return read::reply<ArticlesView>(co_await m_api.post(
        decisionPath(decisionId, numbered("articles", index, "vote")), body.toJson()));
}

QCoro::Task<ArticlesView> GroupsApi::amendmentVote(QString decisionId, qint64 amendmentId,
                                                   QString choice) {
    // Takes the id of the amendment, not the index of its article, and both are qint64, so the
    // compiler cannot tell them apart. Amendment 12 of article 4 is voted on at
    // "/amendments/12/vote", with no mention of the article.
    const ArticleVoteReq body{std::move(choice)};
    co_return read::reply<ArticlesView>(co_await m_api.post(
        decisionPath(decisionId, numbered("amendments", amendmentId, "vote")), body.toJson()));
}

QCoro::Task<ArticlesView> GroupsApi::articlesDone(QString decisionId) {
    co_return read::reply<ArticlesView>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/articles/done"))));
}

// Messages of an initiative.

QCoro::Task<DecisionMessages> GroupsApi::messages(QString decisionId) {
    // Read as one record, since the list comes inside an object; replyList, used for topics and
    // decisions, would not fit here.
    co_return read::reply<DecisionMessages>(
        co_await m_api.get(decisionPath(decisionId, QStringLiteral("/messages"))));
}

QCoro::Task<DecisionMessages> GroupsApi::postMessage(QString decisionId, QString text) {
    const DecisionMessageReq body{std::move(text)};
    // The answer has the same form as that of messages(), so the caller can show it without
    // fetching the discussion again.
    co_return read::reply<DecisionMessages>(
        co_await m_api.post(decisionPath(decisionId, QStringLiteral("/messages")), body.toJson()));
}

} // namespace quorvane
