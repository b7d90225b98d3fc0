#pragma once

// Event counts by stage: {"trecute", "inCurs", "viitoare", "propuse"}, whole
// numbers, each 0 when absent.

#include "core/json.h"

namespace quorvane {

struct EvNumere {
    qint64 trecute = 0;
    qint64 inCurs = 0;
    qint64 viitoare = 0;
    qint64 propuse = 0;

    static EvNumere fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const EvNumere&) const = default;
};

} // namespace quorvane
