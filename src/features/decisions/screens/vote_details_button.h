#pragma once

#include "features/groups/decision_records.h"

#include <QWidget>
#include <functional>

namespace quorvane {

// "Votul": unfolds the vote's dates and counts and, for an open ballot, who
// voted for and against. The open flag is the decision screen's, so it stays
// as newer decisions come in.
class VoteDetailsButton final : public QWidget {
    Q_OBJECT
public:
    VoteDetailsButton(const DecisionView& decision, bool open, std::function<void()> onToggle,
                      QWidget* parent = nullptr);
};

} // namespace quorvane
