/*
 * Moves decisions through their stages and seeds a group with one decision for each of several
 * stages. stepDecision() pushes one decision a stage on whatever its dates say, while
 * settleDecisions() compares the stored dates with clock() and steps or lapses those that are due.
 * Both work on the decision's JSON, where "status" names the stage and ISO date texts hold the
 * deadlines. recordBallot() keeps the named votes of open ballots, and seedDecisionStages() fills
 * in sample data relative to the current clock.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

#include <algorithm>

namespace quorvane::fake {

using namespace groups;

namespace {

std::string iso(const QDateTime& t) {
    // Qt::ISODate writes whole seconds, so a date read back may lie a fraction of a second before
    // the instant it was made from.
    return t.toString(Qt::ISODate).toStdString();
}

// The instant of a date text of the decision; invalid when missing or empty.
QDateTime instant(const Json& d, const char* key) {
    return QDateTime::fromString(qtext(d, key), Qt::ISODate);
}

int tally(const Json& d, const char* ref) {
    int sum = 0;
    for (const auto& o : d.value("options", Json::array()))
        if (o.value("ref", std::string()) == ref) sum += o.value("votes", 0);
    return sum;
}

void openVote(Json& d, const QDateTime& now) {
    d["status"] = "open";
    d["openedAt"] = iso(now);
    // The deadline counts from the moment the vote opens, with three days when the decision sets
    // no voteDays.
    d["deadline"] = iso(now.addDays(d.value("voteDays", 3)));
}

void closeVote(Json& d, const QDateTime& now) {
    const int yes = tally(d, "yes");
    const int no = tally(d, "no");
    d["yes"] = yes;
    d["no"] = no;
    d["abstain"] = tally(d, "abstain");
    // A strict majority of yes over no is needed and abstentions weigh nothing: 3 yes, 2 no and 4
    // abstaining pass, while 2 against 2, or no votes at all, is rejected.
    d["status"] = yes > no ? "passed" : "rejected";
    d["closedAt"] = iso(now);
}

} // namespace

// Takes the decision to its next stage at once, without looking at deadlines or supports. Returns
// false, and announces nothing, for an unknown id or a status with no next stage here, such as
// "passed" or "lapsed".
bool FakeGroups::stepDecision(const QString& id) {
    Json* d = decision(id);
    if (!d) return false;
    const QDateTime now = clock();
    const std::string status = d->value("status", std::string());
    if (status == "proposal") {
        // Without a presentation period the proposal goes straight to the vote.
        const int days = d->value("presentDays", 0);
        if (days > 0) {
            (*d)["status"] = "presenting";
            (*d)["presentUntil"] = iso(now.addDays(days));
        } else {
            openVote(*d, now);
        }
    } else if (status == "presenting" || status == "drafting" || status == "validating" ||
               status == "paragraphs" || status == "articles") {
        openVote(*d, now);
    } else if (status == "open") {
        closeVote(*d, now);
    } else {
        return false;
    }
    changed(qtext(*d, "groupId"), "decisions");
    return true;
}

void FakeGroups::settleDecisions() {
    const QDateTime now = clock();
    for (auto& d : m_decisions) {
        const QString id = qtext(d, "id");
        // A clock moved far on may carry a decision through several stages.
        for (int guard = 0; guard < 4; ++guard) {
            // Read afresh on each pass, since stepDecision() changes it. With presentUntil past,
            // voteDays 0 and the clock standing still, the first pass opens the vote, the second
            // closes it and the third finds nothing due. With three voting days the second pass
            // already stops.
            const std::string status = d.value("status", std::string());
            const auto due = [&](const char* key) {
                const QDateTime t = instant(d, key);
                // A missing or unreadable date is never due, so such a decision waits for an
                // explicit stepDecision().
                return t.isValid() && t <= now;
            };
            if (status == "proposal" && due("supportDeadline")) {
                d["status"] = "lapsed";
                d["closedAt"] = iso(now);
                changed(qtext(d, "groupId"), "decisions");
            } else if ((status == "presenting" && due("presentUntil")) ||
                       (status == "open" && due("deadline"))) {
                stepDecision(id);
                continue;
            }
            break;
        }
    }
}

void FakeGroups::recordBallot(Json& d, const QString& voter, int optionId) {
    if (!d.value("openBallot", false)) return;
    const std::string uid = s8(voter);
    const auto isUser = [&](const Json& entry) {
        // Ballots wrap the person in "user", while notVoted lists the person directly; both shapes
        // are matched by uid.
        const Json& who = entry.contains("user") ? entry["user"] : entry;
        return who.is_object() && who.value("uid", std::string()) == uid;
    };
    // The voter's earlier ballot is left out before the new one is added, so voting again replaces
    // the choice and moves it to the end. Vote counts are not touched here.
    Json ballots = Json::array();
    for (const auto& b : d.value("ballots", Json::array()))
        if (!isUser(b)) ballots.push_back(b);
    ballots.push_back({{"user", userRef(voter)}, {"optionId", optionId}});
    d["ballots"] = ballots;
    if (d.contains("notVoted")) {
        Json waiting = Json::array();
        for (const auto& w : d["notVoted"])
            if (!isUser(w)) waiting.push_back(w);
        d["notVoted"] = waiting;
    }
}

void FakeGroups::seedDecisionStages(const QString& groupId, const QString& otherUid) {
    const QDateTime now = clock();
    QStringList members;
    if (const Group* g = group(groupId))
        for (const auto& m : g->members)
            members << m.uid;
    // A quarter of the members, at least one, makes a proposal an initiative.
    const int quarter = std::max<int>(1, (int(members.size()) + 3) / 4);
    // Negative values lie in the past and fractions are allowed: 1.2 days is 103680 seconds.
    const auto days = [&](double n) { return iso(now.addSecs(qint64(n * 86400))); };
    // The returned reference is finished with before the next add(), so the seeding does not rely
    // on stored decisions staying in place.
    auto add = [&](const char* id, const char* title, const char* kind, const char* subkind,
                   const char* status) -> Json& {
        Json& d = addDecision(groupId, QString::fromUtf8(id), QString::fromUtf8(title));
        d["kind"] = kind;
        d["subkind"] = subkind;
        d["status"] = status;
        d["createdAt"] = days(-3);
        d["presentDays"] = 2;
        d["voteDays"] = 3;
        return d;
    };
    auto message = [&](const char* id, const char* text) {
        Json& items = drafting(QString::fromUtf8(id)).messages;
        // Ids start at 1 and follow the list's length, read before the new message goes in. The
        // decision holds just the count, which has to be refreshed after each message.
        items.push_back({{"id", int(items.size()) + 1},
                         {"user", userRef(otherUid)},
                         {"text", text},
                         {"at", days(-1)}});
        if (Json* d = decision(QString::fromUtf8(id))) (*d)["messages"] = int(items.size());
    };

    Json& prop =
        add("d-propunere", "Bănci noi în parcul din cartier", "groupDecision", "other", "proposal");
    prop["description"] = "Zece bănci de lemn pe aleea principală, montate primăvara.";
    prop["supports"] = 0;
    prop["supportsNeeded"] = quarter;
    prop["supportDeadline"] = days(5);

    Json& cand = add("d-candidati", "Reprezentantul nostru la congres", "externalRole", "congress",
                     "proposal");
    cand["options"] = Json::array({{{"id", 1},
                                    {"label", "Elena Dobre"},
                                    {"ref", s8("usr:" + otherUid)},
                                    {"votes", 0},
                                    {"active", true}}});
    cand["supports"] = 0;
    cand["supportsNeeded"] = quarter;
    cand["supportDeadline"] = days(4);
    cand["roundMode"] = "topTwo";

    add("d-statut", "Statutul asociației de locatari", "document", "draft", "drafting");

    Json& pres =
        add("d-prezentare", "Program de curățenie lunar", "groupDecision", "other", "presenting");
    pres["presentUntil"] = days(1.2);
    message("d-prezentare", "Propun prima sâmbătă din lună.");

    Json& open = add("d-vot", "Iluminat pe aleea mare", "groupDecision", "other", "open");
    // Set before the vote below: recordBallot() passes over a decision without openBallot, and
    // trims notVoted only where that list exists.
    open["openBallot"] = true;
    open["openedAt"] = days(-1);
    open["deadline"] = days(2);
    open["voteType"] = "simple";
    open["ballots"] = Json::array();
    open["notVoted"] = Json::array();
    for (const QString& uid : members)
        open["notVoted"].push_back(userRef(uid));
    seedVote("d-vot", otherUid, 1);
    open["details"] = {{"loc", {{"descriere", "Aleea mare"}, {"lat", 46.7712}, {"lon", 23.6236}}}};
    message("d-vot", "Becurile LED consumă puțin.");

    // Every member voted on the closed ones, the last one against the rule.
    Json& passed = add("d-trecut", "Regulamentul grupului", "groupDecision", "other", "passed");
    // Five members give four votes for option 1 and one for option 2. The status was set by add(),
    // not worked out from these votes.
    for (int i = 0; i < members.size(); ++i)
        seedVote("d-trecut", members[i], i + 1 < members.size() ? 1 : 2);
    passed["openedAt"] = days(-6);
    passed["closedAt"] = days(-3);
    passed["applied"] = "done";

    Json& rejected =
        add("d-respins", "Taxă lunară de membru", "groupDecision", "other", "rejected");
    // The other way round: five members give four votes for option 2 and one for option 1.
    for (int i = 0; i < members.size(); ++i)
        seedVote("d-respins", members[i], i + 1 < members.size() ? 2 : 1);
    rejected["openedAt"] = days(-8);
    rejected["closedAt"] = days(-5);

    Json& raised =
        add("d-ridicat", "Parcare comună pentru cartiere", "groupDecision", "other", "raised");
    raised["details"] = {{"gogName", "Cluj-Napoca"}};
}

} // namespace quorvane::fake
