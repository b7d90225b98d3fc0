/*
 * Maps the environment text compiled into the program to an AppEnv, and that to a server address,
 * a badge and a name. The build may define any of the macros below; the values here apply only
 * where it does not.
 */
#include "env.h"

#ifndef QUORVANE_ENV_TEXT
#define QUORVANE_ENV_TEXT "dev"
#endif
#ifndef QUORVANE_SERVER_TEST
#define QUORVANE_SERVER_TEST "https://test.quorvane.ro"
#endif
#ifndef QUORVANE_SERVER_UAT
#define QUORVANE_SERVER_UAT "https://uat.quorvane.ro"
#endif
#ifndef QUORVANE_SERVER_PROD
#define QUORVANE_SERVER_PROD "https://quorvane.ro"
#endif

namespace quorvane {

// Ignores case and accepts two longer names, so "Production" gives prod and "staging" gives test.
// Any other text, a misspelling included, gives dev.
AppEnv Env::parse(const QString& text) {
    const QString t = text.toLower();
    if (t == "prod" || t == "production") return AppEnv::prod;
    if (t == "test" || t == "staging") return AppEnv::test;
    if (t == "uat") return AppEnv::uat;
    return AppEnv::dev;
}

// Parsed once, on the first call, and the same for the rest of the run.
AppEnv Env::current() {
    static const AppEnv env = parse(QStringLiteral(QUORVANE_ENV_TEXT));
    return env;
}

QString Env::defaultServer(AppEnv env) {
    switch (env) {
    case AppEnv::dev:
        return QStringLiteral("http://127.0.0.1:8181");
    case AppEnv::test:
        return QStringLiteral(QUORVANE_SERVER_TEST);
    case AppEnv::uat:
        return QStringLiteral(QUORVANE_SERVER_UAT);
    case AppEnv::prod:
        return QStringLiteral(QUORVANE_SERVER_PROD);
    }
    return {};
}

// Production has no badge, so nullopt means there is nothing to show.
std::optional<QString> Env::badge(AppEnv env) {
    switch (env) {
    case AppEnv::dev:
        return QStringLiteral("DEV");
    case AppEnv::test:
        return QStringLiteral("TEST");
    case AppEnv::uat:
        return QStringLiteral("UAT");
    case AppEnv::prod:
        return std::nullopt;
    }
    return std::nullopt;
}

QString Env::name(AppEnv env) {
    switch (env) {
    case AppEnv::dev:
        return QStringLiteral("dev");
    case AppEnv::test:
        return QStringLiteral("test");
    case AppEnv::uat:
        return QStringLiteral("uat");
    case AppEnv::prod:
        return QStringLiteral("prod");
    }
    return {};
}

} // namespace quorvane
