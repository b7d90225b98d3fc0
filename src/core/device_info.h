#pragma once

#include "json.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace quorvane {

class AppConfig;

// Battery and connectivity facts; the queries may fail (throw).
class DeviceProbe {
public:
    enum class BatteryState { charging, full, connectedNotCharging, discharging, unknown };
    virtual ~DeviceProbe() = default;
    virtual QCoro::Task<int> batteryLevel() = 0;
    virtual QCoro::Task<BatteryState> batteryState() = 0;
    // Names of the active connections: "ethernet", "wifi", "mobile", …
    virtual QCoro::Task<QStringList> connections() = 0;

    // Reads /sys/class/power_supply and the network interfaces of this machine.
    static DeviceProbe& system();
};

// Describes this device to the server when it joins a live's tree.
class DeviceInfo {
public:
    static constexpr int defaultMaxChildren = 3;
    static QString deviceClass() { return QStringLiteral("desktop"); }

    static QCoro::Task<Json> capabilities(const AppConfig& config, std::optional<int> maxChildren,
                                          double uploadMbps,
                                          DeviceProbe& probe = DeviceProbe::system());
    static QCoro::Task<QString> networkType(DeviceProbe& probe = DeviceProbe::system());
    static QCoro::Task<bool> charging(DeviceProbe& probe = DeviceProbe::system());
    static QCoro::Task<std::optional<int>> batteryPct(DeviceProbe& probe = DeviceProbe::system());
};

// Keeps the screen on while any holder (a video view) wants it.
class ScreenAwake {
public:
    static void hold(const void* holder);
    static void release(const void* holder);
    static void set(const void* holder, bool on);
    static bool isOn();
    // The platform switch; replaced by tests.
    static void setSwitch(std::function<void(bool)> sw);
};

} // namespace quorvane
