#pragma once

#include "core/device_info.h"

namespace quorvane::test {

// A device that answers at once: a laptop on battery at 80%, on Wi-Fi.
class LaptopProbe final : public DeviceProbe {
public:
    QCoro::Task<int> batteryLevel() override { co_return 80; }
    QCoro::Task<BatteryState> batteryState() override { co_return BatteryState::discharging; }
    QCoro::Task<QStringList> connections() override { co_return QStringList{"wifi"}; }
};

} // namespace quorvane::test
