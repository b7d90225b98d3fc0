#pragma once

#include "decision_widgets.h"
#include "features/groups/decision_records.h"

#include <functional>

class QWidget;

namespace quorvane {

// What the vote cards need of the decision screen: its flags and its steps.
struct VoteCardContext {
    bool busy = false;
    bool changing = false;
    std::function<void()> onChangeVote{};                          // "Mă răzgândesc"
    std::function<void(qint64 optionId, QString okText)> onVote{}; // the action step
    std::function<void(const QString& location)> open{};           // pushes a location
    NowFn now{};
};

// "A TRECUT" or the closed status in capitals, in a tinted box; null while open.
QWidget* resultBannerView(const DecisionView& decision);

// The result of a decision voted by one group's members: scores or candidates,
// the count and period, the user's vote with its buttons, and for an open
// ballot who voted what.
QWidget* resultCard(const DecisionView& decision, const VoteCardContext& context);

} // namespace quorvane
