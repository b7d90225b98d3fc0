#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <optional>

class QWidget;

namespace quorvane {

// The date picker (a calendar, no day before today, none past 730 days), then
// the time picker; both in Romanian. Completes with the local day, hour and
// minute, or none when either is dismissed or `view` is gone.
QCoro::Task<std::optional<QDateTime>> pickWhen(QWidget* view, std::optional<QDateTime> initial);

} // namespace quorvane
