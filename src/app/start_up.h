#pragma once

#include <QCoroTask>
#include <functional>

namespace quorvane {

class AppConfig;

// The start-up steps between loading the settings and building the session:
// the one-time clearing of embedded web data (a failure of it is ignored and
// the version is stored all the same) and the low-latency switch.
QCoro::Task<> prepareStart(AppConfig& config, std::function<QCoro::Task<>()> clearEmbed = nullptr);

} // namespace quorvane
