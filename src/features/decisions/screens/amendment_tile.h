#pragma once

#include "features/decisions/articles_plan.h"

#include <QFrame>
#include <functional>

namespace quorvane {

// One amendment ("amendment-<id>"): what it does and who filed it, its
// state and counts, its new wording, and Yes/No while amendments are voted.
class AmendmentTile final : public QFrame {
    Q_OBJECT
public:
    AmendmentTile(const AmendmentTilePlan& plan, bool busy,
                  std::function<void(const QString& choice)> onVote, QWidget* parent = nullptr);
};

} // namespace quorvane
