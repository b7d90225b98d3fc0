#pragma once

// What the decision screen shows of one decision, worked out without a window:
// the lines read from its free "details", the support and vote figures, the
// open-ballot rows and the group votes tree. The server decides every outcome;
// these only word and count what it sent.

#include "features/groups/decision_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// The title of the decision's page: statusText up to its first " · ".
QString statusTitle(DecisionStatus status);
// Opaque ARGB of the status pill: indigo proposal, amber open, green passed,
// grey otherwise.
quint32 statusColor(DecisionStatus status);
// Opaque ARGB of an option by its ref: "yes" green, "no" red, "abstain" grey,
// any other indigo.
quint32 optionColor(const std::optional<QString>& ref);

// "Cine: …", the event's mode and days, or the CAEN code; "" when none applies.
QString subjectLine(const DecisionView& decision);

struct DetailsPlace {
    QString descriere;
    double lat = 0;
    double lon = 0;
};
// details "loc" when it is a map with numeric "lat" and "lon".
std::optional<DetailsPlace> detailsPlace(const DecisionView& decision);

// The supergroup level line, "" when the decision is not at that level.
QString levelLine(const DecisionView& decision);

struct AttachedFile {
    QString id;
    QString name;
};
// details "files": its map entries, in order.
std::vector<AttachedFile> attachedFiles(const DecisionView& decision);

// The raised decision at the supergroup: "/groups/<backingGroup>/votes/<raisedTo>",
// each segment encoded; none unless both ids are texts.
std::optional<QString> raisedLocation(const DecisionView& decision);
QString raisedGogName(const DecisionView& decision);

// Support card.
QString supportHeadline(const DecisionView& decision);
// supports ÷ needed clamped to 0..1; a need of 0 is a full bar.
double supportProgress(const DecisionView& decision);
QString supportRule(const DecisionView& decision);
bool groupSupportReached(const GroupSupport& support);
bool candidateVote(const DecisionView& decision);
bool isCandidate(const DecisionView& decision, const QString& uid);
QString candidatesLine(const DecisionView& decision);

// Result card.
bool voteOpen(const DecisionView& decision);
bool personsVote(const DecisionView& decision);
// The option whose id is myVote; none when absent or matching nothing.
std::optional<DecisionOption> myOption(const DecisionView& decision);
bool canVote(const DecisionView& decision, bool changing);
qint64 yesTotal(const DecisionView& decision);
// The rule the vote passes by, in words, from its type and tie rule.
QString majorityRule(const DecisionView& decision);
QString countLine(const DecisionView& decision);
// "A TRECUT", or the status in capitals; "" while open.
QString resultBanner(DecisionStatus status);
QString scoreCaption(const DecisionOption& option);
QString personRowLabel(const DecisionOption& option, bool mine);
// votes ÷ voters clamped to 0..1, voters of 0 counting as 1.
double personShare(const DecisionOption& option, qint64 voters);
QString votePeriod(const DecisionView& decision);

struct BallotRow {
    QString name;
    std::optional<DecisionOption> option;
};
// Ballots then those who have not voted, sorted by lower-cased name.
std::vector<BallotRow> ballotRows(const DecisionView& decision);
QString ballotHeading(const DecisionView& decision);

// Group votes card.
QString countModeLine(const DecisionView& decision);
QString groupVotesTotal(const DecisionView& decision);
// How many groups a supergroup decision needs out of n.
qint64 groupsNeeded(qint64 n, std::optional<VoteType> type);
// details "gogLevel" as an integer; 1 when absent or not a number.
qint64 gogLevel(const DecisionView& decision);
QString groupRowTitle(const GroupWeightVote& vote, int depth, qint64 level);
QString groupRowLeader(const GroupWeightVote& vote);
QString groupRowFigures(const GroupWeightVote& vote);
struct GroupRowNode {
    const GroupWeightVote* vote;
    int depth;
};
// Every entry of the tree, depth first, in the given order.
std::vector<GroupRowNode> groupRows(const std::vector<GroupWeightVote>& votes);

// Presentation and vote details.
QString presentUntilLine(const DecisionView& decision, const QDateTime& now);
QString presentLiveLine(const DecisionView& decision);
QString voteCountsLine(const DecisionView& decision);
QString voteEndLine(const DecisionView& decision);
// Names of the ballots for options whose ref is `ref`, in ballot order.
QStringList whoVoted(const DecisionView& decision, const QString& ref);

} // namespace quorvane
