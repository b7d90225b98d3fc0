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
// pull of every node from positions kept in "store_cursors.json". The outbox
// it replaces stays as "outbox.prev.json", read back when "outbox.json" is
// found damaged.
class StoreSync final : public QObject {
    Q_OBJECT
public:
    StoreSync(Session& session, Realtime& realtime, GroupsService& groups, PostsService& posts,
              ChatService& chat, ParamsService& params, StoreClient& storeClient,
              QObject* parent = nullptr);
    ~StoreSync() override;

    // Queueing: each is on disk before it returns. A `held` entry is queued
    // before the item's own file is written and waits for release: a kill
    // between the two writes then leaves an entry whose item is not there
    // (dropped by the flush), never an item shown as sent that is not queued.
    void enqueueChat(const Json& message, bool held = false);
    void enqueueGone(const std::vector<Json>& posts, bool held = false);
    void enqueuePost(const Json& post, bool held = false);
    // The held entries' items were written, so they go out; or were not, so
    // they leave the outbox and what they replaced comes back.
    void release(const QStringList& ids, bool written);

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
    // Items of one node read before the chat, the cursor and the receipts are
    // written; a shorter read writes them once at its end.
    static constexpr std::size_t kItemsPerWrite = 10000;
    // The most text of receipts sent in one request. Qt hands a request body
    // to the socket in 16 KiB pieces and never turns Nagle off, so a longer
    // body's second piece waits for the node's delayed acknowledgement (40 ms
    // on Linux) before it leaves; ids are counted as ASCII, hence the margin.
    static constexpr qsizetype kAckBytes = 15 * 1024;
    // The longest pull period taken from the server, in seconds.
    static constexpr qint64 kMaxPullSec = 3600;

    // The points between two steps where a crash leaves the files and the
    // nodes half-way; told with the entry's or the node's name. Tests stop the
    // world there and start again from the same files.
    enum class Step {
        queued,
        contentWritten, // a held entry's item is in its file, the flush not yet started
        itemStored,
        blobsStored,
        outboxSaved,
        cursorSaved,
        reinitCursorsCleared
    };
    std::function<void(Step, const QString&)> onStep;

signals:
    // "outbox.json" could not be read whole and was set aside at `aside`.
    void damagedFile(const QString& aside);

private:
    void enqueue(const QString& id, StoreKind kind, bool held);
    QCoro::Task<> finishDeletions();
    void ensureOutbox(); // reads "outbox.json" once per sign-in
    bool saveOutbox();
    bool writeDoc(const QString& name, const Json& doc, const QString& previous = {});
    bool saveCursors();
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
    void leave(const Json& entry, bool saveNow);
    QCoro::Task<> pullFrom(QString node, quint64 generation);
    QCoro::Task<bool> pullTogether(QString node, quint64 generation);
    QCoro::Task<bool> commit(QString node, qint64 cursor, std::shared_ptr<QStringList> acks,
                             std::shared_ptr<std::vector<StoreItem>> fetch, quint64 generation);
    QCoro::Task<> ackAll(QString node, QStringList items);
    QCoro::Task<> ackPart(QString node, QStringList items);
    QCoro::Task<bool> groupsKnown(QString node, std::shared_ptr<const StoreItemsPage> page,
                                  quint64 generation);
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
    QSet<QString> m_groupIds; // the groups the user is a full member of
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
    QString m_outboxUnmoved;    // a damaged outbox that could not be set aside: never written over
    bool m_outboxDirty = false; // entries left since the file was written
    QHash<QString, qint64> m_cursors;
    QSet<QString> m_inFlight;
    // Held entries by id, with the entry each took the place of.
    QHash<QString, std::optional<Json>> m_held;
    QHash<QString, qint64> m_missing;    // hash → ms when a node lacked it
    QHash<QString, qint64> m_blobSizes;  // hash → size a listing gave
    QHash<QString, int> m_tries;         // node + item id → failed hand-overs
    std::optional<qint64> m_storeDownMs; // none while the nodes answer
};

} // namespace quorvane
