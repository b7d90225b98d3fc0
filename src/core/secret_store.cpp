/*
 * Stores secrets in the system keychain and falls back to process memory when the keychain does
 * not take or give a value. Reads and writes ask the keychain first unless a shared flag says it
 * is unavailable, while a removal clears memory and then asks the keychain whatever the flag says.
 * Each keychain error is reduced to an outcome, and that outcome decides whether memory is used
 * and whether the flag changes.
 */
#include "secret_store.h"

#include <QCoroSignal>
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

namespace {
Keychain::Outcome outcomeOf(QKeychain::Error e) {
    // Unavailable makes later reads and writes skip the keychain, while Failed counts for one call
    // only and the next one asks again. An error not listed here, such as AccessDeniedByUser, is
    // Failed.
    switch (e) {
    case QKeychain::NoError:
        return Keychain::Outcome::Done;
    case QKeychain::EntryNotFound:
        return Keychain::Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
    case QKeychain::AccessDenied:
        return Keychain::Outcome::Unavailable;
    default:
        return Keychain::Outcome::Failed;
    }
}

// QtKeychain's jobs, one per operation.
class QtKeychain final : public Keychain {
public:
    explicit QtKeychain(QString service) : m_service(std::move(service)) {}

    QCoro::Task<Answer> read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        co_return co_await run(job);
    }
    QCoro::Task<Answer> write(const QString& key, const QString& value) override {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        co_return co_await run(job);
    }
    QCoro::Task<Answer> remove(const QString& key) override {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        co_return co_await run(job);
    }

private:
    template <typename JobT> static QCoro::Task<Answer> run(JobT* job) {
        // By default a job deletes itself once finished. The error and text are read after the
        // wait, so it has to live until deleteLater() below.
        job->setAutoDelete(false);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        Answer answer{outcomeOf(job->error()), {}};
        // Only the read job has textData(); a plain if would not compile for the other two.
        if constexpr (std::is_same_v<JobT, QKeychain::ReadPasswordJob>)
            answer.text = job->textData();
        job->deleteLater();
        co_return answer;
    }

    QString m_service;
};
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::unique_ptr<Keychain> keychain)
    : m_state(std::make_shared<State>()) {
    m_state->keychain =
        keychain ? std::move(keychain) : std::make_unique<QtKeychain>(std::move(service));
}

KeychainSecretStore::~KeychainSecretStore() = default;

// Each operation holds the state itself: the store may go while it waits.
QCoro::Task<std::optional<QString>> KeychainSecretStore::read(const QString& key) {
    const std::shared_ptr<State> state = m_state;
    if (!state->unavailable) {
        const Keychain::Answer answer = co_await state->keychain->read(key);
        if (answer.outcome == Keychain::Outcome::Done) co_return answer.text;
        if (answer.outcome == Keychain::Outcome::Unavailable) state->unavailable = true;
    }
    // NotFound and Failed end here too, so a value that a failed write left in memory can still be
    // found.
    co_return co_await state->fallback.read(key);
}

QCoro::Task<> KeychainSecretStore::write(const QString& key, const QString& value) {
    const std::shared_ptr<State> state = m_state;
    if (!state->unavailable) {
        const Keychain::Answer answer = co_await state->keychain->write(key, value);
        if (answer.outcome == Keychain::Outcome::Done) {
            // Without this, an older value "a" left in memory by a failed write would come back
            // after "b" went to the keychain and the keychain then became unavailable.
            co_await state->fallback.remove(key);
            co_return;
        }
        if (answer.outcome == Keychain::Outcome::Unavailable) state->unavailable = true;
    }
    co_await state->fallback.write(key, value);
}

QCoro::Task<> KeychainSecretStore::remove(const QString& key) {
    const std::shared_ptr<State> state = m_state;
    co_await state->fallback.remove(key);
    // Asked even after a failure: an older value may still be kept there.
    const Keychain::Answer answer = co_await state->keychain->remove(key);
    // NotFound is a real answer as well: it shows that the keychain works, so reads and writes may
    // use it again.
    if (answer.outcome == Keychain::Outcome::Done || answer.outcome == Keychain::Outcome::NotFound)
        state->unavailable = false;
}

} // namespace quorvane
