/*
 * Gathers battery, charging and network facts through a DeviceProbe and packs them, with the relay
 * settings, into the JSON that describes this device. The system probe reads sysfs and Qt's
 * interface list; a failing probe is turned into a substitute answer by the DeviceInfo methods, so
 * capabilities() still gets a value for each field. Separately, ScreenAwake keeps a process-wide
 * set of holders and calls its switch only when that set stops or starts being empty.
 */
#include "device_info.h"

#include "app_config.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QSet>

namespace quorvane {

namespace {

// An unreadable file gives an empty string, the same as an empty one. Trimming matters: sysfs
// values end in a newline, which would defeat the comparisons with "Battery" or "Full".
QString readSys(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

// Takes the first supply whose type is "Battery", skipping entries such as mains adapters; empty
// when there is none.
QString batteryDir() {
    const QDir dir(QStringLiteral("/sys/class/power_supply"));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (readSys(dir.filePath(name) + "/type") == "Battery") return dir.filePath(name);
    return {};
}

class SystemProbe final : public DeviceProbe {
public:
    QCoro::Task<int> batteryLevel() override {
        const QString dir = batteryDir();
        // Stays false when there is no battery folder, so that case and an unreadable capacity
        // both end in the throw below. batteryPct() turns it into nullopt.
        bool ok = false;
        const int pct = dir.isEmpty() ? 0 : readSys(dir + "/capacity").toInt(&ok);
        if (!ok) throw Failure(QStringLiteral("Nivelul bateriei nu este disponibil."));
        co_return pct;
    }
    QCoro::Task<BatteryState> batteryState() override {
        const QString dir = batteryDir();
        if (dir.isEmpty()) co_return BatteryState::unknown;
        const QString status = readSys(dir + "/status");
        if (status == "Charging") co_return BatteryState::charging;
        if (status == "Full") co_return BatteryState::full;
        if (status == "Not charging") co_return BatteryState::connectedNotCharging;
        if (status == "Discharging") co_return BatteryState::discharging;
        co_return BatteryState::unknown;
    }
    // Lists interfaces that are up, leaving out loopback. A name can appear twice, and types
    // outside the switch add nothing.
    QCoro::Task<QStringList> connections() override {
        QStringList out;
        for (const auto& iface : QNetworkInterface::allInterfaces()) {
            if (!(iface.flags() & QNetworkInterface::IsUp) ||
                (iface.flags() & QNetworkInterface::IsLoopBack))
                continue;
            switch (iface.type()) {
            case QNetworkInterface::Ethernet:
                out << "ethernet";
                break;
            case QNetworkInterface::Wifi:
                out << "wifi";
                break;
            case QNetworkInterface::Phonet:
            case QNetworkInterface::Ieee80216:
                out << "mobile";
                break;
            default:
                break;
            }
        }
        co_return out;
    }
};

} // namespace

DeviceProbe& DeviceProbe::system() {
    static SystemProbe probe;
    return probe;
}

QCoro::Task<std::optional<int>> DeviceInfo::batteryPct(DeviceProbe& probe) {
    try {
        co_return co_await probe.batteryLevel();
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// An unknown state counts as not charging, while a probe that throws counts as charging.
QCoro::Task<bool> DeviceInfo::charging(DeviceProbe& probe) {
    try {
        const auto state = co_await probe.batteryState();
        co_return state == DeviceProbe::BatteryState::charging ||
            state == DeviceProbe::BatteryState::full ||
            state == DeviceProbe::BatteryState::connectedNotCharging;
    } catch (const std::exception&) {
        co_return true;
    }
}

// The order of the tests is the preference: with both "wifi" and "ethernet" active the answer is
// "ethernet". "mobile" is reported as "cellular"; no known name, or a failure, falls through to
// "unknown".
QCoro::Task<QString> DeviceInfo::networkType(DeviceProbe& probe) {
    try {
        const QStringList active = co_await probe.connections();
        if (active.contains("ethernet")) co_return QStringLiteral("ethernet");
        if (active.contains("wifi")) co_return QStringLiteral("wifi");
        if (active.contains("mobile")) co_return QStringLiteral("cellular");
    } catch (const std::exception&) {
    }
    co_return QStringLiteral("unknown");
}

// The config is read before the first co_await and not afterwards. The probe is used across all
// three waits, so it must outlive the task.
QCoro::Task<Json> DeviceInfo::capabilities(const AppConfig& config, std::optional<int> maxChildren,
                                           double uploadMbps, DeviceProbe& probe) {
    // A number passed in wins even with relaying off: 5 gives 5 children and canRelay true.
    // Without one, relaying off gives 0, and relaying on gives the saved choice or 3.
    int children = 0;
    if (maxChildren)
        children = *maxChildren;
    else if (config.allowRelay())
        children = config.maxChildren().value_or(defaultMaxChildren);
    const bool canRelay = config.allowRelay() || maxChildren.has_value();
    const auto battery = co_await batteryPct(probe);
    const bool isCharging = co_await charging(probe);
    const QString network = co_await networkType(probe);

    Json caps = Json::object();
    caps["platform"] = "windows";
    caps["deviceClass"] = ss(deviceClass());
    caps["maxChildren"] = children;
    caps["canRelay"] = canRelay;
    caps["uploadMbps"] = uploadMbps;
    // An unknown level is sent as null, so the key is present either way.
    caps["batteryPct"] = battery ? Json(*battery) : Json();
    caps["charging"] = isCharging;
    caps["networkType"] = ss(network);
    co_return caps;
}

namespace {
// The pointers serve as identities only and are not dereferenced. Being a set, it counts a holder
// once however often it calls hold().
QSet<const void*>& holders() {
    static QSet<const void*> set;
    return set;
}
std::function<void(bool)>& screenSwitch() {
    // This desktop has no keep-screen-on switch to call.
    static std::function<void(bool)> sw = [](bool) {};
    return sw;
}
} // namespace

// Only the first holder turns the switch on: hold A switches on, hold B does nothing, release A
// does nothing, release B switches off. A holder must release before it is destroyed, or its
// pointer keeps the screen on.
void ScreenAwake::hold(const void* holder) {
    if (holders().contains(holder)) return;
    holders().insert(holder);
    if (holders().size() == 1) screenSwitch()(true);
}

// An unknown holder is ignored, so a second release cannot send a second "off".
void ScreenAwake::release(const void* holder) {
    if (!holders().remove(holder)) return;
    if (holders().isEmpty()) screenSwitch()(false);
}

void ScreenAwake::set(const void* holder, bool on) {
    on ? hold(holder) : release(holder);
}

bool ScreenAwake::isOn() {
    return !holders().isEmpty();
}

// The new switch is not told the current state; it hears only of the next change. It must not be
// empty, since calling an empty std::function throws.
void ScreenAwake::setSwitch(std::function<void(bool)> sw) {
    screenSwitch() = std::move(sw);
}

} // namespace quorvane
