#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace quorvane {

// Where secrets (the session token) are kept: never in the preferences store.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    virtual QCoro::Task<> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<> remove(const QString& key) = 0;
};

// Process memory only: for tests, and the fallback when no keychain answers.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;
    bool contains(const QString& key) const { return m_values.contains(key); }

private:
    QHash<QString, QString> m_values;
};

// One keychain operation as the system answers it.
class Keychain {
public:
    enum class Outcome { Done, NotFound, Unavailable, Failed };
    struct Answer {
        Outcome outcome = Outcome::Failed;
        QString text; // what a read found
    };
    virtual ~Keychain() = default;
    virtual QCoro::Task<Answer> read(const QString& key) = 0;
    virtual QCoro::Task<Answer> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<Answer> remove(const QString& key) = 0;
};

// The system keychain (QtKeychain by default). When the keychain does not
// answer, secrets live in memory for the running session only; a removal still
// asks the keychain, so a token written there before it failed does not stay.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service, std::unique_ptr<Keychain> keychain = nullptr);
    ~KeychainSecretStore() override;
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;

private:
    // Shared with the operations under way, which may outlive the store.
    struct State {
        std::unique_ptr<Keychain> keychain;
        bool unavailable = false;
        MemorySecretStore fallback;
    };
    std::shared_ptr<State> m_state;
};

} // namespace quorvane
