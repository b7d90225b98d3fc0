#pragma once

#include "core/json.h"
#include "features/groups/chat_message.h"

#include <QByteArray>

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

class Latch;
class LocalStore;
class ParamsService;
class Session;

// Group chat kept on the device, in "chat.json" of the user's local store:
// {"items": [message, …]} in list order. The file it replaces stays as
// "chat.prev.json", read back when "chat.json" is found damaged.
class ChatService final : public QObject {
    Q_OBJECT
public:
    ChatService(Session& session, ParamsService& params, QObject* parent = nullptr);
    ~ChatService() override;

    // The sync store's queue, set by the services container. A message is
    // queued before it is written, and released once the write is over.
    std::function<void(const Json& message)> enqueueChat;
    std::function<void(const QStringList& ids, bool written)> releaseQueued;
    // Told after each write of "chat.json"; tests count the writes.
    std::function<void()> onWrite;

    QCoro::Task<> load();
    void clear();
    bool loaded() const;
    // True once loaded; false when cleared first.
    QCoro::Task<bool> whenLoaded();

    // Queues a message of the signed-in user, writes and keeps it, then
    // releases it to the queue.
    QCoro::Task<> send(QString groupId, QString text);
    // With `later`, the message is kept in memory only, until saveKept writes
    // every such message in one go (a pulled page costs one write of the file).
    // `line`, when not empty, is the message's JSON text as received, taken
    // for its stored line unless the text is cut: the caller makes sure it is
    // exactly what the message would write (ChatMessage::isWrittenForm).
    QCoro::Task<bool> keepFromStore(ChatMessage message, bool later = false, QByteArray line = {});
    // keepFromStore(message, true, line) at once, without a coroutine (a pull
    // keeps thousands); false, keeping nothing, while not loaded.
    bool keepFromStoreNow(ChatMessage message, QByteArray line = {});
    // Writes the messages kept for later; when the write fails they are
    // forgotten, as if never kept, and the failure is passed on.
    QCoro::Task<> saveKept();
    // Forgets the messages kept for later and not yet written.
    void dropKept() { forget(QSet<QString>(m_unsaved)); }

    std::vector<ChatMessage> messages(const QString& groupId) const;
    std::optional<ChatMessage> byId(const QString& id) const;
    std::vector<ChatMessage> by(const QString& uid) const;
    const std::vector<ChatMessage>& all() const { return m_messages; }

    static constexpr qint64 kMaxChars = 2000;

signals:
    void changed();
    void loadedChanged();
    // "chat.json" could not be read whole and was set aside at `aside`.
    void damagedFile(const QString& aside);

private:
    QCoro::Task<bool> keep(ChatMessage message, bool later = false, QByteArray line = {});
    // Puts a message in its place by time; false when its id is known.
    bool insert(ChatMessage message, bool later, QByteArray line);
    // Whether a received message is kept at all, with its text cut to the limit.
    bool admit(ChatMessage& message, QByteArray& line) const;
    QCoro::Task<> write();
    void forget(const QSet<QString>& ids);
    QCoro::Task<std::shared_ptr<LocalStore>> st();
    void sort();
    qint64 maxChars() const; // the longest text kept, in characters

    Session& m_session;
    ParamsService& m_params;
    std::vector<ChatMessage> m_messages;
    std::vector<QByteArray> m_lines; // each message's JSON text, in list order
    QSet<QString> m_ids;
    QSet<QString> m_unsaved; // kept for later, not yet in the file
    std::shared_ptr<Latch> m_loaded;
    std::shared_ptr<LocalStore> m_store;
    QString m_storeUid;
    QString m_unmoved; // a damaged file that could not be set aside: never written over
};

} // namespace quorvane
