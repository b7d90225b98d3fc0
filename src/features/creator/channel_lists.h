#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace quorvane {

class Api;

// One moderator of the signed-in user's channel, as the server lists it.
struct ChannelModerator {
    QString username;
    // "userId" as a whole number, for the live's messages; none otherwise.
    std::optional<qint64> userId;
    // "userId" as the removal path's segment: a whole number written as one,
    // or a non-empty text as it is; empty when it is neither, so the
    // moderator is not offered for removal.
    QString removalId;

    static ChannelModerator fromJson(const Json& item);
};

// One ban of the channel.
struct ChannelBan {
    QString username;
    bool permanent = false;
    // "id" as a whole number; none when it is not one (nothing to lift).
    std::optional<qint64> id;

    static ChannelBan fromJson(const Json& item);
};

// A whole JSON number within the range of qint64 (12 and 12.0, not 12.5 or 1e30).
std::optional<qint64> wholeNumber(const Json& value);

// The channel's lists and edits; the channel is the signed-in user's own.
// Loads fail unless the reply is a list; items that are not objects are read
// as empty ones.
namespace channel {
QCoro::Task<QList<ChannelModerator>> moderators(Api& api);
QCoro::Task<QList<ChannelBan>> bans(Api& api);
// The name is sent trimmed, in the body.
QCoro::Task<> addModerator(Api& api, QString username);
QCoro::Task<> removeModerator(Api& api, QString removalId);
QCoro::Task<> unban(Api& api, qint64 banId);
} // namespace channel

} // namespace quorvane
