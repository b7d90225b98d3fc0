#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace quorvane {

// Local notifications. This desktop build has no notification service to
// register with, so init keeps the tap callback for a later platform layer and
// the launch payload is always none.
class LocalNotices {
public:
    using OnTap = std::function<void(const QString& payload)>;
    static void init(OnTap onTap);
    static QCoro::Task<std::optional<QString>> launchPayload();
    // Delivers a tapped notification's payload to the callback given to init.
    static void tapped(const QString& payload);
};

} // namespace quorvane
