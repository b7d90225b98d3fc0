#pragma once

#include <QString>
#include <optional>

namespace quorvane {

enum class AppEnv { dev, test, uat, prod };

// The build environment, fixed at build time by the QUORVANE_ENV CMake option.
class Env {
public:
    static AppEnv current();
    static AppEnv parse(const QString& text);
    static QString defaultServer(AppEnv env);
    static QString defaultServer() { return defaultServer(current()); }
    static std::optional<QString> badge(AppEnv env);
    static std::optional<QString> badge() { return badge(current()); }
    static bool isDev() { return current() == AppEnv::dev; }
    // The environment's name as the update manifest is named ("dev", "test", …).
    static QString name(AppEnv env);
};

} // namespace quorvane
