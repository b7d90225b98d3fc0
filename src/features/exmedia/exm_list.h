#pragma once

// A stream list that a leader gave to a group, as "/exmedia/mine" lists it:
// {"groupId", "groupName", "mode", "canEdit", "source", "sourceVersion",
// "extra"}. "source" is the shared stream tree; the server leaves it out when
// the client already holds that version.

#include "core/json.h"

#include <QString>
#include <optional>

namespace quorvane {

struct ExmList {
    QString groupId;
    QString groupName;
    QString mode;
    bool canEdit = false;
    std::optional<Json> source;
    QString sourceVersion;
    std::optional<Json> extra;

    static ExmList fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ExmList&) const = default;
};

} // namespace quorvane
