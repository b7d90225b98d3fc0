/*
 * Checks how AppConfig turns an ini file and a secret store into effective settings, and what its
 * setters write back. Most tests build a config with loaded(), some after seeding the file, then
 * look at the getters, at the raw file, or at a second config opened on the same file. The secret
 * store is shared by the configs of one test, so a token outlives the object that saved it. Tables
 * without the fixture cover the realtime address and Env's reading of build names.
 */
#include "core/app_config.h"
#include "core/env.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// gtest builds a new fixture for each test, so each one starts with its own temporary folder and
// its own secret store.
class AppConfigTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("prefs.ini"); }
    // Writes raw preferences as an older install or another program left them.
    void seed(const QList<QPair<QString, QVariant>>& values) {
        // The settings object dies at the end of the function and its destructor writes pending
        // changes out, so the values are in place for a config opened afterwards.
        QSettings s(path(), QSettings::IniFormat);
        for (const auto& [k, v] : values)
            s.setValue(k, v);
    }
    // Each call opens a new config on the same file and secrets, which stands in for a restart of
    // the program. load() runs to its end before the config is returned.
    std::unique_ptr<AppConfig> loaded() {
        auto c = std::make_unique<AppConfig>(
            std::make_unique<QSettings>(path(), QSettings::IniFormat), secrets);
        run(c->load());
        return c;
    }
    // Reads past AppConfig, straight from the preferences. An absent key gives an invalid
    // QVariant, which is how the token tests tell that nothing was stored.
    QVariant stored(const QString& key) const {
        return QSettings(path(), QSettings::IniFormat).value(key);
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
};

} // namespace

TEST_F(AppConfigTest, EmptyStoreGivesDefaults) {
    auto c = loaded();
    EXPECT_EQ(c->serverUrl(), Env::defaultServer());
    EXPECT_TRUE(c->lowLatency());
    EXPECT_FALSE(c->maxChildren().has_value());
    EXPECT_TRUE(c->allowRelay());
    EXPECT_EQ(c->callChatLines(), 2);
    EXPECT_EQ(c->tiktokMode(), "mp4");
    EXPECT_DOUBLE_EQ(c->tvWidth(), 1.0);
    EXPECT_EQ(c->embedDataVersion(), 0);
    EXPECT_EQ(c->videoQuality(), "720p");
    EXPECT_FALSE(c->token().has_value());
}

// Unusable text must not turn into zero: a plain conversion of "multe" to a number gives 0, while
// the config has to answer its default of 2.
TEST_F(AppConfigTest, WrongTypedPreferencesReadAsDefaults) {
    seed({{"low_latency", "poate"},
          {"call_chat_lines", "multe"},
          {"tv_width", "lat"},
          {"server_url", QStringList{"a", "b"}},
          {"p2p_allow_relay", 3}});
    auto c = loaded();
    EXPECT_TRUE(c->lowLatency());
    EXPECT_EQ(c->callChatLines(), 2);
    EXPECT_DOUBLE_EQ(c->tvWidth(), 1.0);
    EXPECT_EQ(c->serverUrl(), Env::defaultServer());
    EXPECT_TRUE(c->allowRelay());
}

// A valid tiktok_mode wins over the older tiktok_download flag. The flag alone maps true to
// mp4Store and false to mp4, and an unknown mode falls back to mp4.
TEST_F(AppConfigTest, TikTokModeFromStoreAndOldFlag) {
    struct Row {
        QList<QPair<QString, QVariant>> seed;
        const char* mode;
    };
    const std::vector<Row> rows{
        {{}, "mp4"},
        {{{"tiktok_download", true}}, "mp4Store"},
        {{{"tiktok_download", false}}, "mp4"},
        {{{"tiktok_mode", "player"}, {"tiktok_download", true}}, "player"},
        {{{"tiktok_mode", "webm"}}, "mp4"},
    };
    for (const auto& row : rows) {
        // seed() adds or overwrites keys but removes none. Without this the "webm" row would still
        // hold the tiktok_download flag of the row before it.
        QFile::remove(path());
        seed(row.seed);
        EXPECT_EQ(loaded()->tiktokMode(), row.mode);
    }
    auto c = loaded();
    // The setter applies the same fallback as the load: an unknown mode is stored as mp4, not as
    // given.
    c->setTikTokMode("altceva");
    EXPECT_EQ(stored("tiktok_mode").toString(), "mp4");
    c->setTikTokMode("playerStore");
    EXPECT_TRUE(c->tiktokStoreVideo());
    EXPECT_FALSE(c->tiktokUseMp4());
}

TEST_F(AppConfigTest, ServerUrlIsTrimmedAndDrivesTheRealtimeAddress) {
    auto c = loaded();
    // Attached after loading, so the count below covers the setter alone.
    QSignalSpy spy(c.get(), &AppConfig::changed);
    // Both the outer blanks and the trailing slashes go, and the cleaned form is what reaches the
    // file.
    c->setServerUrl("  https://civic.example.ro//  ");
    EXPECT_EQ(c->serverUrl(), "https://civic.example.ro");
    EXPECT_EQ(stored("server_url").toString(), "https://civic.example.ro");
    EXPECT_EQ(c->wsUrl(), "wss://civic.example.ro/ws");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(loaded()->serverUrl(), "https://civic.example.ro");
}

