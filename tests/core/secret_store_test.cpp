/*
 * Tests KeychainSecretStore over a scripted keychain whose contents, failure flag and gate belong
 * to the fixture. One test makes the keychain fail and recover; the other destroys the store, or
 * the settings that own it, while an answer is still held back.
 */
#include "core/app_config.h"
#include "core/latch.h"
#include "core/secret_store.h"
#include "manual_timers.h"
#include "run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A keychain that can stop answering, and hold its answers until let go.
struct ScriptedKeychain final : Keychain {
    // Pointers to the fixture's members, so a test can change the contents or the flag after the
    // store has taken the keychain.
    QHash<QString, QString>* kept;
    bool* down;
    Latch* gate;
    ScriptedKeychain(QHash<QString, QString>& k, bool& d, Latch& g)
        : kept(&k), down(&d), gate(&g) {}

    // The flag is read after the gate opens, so what counts is its state when the answer comes,
    // not when the call was made. The steps capture key and value by copy, since the caller's
    // references may be gone by then.
    QCoro::Task<Answer> answer(std::function<Answer()> step) {
        co_await gate->wait();
        if (*down) co_return Answer{Outcome::Unavailable, {}};
        co_return step();
    }
    QCoro::Task<Answer> read(const QString& key) override {
        return answer([this, key] {
            if (!kept->contains(key)) return Answer{Outcome::NotFound, {}};
            return Answer{Outcome::Done, kept->value(key)};
        });
    }
    QCoro::Task<Answer> write(const QString& key, const QString& value) override {
        return answer([this, key, value] {
            kept->insert(key, value);
            return Answer{Outcome::Done, {}};
        });
    }
    QCoro::Task<Answer> remove(const QString& key) override {
        return answer([this, key] {
            return Answer{kept->remove(key) ? Outcome::Done : Outcome::NotFound, {}};
        });
    }
};

class SecretStoreTest : public ::testing::Test {
protected:
    // Open from the start, so answers are not held unless a test puts in a new gate.
    SecretStoreTest() { gate->open(); }
    // The keychain takes the address of the current gate, so a test that replaces the gate must do
    // so before calling this.
    std::unique_ptr<KeychainSecretStore> store() {
        return std::make_unique<KeychainSecretStore>(
            "Quorvane", std::make_unique<ScriptedKeychain>(kept, down, *gate));
    }
    QHash<QString, QString> kept;
    bool down = false;
    std::unique_ptr<Latch> gate = std::make_unique<Latch>();
};

} // namespace

TEST_F(SecretStoreTest, AFailedKeychainFallsBackToMemoryAndRemovalStillAsksIt) {
    auto s = store();
    run(s->write("auth_token", "vechi"));
    EXPECT_EQ(kept.value("auth_token"), "vechi");

    // The second write leaves "vechi" in the keychain and "nou" in memory, so the removal has two
    // copies to clear.
    down = true;
    run(s->write("auth_token", "nou"));
    EXPECT_EQ(run(s->read("auth_token")), "nou"); // from memory while the keychain is down
    down = false;

    // Signing out: the keychain answers again and loses the older token too.
    run(s->remove("auth_token"));
    EXPECT_FALSE(kept.contains("auth_token"));
    EXPECT_EQ(run(s->read("auth_token")), std::nullopt);
}

TEST_F(SecretStoreTest, AStoreOrSettingsGoneWhileTheKeychainAnswersAreLeftAlone) {
    QTemporaryDir dir;
    kept.insert("auth_token", "t1");
    for (const bool settingsGo : {false, true}) {
        gate = std::make_unique<Latch>(); // the keychain holds its answers
        down = true;                      // and the late answer marks it as missing
        std::unique_ptr<KeychainSecretStore> s = store();
        std::unique_ptr<AppConfig> config;
        QCoro::Task<> waiting;
        if (settingsGo) {
            config = std::make_unique<AppConfig>(
                std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                std::shared_ptr<SecretStore>(std::move(s)));
            // A QCoro task starts running at once, so the load is already under way when the
            // settings are destroyed.
            waiting = config->load();
            config.reset();
        } else {
            // Wraps the read in a task without a result, so both branches can share one variable.
            // The read is passed as a parameter, which keeps it in the coroutine's frame after the
            // lambda is gone.
            waiting = [](QCoro::Task<std::optional<QString>> read) -> QCoro::Task<> {
                co_await std::move(read);
            }(s->read("auth_token"));
            s.reset();
        }
        gate->open();
        run(std::move(waiting));
        // Cleared after the run, because the resumed keychain still has to see the flag set.
        down = false;
    }
    EXPECT_EQ(kept.value("auth_token"), "t1");
}
