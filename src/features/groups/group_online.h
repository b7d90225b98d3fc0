#pragma once

// Wire format of the realtime message "groupOnline": who of a group's members
// is online now. Keys are written in the order the fields are declared.

#include "core/json.h"

#include <QString>
#include <vector>

namespace quorvane {

struct OnlineMember {
    QString uid{};
    QString peerId{};

    static OnlineMember fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const OnlineMember&) const = default;
};

// Realtime message "groupOnline": the members of a group online now.
struct GroupOnline {
    QString groupId{};
    std::vector<OnlineMember> members{};

    static GroupOnline fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupOnline&) const = default;
};

} // namespace quorvane
