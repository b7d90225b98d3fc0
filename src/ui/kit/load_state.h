#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace quorvane {

// What a screen shows before its first load lands: the failure in red, centred,
// or an endless progress bar, each under its own key.
QWidget* loadStateView(const std::optional<QString>& error, const QString& errorKey,
                       const QString& loadingKey);

} // namespace quorvane
