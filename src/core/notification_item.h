#pragma once

#include "json.h"

#include <QString>
#include <optional>

namespace quorvane {

// A notice of the inbox.
struct NotificationItem {
    qint64 id = 0;
    QString type;
    QString title;
    QString body;
    bool read = false;
    std::optional<QString> liveId;

    static NotificationItem fromJson(const Json& obj);
};

} // namespace quorvane
