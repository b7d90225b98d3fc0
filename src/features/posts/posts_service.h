#pragma once

#include "local_store.h"
#include "post.h"
#include "post_draft.h"
#include "posts_api.h"

#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

class GroupsService;
class Latch;
class Session;
class StoreClient;

enum class FeedScope { all, myGroups, group, public_, private_, unknown };
enum class PostsView { list, full, unknown };
template <> struct EnumNames<FeedScope> {
    static constexpr std::array<std::string_view, 5> names{"all", "myGroups", "group", "public",
                                                           "private"};
};
template <> struct EnumNames<PostsView> {
    static constexpr std::array<std::string_view, 2> names{"list", "full"};
};

// The process-wide stream of (old id, new id) when a post is republished.
class PostEvents final : public QObject {
    Q_OBJECT
public:
    static PostEvents& instance();
signals:
    void replaced(const QString& oldId, const QString& newId);
};

// The application's one service of posts: public pages from the storage
// server, group and private posts kept on the device with their media.
class PostsService final : public QObject {
    Q_OBJECT
public:
    PostsService(Session& session, GroupsService& groups, StoreClient& storeClient,
                 QObject* parent = nullptr);
    ~PostsService() override;

    PostsApi& api() { return m_api; }

    // Operations of the sync store, set by the services container. What is
    // queued is queued before "posts.json" is written, and released after.
    std::function<void(const Json& post)> enqueuePost;
    std::function<void(const std::vector<Json>& posts)> enqueueGone;
    std::function<void(const QStringList& ids, bool written)> releaseQueued;
    std::function<QCoro::Task<>(QString hash)> requestBlob;

    // Lifecycle.
    QCoro::Task<> load();
    void clear();
    bool loaded() const;
    // True once the local posts are loaded; false when they were cleared first.
    QCoro::Task<bool> whenLoaded();

    // Local posts (raw objects, newest first).
    QCoro::Task<bool> keep(Json post, bool fromStore = false);
    QCoro::Task<> deletePost(Post post, bool forAll);
    QCoro::Task<int> deleteMany(std::vector<Json> posts, bool forAll);
    std::pair<std::vector<Json>, std::vector<Json>> olderThan(const QString& groupId,
                                                              const QDateTime& before) const;
    bool leads(const QString& groupId) const;
    QCoro::Task<bool> applyGone(QString id, QString uid);
    bool hasPost(const QString& id) const;
    std::optional<Json> localPost(const QString& id) const;
    std::vector<Json> localPosts() const { return m_local; }
    const std::vector<Json>& localItems() const { return m_local; }
    const QSet<QString>& dropped() const { return m_dropped; }
    // Post id → who removed it: "" for this device's own hiding, else the
    // uids that claimed the removal (checked against the post when it is here).
    const QMap<QString, QStringList>& gone() const { return m_gone; }

    // Reading.
    std::vector<Post> feed(FeedScope scope, const std::optional<QString>& groupId = std::nullopt,
                           const std::optional<QString>& topicId = std::nullopt,
                           bool allTopics = true) const;
    std::optional<Post> byId(const QString& id) const;
    QCoro::Task<> refreshPublic();
    QCoro::Task<> morePublic();
    const std::vector<Post>& publicPosts() const { return m_public; }
    const std::optional<QString>& nextCursor() const { return m_next; }
    bool loadingPublic() const { return m_loadingPublic; }
    std::optional<QString> topicFor(const QString& groupId) const;
    void setTopic(const QString& groupId, const std::optional<QString>& topicId);
    PostsView view() const { return m_view; }
    void setView(PostsView view);

    // Publishing; answers the new post's id.
    QCoro::Task<QString> publish(PostDraft draft);

