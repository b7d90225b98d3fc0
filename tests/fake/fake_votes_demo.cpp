/*
 * Fills one group of a FakeGroups with sample decisions, so that a run has something to show in
 * each stage of a vote. Every entry goes through one local helper, which creates the decision,
 * sets its status and creation time, then copies in the keys particular to that stage. Times are
 * counted in days from the moment of seeding, so deadlines lie ahead and closings lie behind
 * whenever it runs.
 */
#include "fake_votes_demo.h"

#include "fake_groups.h"

#include <QDateTime>

namespace quorvane::fake {

namespace {

// ISO 8601 text in UTC, days from now; a negative count gives the past, so at(-10) is ten days
// ago.
std::string at(qint64 days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate).toStdString();
}

} // namespace

void seedVoteStages(FakeGroups& groups, const QString& groupId) {
    auto add = [&](const char* id, const char* title, const char* status, int daysAgo,
                   const Json& keys) {
        // A reference, so the writes below land in the decision addDecision returned, not in a
        // copy.
        Json& d = groups.addDecision(groupId, QString::fromLatin1(id), QString::fromUtf8(title));
        d["status"] = status;
        d["createdAt"] = at(-daysAgo);
        // Copied last: a key given here replaces a status or createdAt set above.
        for (auto it = keys.begin(); it != keys.end(); ++it)
            d[it.key()] = it.value();
    };
    add("dec-propunere", "Bănci noi în parc", "proposal", 1,
        {{"kind", "groupDecision"},
         {"subkind", "other"},
         {"supports", 1},
         {"supportsNeeded", 3},
         {"supportDeadline", at(3)}});
    add("dec-redactare", "Regulamentul curții", "drafting", 2,
        {{"kind", "document"}, {"subkind", "draft"}, {"supports", 2}, {"supportsNeeded", 3}});
    add("dec-prezentare", "Grădina de pe acoperiș", "presenting", 3,
        {{"kind", "document"}, {"subkind", "topicNew"}, {"messages", 2}, {"presentUntil", at(2)}});
    add("dec-paragrafe", "Statutul asociației", "paragraphs", 4,
        {{"kind", "document"},
         {"subkind", "draft"},
         {"paragraphPhase", 1},
         {"paragraphTotal", 8},
         {"deadline", at(1)}});
    add("dec-vot", "Cotizația lunară", "open", 5,
        {{"kind", "groupDecision"},
         {"subkind", "other"},
         {"yes", 0},
         {"no", 0},
         {"deadline", at(1)}});
    // The membership vote has no kind; its subject and pending action describe it.
    add("dec-membru", "Radu Vlad intră în grup", "open", 1,
        {{"subject", {{"uid", "u-radu"}, {"name", "Radu Vlad"}}},
         {"actions",
          Json::array({{{"type", "acceptMember"}, {"params", nullptr}, {"done", false}}})},
         {"deadline", at(2)}});
    add("dec-aplicata", "Curățenie de primăvară", "passed", 20,
        {{"kind", "groupDecision"},
         {"subkind", "other"},
         {"applied", "done"},
         {"supports", 3},
         {"supportsNeeded", 3},
         {"closedAt", at(-10)}});
    add("dec-respinsa", "Parcare pe alee", "rejected", 30,
        {{"kind", "groupDecision"}, {"subkind", "other"}, {"closedAt", at(-25)}});
    add("dec-cazuta", "Concurs de fotografie", "lapsed", 40,
        {{"kind", "event"},
         {"subkind", "other"},
         {"supports", 1},
         {"supportsNeeded", 3},
         {"closedAt", at(-33)}});
}

} // namespace quorvane::fake
