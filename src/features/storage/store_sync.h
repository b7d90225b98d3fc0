#pragma once

#include "core/json.h"
#include "core/timers.h"
#include "store_records.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

class ChatService;
class GroupsService;
class LocalStore;
class ParamsService;
class PostsService;
class Realtime;
class Session;
class StoreClient;

// Carries group posts, chat and deletions between members' devices through
// the storage nodes: an outbox kept in "outbox.json" that is uploaded, and a
// pull of every node from positions kept in "store_cursors.json".
class StoreSync final : public QObject {
    Q_OBJECT
public:
    StoreSync(Session& session, Realtime& realtime, GroupsService& groups, PostsService& posts,
              ChatService& chat, ParamsService& params, StoreClient& storeClient,
              QObject* parent = nullptr);
    ~StoreSync() override;

    // Queueing: each is on disk before it returns.
    void enqueueChat(const Json& message);
    void enqueueGone(const std::vector<Json>& posts);
    void enqueuePost(const Json& post);

    QCoro::Task<> flush();
    QCoro::Task<> pull();
    QCoro::Task<> needBlob(QString hash);
    QCoro::Task<> start();
    void reset();

    bool started() const { return m_started; }
    int pending() const { return int(m_outbox.size()); }
    const std::vector<Json>& outbox() const { return m_outbox; }
    const QHash<QString, qint64>& cursors() const { return m_cursors; }

    // Tries of one item before it is passed over for good.
    static constexpr int kMaxItemTries = 3;
    // The longest pull period taken from the server, in seconds.
    static constexpr qint64 kMaxPullSec = 3600;

    // The points between two steps where a crash leaves the files and the
    // nodes half-way; told with the entry's or the node's name. Tests stop the
    // world there and start again from the same files.
    enum class Step { queued, itemStored, blobsStored, cursorSaved, reinitCursorsCleared };
    std::function<void(Step, const QString&)> onStep;

private:
    void enqueue(const QString& id, StoreKind kind);
    void ensureOutbox(); // reads "outbox.json" once per sign-in
    bool saveOutbox();
    bool writeDoc(const QString& name, const Json& doc);
    void saveCursors();
    std::shared_ptr<LocalStore> st();
    std::optional<QString> me() const;
    QCoro::Task<std::optional<StoreItem>> build(QString id, StoreKind kind,
                                                std::shared_ptr<QHash<QString, QStringList>> cache);
    QCoro::Task<QStringList> recipients(QString group,
                                        std::shared_ptr<QHash<QString, QStringList>> cache);
    QCoro::Task<> upload(QStringList nodes, StoreItem item);
    QCoro::Task<> putOn(QString node, StoreItem item);
    void hint(StoreKind kind, const QString& id, const std::optional<QString>& group,
              const QStringList& to);
    struct FlushHints {
        QStringList keys; // in the order first added
        QHash<QString, Json> entries;
    };
    QCoro::Task<> runFlush();
    QCoro::Task<bool> flushOne(Json entry, QStringList nodes,
                               std::shared_ptr<QHash<QString, QStringList>> cache,
                               std::shared_ptr<FlushHints> hints, quint64 generation);
    QCoro::Task<int> deleteOn(QString node, QString id);
    QCoro::Task<> uploadOrRefuse(QStringList nodes, StoreItem item);
    void leave(const Json& entry);
    QCoro::Task<> pullFrom(QString node, quint64 generation);
    QCoro::Task<bool> pullPage(QString node, quint64 generation);
    QCoro::Task<> handlePage(QString node, std::shared_ptr<const StoreItemsPage> page,
                             std::shared_ptr<QStringList> acks,
                             std::shared_ptr<std::vector<StoreItem>> fetch, bool batched,
                             quint64 generation);
    QCoro::Task<bool> handle(QString node, const StoreItem& item, std::vector<StoreItem>& fetch,
                             bool batched);
    QCoro::Task<> fetchBlobs(QString node, std::shared_ptr<const std::vector<StoreItem>> items);
    QCoro::Task<bool> download(QString node, QString hash, qint64 size);
    QCoro::Task<> retryMissing();
    QCoro::Task<> ackQuietly(QString node, QStringList blobs);
    QCoro::Task<> reinitOnce();
    void onGroups();
    void onConnection();
    qint64 pullSec() const;
    bool storeUp() const;
    void markDown();
    bool current(quint64 generation) const { return m_started && generation == m_generation; }
    qint64 nowMs() const;
    void step(Step at, const QString& name) {
        if (onStep) onStep(at, name);
    }

    Session& m_session;
    Realtime& m_realtime;
    GroupsService& m_groups;
    PostsService& m_posts;
    ChatService& m_chat;
    ParamsService& m_params;
    StoreClient& m_storeClient;

    std::shared_ptr<LocalStore> m_store;
    QString m_storeKey;
    QString m_groupsKey;
    Timer m_pullTimer;
    bool m_started = false;
    bool m_pulling = false;
    bool m_pullAgain = false;
    bool m_flushing = false;
    bool m_flushAgain = false;
    bool m_wasConnected = false;
    quint64 m_generation = 0; // raised at every reset
    std::vector<Json> m_outbox;
    bool m_outboxLoaded = false;
    QHash<QString, qint64> m_cursors;
    QSet<QString> m_inFlight;
    QHash<QString, qint64> m_missing;    // hash → ms when a node lacked it
    QHash<QString, qint64> m_blobSizes;  // hash → size a listing gave
    QHash<QString, int> m_tries;         // node + item id → failed hand-overs
    std::optional<qint64> m_storeDownMs; // none while the nodes answer
};

} // namespace quorvane
