#pragma once

#include "decision_widgets.h"
#include "features/groups/decision_records.h"

#include <QWidget>
#include <functional>

namespace quorvane {

class GroupsService;

// The initiative in presentation: when its vote opens and for how long,
// whether the presentation live was held, a leader's button that starts it,
// and the chat button. The start step is the decision screen's: the panel is
// rebuilt with every decision, and the step outlives it (name page, precheck).
class PresentationPanel final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        DecisionView decision{};
        QString groupId{};
        bool leader = false;
        bool starting = false; // the start step runs: the button is busy
        std::function<void()> onStart{};
        NowFn now{};
    };
    PresentationPanel(GroupsService& groups, Args args, QWidget* parent = nullptr);
};

} // namespace quorvane
