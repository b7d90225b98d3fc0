#include "secret_store.h"

#include <QCoroSignal>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace quorvane {

QCoro::Task<std::optional<QString>> MemorySecretStore::read(const QString& key) {
    auto it = m_values.constFind(key);
    if (it == m_values.cend()) co_return std::nullopt;
    co_return QString(*it); // a copy: co_return of an lvalue moves from it
}

QCoro::Task<> MemorySecretStore::write(const QString& key, const QString& value) {
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(const QString& key) {
    m_values.remove(key);
    co_return;
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

namespace {
bool backendMissing(QKeychain::Error e) {
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented ||
           e == QKeychain::OtherError || e == QKeychain::AccessDenied;
}

template <typename JobT> QCoro::Task<QKeychain::Error> runJob(JobT* job) {
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const auto err = job->error();
    job->deleteLater();
    co_return err;
}
} // namespace

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(const QString& key) {
    if (!m_unavailable) {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        const auto err = co_await runJob(job);
        if (err == QKeychain::NoError) co_return job->textData();
        if (err == QKeychain::EntryNotFound) co_return co_await m_fallback.read(key);
        if (backendMissing(err)) m_unavailable = true;
    }
    co_return co_await m_fallback.read(key);
}

QCoro::Task<> KeychainSecretStore::write(const QString& key, const QString& value) {
    if (!m_unavailable) {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        const auto err = co_await runJob(job);
        if (err == QKeychain::NoError) {
            co_await m_fallback.remove(key);
            co_return;
        }
        if (backendMissing(err)) m_unavailable = true;
    }
    co_await m_fallback.write(key, value);
}

QCoro::Task<> KeychainSecretStore::remove(const QString& key) {
    co_await m_fallback.remove(key);
    if (m_unavailable) co_return;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const auto err = co_await runJob(job);
    if (backendMissing(err)) m_unavailable = true;
}

} // namespace quorvane
