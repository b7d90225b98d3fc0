/*
 * Turns decision records into JSON and back from one key list per record. Each list() pairs wire
 * keys with members, and the fromJson() and toJson() that follow hand the record to readFields and
 * writeFields, which work from that list. The order of the calls is the order of the keys written.
 * A member left out of its list would stay at its default after reading and be missing from the
 * output, while a defaulted operator== would still compare it.
 */
#include "decision_records.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<DecisionOption> {
    // With auto& the record may be const or not, so one list serves both toJson(), which is const,
    // and fromJson(), which fills a new record.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("label", r.label);
        v("ref", r.ref);
        v("votes", r.votes);
        v("active", r.active);
    }
};

DecisionOption DecisionOption::fromJson(const Json& obj) {
    return readFields<DecisionOption>(obj);
}
Json DecisionOption::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<DecisionAction> {
    static void list(auto& r, auto& v) {
        v("type", r.type);
        // Raw Json, so effects of different types need no parameter records of their own here.
        v("params", r.params);
        v("done", r.done);
    }
};

DecisionAction DecisionAction::fromJson(const Json& obj) {
    return readFields<DecisionAction>(obj);
}
Json DecisionAction::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Ballot> {
    static void list(auto& r, auto& v) {
        v("user", r.user);
        v("optionId", r.optionId);
    }
};

Ballot Ballot::fromJson(const Json& obj) {
    return readFields<Ballot>(obj);
}
Json Ballot::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupSupport> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("name", r.name);
        v("have", r.have);
        v("need", r.need);
    }
};

GroupSupport GroupSupport::fromJson(const Json& obj) {
    return readFields<GroupSupport>(obj);
}
Json GroupSupport::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupWeightVote> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("name", r.name);
        v("members", r.members);
        v("importance", r.importance);
        v("weight", r.weight);
        v("choice", r.choice);
        v("decisionId", r.decisionId);
        v("leader", r.leader);
        v("yes", r.yes);
        v("no", r.no);
        v("abstain", r.abstain);
        v("voted", r.voted);
        // The children are records of this same type, so reading and writing recurse. A grouping
        // of two groups, one of which is again a grouping of three, takes 1 + 2 + 3 = 6 records.
        // Only the data sets the depth.
        v("children", r.children);
    }
};

GroupWeightVote GroupWeightVote::fromJson(const Json& obj) {
    return readFields<GroupWeightVote>(obj);
}
Json GroupWeightVote::toJson() const {
    return writeFields(*this);
}

// Follows the declaration order of the struct, so a new field goes to the same place in both.
// Renaming a member is local to the program, but changing a quoted key changes the wire format,
// and the compiler does not compare the two.
template <> struct Fields<DecisionView> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("groupId", r.groupId);
        v("title", r.title);
        v("description", r.description);
        v("status", r.status);
        v("createdBy", r.createdBy);
        v("createdAt", r.createdAt);
        v("deadline", r.deadline);
        v("voters", r.voters);
        v("majority", r.majority);
        v("voted", r.voted);
        v("options", r.options);
        v("actions", r.actions);
        v("myVote", r.myVote);
        v("roundMode", r.roundMode);
        v("round", r.round);
        v("subject", r.subject);
        v("waitingFor", r.waitingFor);
        v("kind", r.kind);
        v("subkind", r.subkind);
        v("details", r.details);
        v("supports", r.supports);
        v("supportsNeeded", r.supportsNeeded);
        v("supportDeadline", r.supportDeadline);
        v("mySupport", r.mySupport);
        v("openedAt", r.openedAt);
        v("closedAt", r.closedAt);
        v("openBallot", r.openBallot);
        v("ballots", r.ballots);
        v("notVoted", r.notVoted);
        v("groupSupports", r.groupSupports);
        v("groupVotes", r.groupVotes);
        v("voteType", r.voteType);
        v("countMode", r.countMode);
        v("presentUntil", r.presentUntil);
        v("presentDays", r.presentDays);
        v("voteDays", r.voteDays);
        v("presentLiveAt", r.presentLiveAt);
        v("yes", r.yes);
        v("no", r.no);
        v("abstain", r.abstain);
        v("tieByLeader", r.tieByLeader);
        v("messages", r.messages);
        v("applied", r.applied);
        v("typeId", r.typeId);
        v("paragraphPhase", r.paragraphPhase);
        v("paragraphTotal", r.paragraphTotal);
        v("paragraphFallen", r.paragraphFallen);
        v("articlePhase", r.articlePhase);
        v("articleTotal", r.articleTotal);
        v("articleFallen", r.articleFallen);
    }
};

DecisionView DecisionView::fromJson(const Json& obj) {
    return readFields<DecisionView>(obj);
}
Json DecisionView::toJson() const {
    return writeFields(*this);
}

// Used for writing only, as a vote body has no fromJson(). The value is the option's id and not
// its position: with options of ids 4 and 9, a vote for the second sends 9.
template <> struct Fields<VoteReq> {
    static void list(auto& r, auto& v) { v("optionId", r.optionId); }
};

Json VoteReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
