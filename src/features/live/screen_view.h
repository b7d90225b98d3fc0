#pragma once

#include "stage_layouts.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace quorvane {

// How this user arranges the stage while a screen or document is shown;
// local, never sent.
struct ScreenView {
    // The id standing for the screen or document itself.
    static constexpr qint64 kScreenId = -2;
    // The people shown beside the screen (and kScreenId); none: the defaults.
    std::optional<QSet<qint64>> shown;
    std::optional<QString> layoutId;
    std::optional<QList<qint64>> order;
    PipCorner corner = PipCorner::bottomLeft;
    bool full = false;

    // Back to the defaults; the corner stays.
    void reset() {
        shown.reset();
        layoutId.reset();
        order.reset();
        full = false;
    }
    static QSet<qint64> defaults(qint64 userId, bool withUser) {
        QSet<qint64> out{kScreenId};
        if (withUser) out.insert(userId);
        return out;
    }
};

} // namespace quorvane
