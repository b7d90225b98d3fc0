#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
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

// The system keychain (QtKeychain). When the keychain service does not answer,
// secrets live in memory for the running session only.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;

private:
    QString m_service;
    bool m_unavailable = false;
    MemorySecretStore m_fallback;
};

} // namespace quorvane
