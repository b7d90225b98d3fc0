#pragma once

#include "core/app_config.h"
#include "core/session.h"
#include "fake_platform.h"
#include "manual_timers.h"
#include "run_task.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace quorvane::test {

// A fake platform on a free loopback port, settings in a temporary folder,
// secrets in memory, and a session pointed at the platform.
class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(platform.listen());
        secrets = std::make_shared<MemorySecretStore>();
        config = std::make_unique<AppConfig>(
            std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat), secrets);
        run(config->load());
        config->setServerUrl(platform.url());
        session = std::make_unique<Session>(*config, timers());
    }

    // Clock used by the session's client; override for a virtual one.
    virtual Timers& timers() { return Timers::system(); }

    // Adds a user and signs the session's client in with a fresh token.
    fake::FakeUser& signIn(const QString& username = "ana") {
        fake::FakeUser& u =
            platform.accounts.addUser(username, username + "@quorvane.test", "parola123");
        token = platform.accounts.issueToken(u.id);
        session->api().setToken(token);
        return u;
    }

    QSettings prefsFile() const {
        return QSettings(dir.filePath("prefs.ini"), QSettings::IniFormat);
    }

    QTemporaryDir dir;
    fake::FakePlatform platform;
    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<Session> session;
    QString token;
};

} // namespace quorvane::test
