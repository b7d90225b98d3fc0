#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace quorvane::fake {

// The groups endpoints: groups and memberships, invitations, topics, decisions
// with their drafting rounds and messages, and the proposal catalogue. State
// is kept as the JSON the server would send; realtime "groupOnline" and
// "groupChanged" messages go out over the server's WebSocket.
class FakeGroups final {
public:
    FakeGroups(FakeServer& server, FakeAccounts& accounts);

    struct Member {
        QString uid;
        QString role = QStringLiteral("member"); // leader, member, pending
        QString joinedAt;
        bool acceptsCalls = false;
        std::optional<bool> notifyPosts;
        std::optional<bool> notifyChat;
    };
    struct Group {
        Json group; // the Group record without "memberCount" (computed)
        QList<Member> members;
        Json topics = Json::array();
    };
    struct Drafting {
        Json cycle;
        Json paragraphs;
        Json articles;
        Json messages = Json::array();
    };

    // Seeding, for tests and the development run.
    Group& addGroup(const QString& id, const QString& name, const QString& leaderUid,
                    const QString& tier = QStringLiteral("primary"));
    void addMember(const QString& groupId, const QString& uid,
                   const QString& role = QStringLiteral("member"));
    QString addInvite(const QString& groupId, const QString& byUid, const QString& toUid);
    Json& addTopic(const QString& groupId, const QString& id, const QString& name);
    Json& addDecision(const QString& groupId, const QString& id, const QString& title);
    // The member's vote, counted as the vote endpoint counts it; uncounted,
    // only the member's own record changes (the test sets the figures).
    void seedVote(const QString& decisionId, const QString& uid, int optionId, bool counted = true);

    Group* group(const QString& id);
    const Group* group(const QString& id) const;
    Json* decision(const QString& id);
    Json* invite(const QString& id);
    const Member* member(const QString& groupId, const QString& uid) const;
    Drafting& drafting(const QString& decisionId);

    // Realtime messages to every open socket.
    void pushOnline(const QString& groupId, const QStringList& uids);
    void pushChanged(const std::optional<QString>& groupId, const std::optional<QString>& what);
    // When set, every change through the endpoints pushes a "groupChanged".
    bool pushOnChange = false;
    // When set, the drafting rounds move on as the server's clock would: each
    // action that finishes a step's work (the last vote of a round, an
    // amendment once every article has one, a validation by the last
    // validator) starts the next step, on the decision too, so the next GET
    // returns it.
    bool playRounds = false;

    // Decisions move through their stages by this clock: a proposal with
    // enough support is presented (or put to the vote when it has no
    // presentation days), a presentation past "presentUntil" opens the vote, a
    // vote past its "deadline" closes by its counts, a proposal past its
    // "supportDeadline" lapses. Every decision request applies it first.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    void settleDecisions();
    // Moves the decision one stage on now; false when it has none to go to.
    bool stepDecision(const QString& id);
    // A decision in each stage in the group, for the development run.
    void seedDecisionStages(const QString& groupId, const QString& otherUid);

    Json proposalTypes;
    // "/proposal-fields/<kind>/<subkind>" answers the type's own definitions
    // (keyed "<kind>/<subkind>") when it has some, else fieldDefs.
    Json fieldDefs;
    QHash<QString, Json> fieldDefsByType;
    // "/decisions/<id>/fields" as listed here, by decision id, instead of the
    // fields the decision's proposal filled.
    QHash<QString, Json> listedFields;
    QSet<QString> online; // uids that announced their presence

private:
    // Route guards: each answers the refusals its resource shares (not signed
    // in, no such group, invitation or decision, not a member), then calls the
    // named handler with what it found.
    using UserHandler = Reply (FakeGroups::*)(Request&, FakeUser&);
    using GroupHandler = Reply (FakeGroups::*)(Request&, FakeUser&, Group&);
    using MemberHandler = Reply (FakeGroups::*)(Request&, FakeUser&, Group&, const Member&);
    using RecordHandler = Reply (FakeGroups::*)(Request&, FakeUser&, Json&);
    void userRoute(const QByteArray& method, const QString& pattern, UserHandler handler);
    void groupRoute(const QByteArray& method, const QString& pattern, GroupHandler handler);
    void memberRoute(const QByteArray& method, const QString& pattern, MemberHandler handler);
    void inviteRoute(const QByteArray& method, const QString& pattern, RecordHandler handler);
    void decisionRoute(const QByteArray& method, const QString& pattern, RecordHandler handler);