    // Media, by hash in its "sha256:" form.
    static QString hexOf(const QString& hash);
    static QString hashOf(const QByteArray& bytes);
    static QStringList mediaHashes(const Json& post);
    static QHash<QString, QString> mediaMimes(const Json& post);
    QCoro::Task<std::optional<QByteArray>> blob(QString hash);
    QCoro::Task<bool> hasBlob(QString hash);
    QCoro::Task<std::optional<QString>> blobPath(QString hash);
    QCoro::Task<> putBlob(QString hash, QByteArray bytes);
    QCoro::Task<bool> acceptBlob(QString hash, QByteArray bytes);
    void progress(const QString& hash, double fraction);
    QCoro::Task<> needBlob(QString hash);
    QCoro::Task<bool> redownload(QString hash);
    const QHash<QString, double>& downloads() const { return m_downloads; }
    const QSet<QString>& present() const { return m_present; }

    // Completeness.
    bool complete(const Json& post) const;
    std::vector<Json> incomplete() const;
    std::vector<std::pair<Post, double>>
    pending(const std::optional<QString>& groupId = std::nullopt) const;
    QCoro::Task<int> dropIncomplete();

    // Newest first; a post without a readable time after every dated one.
    static void sortNewestFirst(std::vector<Json>& items);

signals:
    void changed();
    void loadedChanged();
    // A posts file could not be read whole and was set aside at `aside`.
    void damagedFile(const QString& aside);

private:
    QString folderKey() const;
    QCoro::Task<std::shared_ptr<LocalStore>> store();
    // A posts document as read: its posts (none when missing), whether it
    // was damaged (its readable posts kept, the file set aside) and whether
    // it must not be written over (unreadable, or damaged and not moved).
    struct PostsRead {
        std::optional<std::vector<Json>> items;
        bool damaged = false;
        bool failed = false;
        std::optional<QString> aside;
    };
    PostsRead readPosts(const QString& path);
    static std::optional<std::vector<Json>> parsePosts(const QByteArray& bytes);
    QCoro::Task<> savePosts();
    QCoro::Task<> saveGone();
    QCoro::Task<> saveDropped();
    bool isGone(const Json& post) const;
    bool mayDelete(const Json& post, const QString& uid) const;
    QCoro::Task<> dropUnusedBlobs(std::vector<Json> removed);
    // A blob checked and unchanged on disk since.
    QCoro::Task<bool> trusted(std::shared_ptr<LocalStore> store, QString hash);
    // Reads and checks a blob; a damaged one is deleted and asked for again.
    QCoro::Task<std::optional<QByteArray>> checkedBlob(std::shared_ptr<LocalStore> store,
                                                       QString hash);
    QCoro::Task<> checkInBackground(quint64 epoch, QStringList hashes);
    // Records a blob just written from bytes that match its hash.
    QCoro::Task<> remember(QString hash);
    QCoro::Task<> saveStamps();
    void restoreLocal(std::vector<Json> items);
    bool current(quint64 epoch) const { return epoch == m_epoch; }

    Session& m_session;
    GroupsService& m_groups;
    PostsApi m_api;

    std::shared_ptr<LocalStore> m_store;
    QString m_storeKey;
    std::vector<Json> m_local;
    std::vector<Post> m_public;
    std::optional<QString> m_next;
    std::optional<QString> m_failedCursor; // a page that failed is not asked again by itself
    bool m_loadingPublic = false;
    PostsView m_view = PostsView::full;
    QHash<QString, std::optional<QString>> m_topics;
    QSet<QString> m_dropped;
    QMap<QString, QStringList> m_gone;
    QSet<QString> m_present;
    QSet<QString> m_verified; // blobs whose digest matched (this run, or the stamps' record)
    QHash<QString, BlobStamp> m_stamps; // their files' size and time then
    QHash<QString, double> m_downloads;
    QSet<QString> m_redownloaded;
    std::shared_ptr<Latch> m_loaded;
    quint64 m_epoch = 0;        // raised by clear: older loads and saves stand down
    bool m_postsLocked = false; // "posts.json" could not be read: never written over
    std::optional<std::pair<qsizetype, size_t>>
        m_lastSaved; // size and hash of our last "posts.json"
    bool m_publishing = false;
};

// Clears what embedded web views keep. This build has no embedded web view
// yet, so the call fails, as it does where that facility is absent.
QCoro::Task<> clearEmbedData();

} // namespace quorvane
