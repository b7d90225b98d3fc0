#pragma once

// Wire format of one message of a group's chat, also the form chat keeps on
// the device. Keys are written in the order the fields are declared.

#include "core/json.h"
#include "core/user.h"

#include <QString>

namespace quorvane {

// One message of a group's chat.
struct ChatMessage {
    QString id{}; // written on this device: a "msg" id
    QString groupId{};
    UserRef author{};
    QString text{};
    QString createdAt{}; // UTC ISO 8601, set by the author's device

    static ChatMessage fromJson(const Json& obj);
    Json toJson() const;
    // Whether obj is exactly toJson() of the message read from it.
    static bool isWrittenForm(const Json& obj);
    bool operator==(const ChatMessage&) const = default;
};

} // namespace quorvane
