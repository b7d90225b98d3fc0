#pragma once

#include "features/groups/groups_records.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// What a person whose admission is being voted on sees of the group: the state
// of the vote and "Renunț", which runs the give-up action.
class PendingView final : public QWidget {
    Q_OBJECT
public:
    PendingView(std::optional<GroupView> membership, std::function<void()> giveUp,
                QWidget* parent = nullptr);
};

} // namespace quorvane