    // Groups and the user's own membership (fake_groups_memberships.cpp).
    void installMemberships();
    Reply listGroups(Request& r, FakeUser& u);
    Reply createGroup(Request& r, FakeUser& u);
    Reply groupDetail(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply updateMe(Request& r, FakeUser& u, Group& g);
    Reply leaveGroup(Request& r, FakeUser& u, Group& g);
    Reply setNotify(Request& r, FakeUser& u, Group& g, const Member& m);

    // Invitations (fake_groups_invites.cpp).
    void installInvites();
    Reply listInvites(Request& r, FakeUser& u);
    Reply createInvite(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply acceptInvite(Request& r, FakeUser& u, Json& inv);
    Reply declineInvite(Request& r, FakeUser& u, Json& inv);
    Reply cancelInvite(Request& r, FakeUser& u, Json& inv);

    // Topics (fake_groups_topics.cpp).
    void installTopics();
    Reply listTopics(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply createTopic(Request& r, FakeUser& u, Group& g, const Member& m);

    // The proposal catalogue and new proposals (fake_groups_proposals.cpp).
    void installProposals();
    Reply proposalTypeList(Request& r, FakeUser& u);
    Reply voteLevels(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply reserveProposalId(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply proposalFieldDefs(Request& r, FakeUser& u);
    Reply propose(Request& r, FakeUser& u, Group& g, const Member& m);

    // Decisions, their votes and messages (fake_groups_decisions.cpp).
    void installDecisions();
    Reply listDecisions(Request& r, FakeUser& u, Group& g, const Member& m);
    Reply vote(Request& r, FakeUser& u, Json& d);
    Reply standAsCandidate(Request& r, FakeUser& u, Json& d);
    Reply support(Request& r, FakeUser& u, Json& d);
    Reply presentationLive(Request& r, FakeUser& u, Json& d);
    Reply decisionFields(Request& r, FakeUser& u, Json& d);
    Reply decisionMessages(Request& r, FakeUser& u, Json& d);
    Reply postDecisionMessage(Request& r, FakeUser& u, Json& d);
    // A vote replaces the member's earlier one: the tallies move, the turnout
    // counts each member once.
    void castVote(Json& d, const QString& uid, int optionId);
    // The user's open ballot, and the user no longer among those waiting.
    void recordBallot(Json& d, const QString& uid, int optionId);
    // The decision as this user reads it: "myVote" and "mySupport" are the
    // user's own, and the "yes", "no" and "abstain" counters follow the votes
    // of the options with those refs.
    Json decisionFor(const Json& d, const QString& uid) const;

    // The drafting rounds of document decisions (fake_groups_drafting.cpp).
    void installDrafting();
    Json cycleFor(const Json& d, const FakeUser& u);
    Json paragraphsFor(const Json& d, const FakeUser& u);
    Json articlesFor(const Json& d, const FakeUser& u);
    Reply cycle(Request& r, FakeUser& u, Json& d);
    Reply setValidators(Request& r, FakeUser& u, Json& d);
    Reply validate(Request& r, FakeUser& u, Json& d);
    Reply withdraw(Request& r, FakeUser& u, Json& d);
    Reply draftingDone(Request& r, FakeUser& u, Json& d);
    Reply paragraphs(Request& r, FakeUser& u, Json& d);
    Reply paragraphsDone(Request& r, FakeUser& u, Json& d);
    Reply paragraphVote(Request& r, FakeUser& u, Json& d);
    Reply paragraphRewrite(Request& r, FakeUser& u, Json& d);
    Reply articles(Request& r, FakeUser& u, Json& d);
    Reply articlesDone(Request& r, FakeUser& u, Json& d);
    Reply amendment(Request& r, FakeUser& u, Json& d);
    Reply articleFinal(Request& r, FakeUser& u, Json& d);
    Reply articleVote(Request& r, FakeUser& u, Json& d);
    Reply amendmentVote(Request& r, FakeUser& u, Json& d);
    // The steps of playRounds.
    void startParagraphs(Json& d);
    void closeParagraphVote(Json& d);
    void startArticles(Json& d);
    void closeAmendmentVote(Json& d);
    void closeArticleVote(Json& d);

    void onSocketMessage(const Json& message, const Request& origin);
    void changed(const QString& groupId, const QString& what);

    Json groupJson(const Group& g) const;
    Json groupRef(const Group& g) const;
    Json userRef(const QString& uid) const;
    Json viewOf(const Group& g, const Member& m) const;
    Json detailOf(const Group& g, const Member& m) const;
    Json newMembersOf(const Group& g) const;
    Json inviteViewOf(const Json& invite) const;
    QList<Json> invitesFor(const FakeUser& user) const;
    QString nextId(const QString& prefix);

    FakeServer& m_server;
    FakeAccounts& m_accounts;
    // deques: references handed out stay valid as entries are added
    std::deque<Group> m_groups;
    std::deque<Json> m_invites; // each with the server-side "toUid"
    std::deque<Json> m_decisions;
    QHash<QString, Drafting> m_drafting;
    QHash<QString, Json> m_fields; // decision id → the filled standard fields
    // Kept per member of each decision, never in the decision shared by all.
    QHash<QString, QHash<QString, int>> m_votes; // decision id → uid → option id
    QHash<QString, QSet<QString>> m_supporters;  // decision id → uids
    int m_seq = 0;
};

} // namespace quorvane::fake