TEST(AppConfigWsUrl, Table) {
    struct Row {
        const char* server;
        const char* ws;
    };
    for (const Row& row :
         {Row{"https://a.ro", "wss://a.ro/ws"},
          Row{"http://10.0.0.5:8181", "ws://10.0.0.5:8181/ws"},
          Row{"https://a.ro:443", "wss://a.ro/ws"}, Row{"http://a.ro:80/x?y=1", "ws://a.ro/ws"},
          Row{"https://a.ro:8443/base", "wss://a.ro:8443/ws"},
          Row{"http://[::1]:8181", "ws://[::1]:8181/ws"},
          Row{"https://[2001:db8::5]", "wss://[2001:db8::5]/ws"}})
        EXPECT_EQ(AppConfig::wsUrlOf(row.server), row.ws) << row.server;
}

// The file holds -1 where the getter and setter use an empty optional, so the number must not leak
// out as a limit.
TEST_F(AppConfigTest, MaxChildrenAutomaticIsMinusOne) {
    seed({{"p2p_max_children", -1}});
    auto c = loaded();
    EXPECT_FALSE(c->maxChildren().has_value());
    c->setMaxChildren(4);
    EXPECT_EQ(loaded()->maxChildren(), 4);
    c->setMaxChildren(std::nullopt);
    EXPECT_EQ(stored("p2p_max_children").toInt(), -1);
}

// The old key holds one layout for one call size: "n4-grila" answers for 4 and leaves 3 without a
// layout.
TEST_F(AppConfigTest, CallArrangementAndTheOldLayoutKey) {
    seed({{"call_layout", "n4-grila"}});
    auto c = loaded();
    EXPECT_EQ(c->callLayoutOf(4), "n4-grila");
    EXPECT_FALSE(c->callLayoutOf(3).has_value());
    // A cell of -1 means none was chosen and reads back as an empty optional.
    c->setCallArrangement(3, "n3-rand", -1);
    EXPECT_EQ(c->callLayoutOf(3), "n3-rand");
    EXPECT_FALSE(c->callMyCellOf(3).has_value());
    c->setCallArrangement(3, "n3-rand", 2);
    EXPECT_EQ(c->callMyCellOf(3), 2);
}

TEST_F(AppConfigTest, TokenNeverLivesInThePreferences) {
    auto c = loaded();
    run(c->setToken(QString("secret-1")));
    EXPECT_FALSE(stored("auth_token").isValid());
    EXPECT_TRUE(secrets->contains("auth_token"));
    EXPECT_EQ(loaded()->token(), "secret-1");
    run(c->setToken(std::nullopt));
    EXPECT_FALSE(secrets->contains("auth_token"));
    EXPECT_FALSE(loaded()->token().has_value());
}

// Loading moves the token: it must be readable, gone from the preferences and present in the
// secret store.
TEST_F(AppConfigTest, OldInstallTokenMovesToTheSecretStore) {
    seed({{"auth_token", "vechi"}});
    auto c = loaded();
    EXPECT_EQ(c->token(), "vechi");
    EXPECT_FALSE(stored("auth_token").isValid());
    EXPECT_TRUE(secrets->contains("auth_token"));
}

TEST_F(AppConfigTest, EmbedDataVersionIsStoredSilently) {
    auto c = loaded();
    QSignalSpy spy(c.get(), &AppConfig::changed);
    // Moves the version from its default of 0 to 1 without emitting changed().
    c->setEmbedData();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(loaded()->embedDataVersion(), 1);
}

// Case does not matter, several names may share an environment, and a name outside the known ones,
// such as "local", gives dev.
TEST(EnvTest, ParsesTheBuildText) {
    struct Row {
        const char* text;
        AppEnv env;
    };
    for (const Row& row :
         {Row{"PROD", AppEnv::prod}, Row{"production", AppEnv::prod}, Row{"Staging", AppEnv::test},
          Row{"test", AppEnv::test}, Row{"uat", AppEnv::uat}, Row{"", AppEnv::dev},
          Row{"local", AppEnv::dev}})
        EXPECT_EQ(Env::parse(row.text), row.env) << row.text;
    EXPECT_EQ(Env::defaultServer(AppEnv::dev), "http://127.0.0.1:8181");
    EXPECT_FALSE(Env::badge(AppEnv::prod).has_value());
    EXPECT_EQ(Env::badge(AppEnv::uat), "UAT");
    for (AppEnv e : {AppEnv::test, AppEnv::uat, AppEnv::prod})
        EXPECT_TRUE(Env::defaultServer(e).startsWith("https://"));
}
