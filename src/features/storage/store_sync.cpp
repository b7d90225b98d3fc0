#include "store_sync.h"

#include "core/api.h"
#include "core/session.h"
#include "features/chat/chat_service.h"
#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "store_client.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace quorvane {

namespace {

const QString kOutbox = QStringLiteral("outbox.json");
const QString kCursors = QStringLiteral("store_cursors.json");
const QString kReinit = QStringLiteral("reinit.json");
const QString kOutboxPrev = QStringLiteral("outbox.prev.json");

bool refusal(int status) {
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

QString idOf(const Json& obj) {
    const auto it = obj.find("id");
    return it != obj.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

StoreBlobRef blobRef(const QString& hash, qint64 size, const QString& mime) {
    StoreBlobRef ref;
    ref.hash = hash;
    ref.size = size;
    ref.mime = mime;
    return ref;
}

// A text member of a stored or received body; anything else reads as empty,
// where the JSON library's `value` would throw on another type.
std::string textOf(const Json& obj, const char* key) {
    if (!obj.is_object()) return {};
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString hashStart(const QString& hash) {
    return hash.left(15);
}

// The group whose members an item's body is shown to, when it is a group's.
const std::string* groupText(const StoreItem& item) {
    if (!item.body.is_object()) return nullptr;
    if (item.kind == StoreKind::chat) {
        const auto group = item.body.find("groupId");
        if (group != item.body.end() && group->is_string())
            return &group->get_ref<const std::string&>();
    } else if (item.kind == StoreKind::post) {
        const Json& visibility = read::object(item.body, "visibility");
        const auto group = visibility.find("groupId");
        if (textOf(visibility, "type") == "group" && group != visibility.end() &&
            group->is_string())
            return &group->get_ref<const std::string&>();
    }
    return nullptr;
}

std::optional<QString> groupShown(const StoreItem& item) {
    const std::string* group = groupText(item);
    return group ? std::optional<QString>(qs(*group)) : std::nullopt;
}

// Appends every entry of a stored outbox that reads and is not there yet;
// true when anything in it did not read.
bool readOutbox(const QByteArray& bytes, std::vector<Json>& out) {
    StoredEntries read = readStoredList(bytes, "items");
    for (Json& entry : read.entries) {
        if (!entry.is_object() || idOf(entry).isEmpty()) {
            read.damaged = true;
            continue;
        }
        if (std::none_of(out.begin(), out.end(),
                         [&](const Json& e) { return idOf(e) == idOf(entry); }))
            out.push_back(std::move(entry));
    }
    return read.damaged;
}

} // namespace

StoreSync::StoreSync(Session& session, Realtime& realtime, GroupsService& groups,
                     PostsService& posts, ChatService& chat, ParamsService& params,
                     StoreClient& storeClient, QObject* parent)
    : QObject(parent), m_session(session), m_realtime(realtime), m_groups(groups), m_posts(posts),
      m_chat(chat), m_params(params), m_storeClient(storeClient) {
    connect(&m_groups, &GroupsService::storeChanges, this, [this] { pull(); });
    connect(&m_realtime, &Realtime::changed, this, [this] { onConnection(); });
    connect(&m_groups, &GroupsService::changed, this, [this] { onGroups(); });
}

StoreSync::~StoreSync() = default;

qint64 StoreSync::nowMs() const {
    return m_session.api().timers().nowMs();
}

std::optional<QString> StoreSync::me() const {
    const auto& user = m_session.user();
    if (!user) return std::nullopt;
    return user->uid;
}

std::shared_ptr<LocalStore> StoreSync::st() {
    const QString key = me().value_or(QStringLiteral("anon"));
    if (!m_store || m_storeKey != key) {
        m_store = openStoreNow(key);
        m_storeKey = key;
    }
    return m_store;
}

bool StoreSync::writeDoc(const QString& name, const Json& doc, const QString& previous) {
    try {
        const QString root = st()->root() + '/';
        writeFileAtomic(root + name, dumpJson(doc),
                        previous.isEmpty() ? previous : root + previous);
        return true;
    } catch (const std::exception& e) {
        qInfo().noquote() << "[p2p store] nu pot scrie" << name + ":"
                          << QString::fromUtf8(e.what());
        return false;
    }
}

bool StoreSync::saveOutbox() {
    Json items = Json::array();
    for (const Json& entry : m_outbox)
        items.push_back(entry);
    if (!m_outboxUnmoved.isEmpty()) {
        const std::optional<QString> aside = setAside(m_outboxUnmoved);
        if (!aside) return false;
        m_outboxUnmoved.clear();
        emit damagedFile(*aside);
    }
    m_outboxDirty = false;
    const bool saved = writeDoc(kOutbox, Json{{"items", items}}, kOutboxPrev);
    step(Step::outboxSaved, me().value_or(QString()));
    return saved;
}

void StoreSync::ensureOutbox() {
    if (m_outboxLoaded) return;
    m_outboxLoaded = true;
    std::vector<Json> read;
    std::optional<QString> aside;
    try {
        const QString path = st()->root() + '/' + kOutbox;
        const QString prevPath = st()->root() + '/' + kOutboxPrev;
        const std::optional<QByteArray> bytes = readFileBytes(path);
        const bool damaged = bytes && readOutbox(*bytes, read);
        // Every entry that reads is kept and the version before gives back
        // what the damage took (a sent entry that comes back is sent again,
        // which its receivers take once); the damaged file is kept aside.
        if (!bytes || damaged)
            if (const std::optional<QByteArray> prev = readFileBytes(prevPath))
                if (readOutbox(*prev, read)) setAside(prevPath);
        if (damaged) {
            aside = setAside(path);
            if (!aside) m_outboxUnmoved = path;
        }
    } catch (const std::exception&) {
        // What was read before the failure counts.
    }
    // Entries queued before the file was read stay, behind the file's.
    for (const Json& queued : m_outbox)
        if (std::none_of(read.begin(), read.end(),
                         [&](const Json& e) { return idOf(e) == idOf(queued); }))
            read.push_back(queued);
    m_outbox = std::move(read);
    if (aside) {
        emit damagedFile(*aside);
        saveOutbox(); // what was saved from it is on disk again at once
    }
}

bool StoreSync::saveCursors() {
    Json doc = Json::object();
    for (auto it = m_cursors.cbegin(); it != m_cursors.cend(); ++it)
        doc[ss(it.key())] = it.value();
    return writeDoc(kCursors, doc);
}

// Queueing

void StoreSync::enqueue(const QString& id, StoreKind kind, bool held) {
    ensureOutbox();
    for (const Json& entry : m_outbox)
        if (idOf(entry) == id) return;
    m_outbox.push_back(Json{{"id", ss(id)}, {"kind", ss(wireName(kind))}});
    if (held) m_held.insert(id, std::nullopt);
    saveOutbox();
    step(Step::queued, id);
    flush();
}

void StoreSync::enqueueChat(const Json& message, bool held) {
    const QString id = message.is_object() ? idOf(message) : QString();
    if (id.isEmpty()) return;
    enqueue(id, StoreKind::chat, held);
}

void StoreSync::enqueuePost(const Json& post, bool held) {
    if (!post.is_object()) return;
    const auto id = post.find("id");
    if (id == post.end() || !id->is_string()) return;
    const Json& visibility = read::object(post, "visibility");
    const QString type = qs(textOf(visibility, "type"));
    if (type != "group" && type != "private") return;
    enqueue(qs(id->get<std::string>()), StoreKind::post, held);
}

void StoreSync::enqueueGone(const std::vector<Json>& posts, bool held) {
    std::vector<Json> batch;
    QSet<QString> taken;
    const QString mine = me().value_or(QString());
    for (const Json& post : posts) {
        if (!post.is_object()) continue;
        const auto it = post.find("id");
        if (it == post.end() || !it->is_string()) continue;
        const QString id = qs(it->get<std::string>());
        if (taken.contains(id)) continue;
        taken.insert(id);
        Json entry{{"id", ss(id)}, {"kind", "gone"}};
        const Json& visibility = read::object(post, "visibility");
        const std::string type = textOf(visibility, "type");
        const auto group = visibility.find("groupId");
        if (type == "group" && group != visibility.end() && group->is_string()) {
            entry["groupId"] = *group;
        } else if (type == "private") {
            QStringList to;
            try {
                to = read::texts(visibility, "to");
            } catch (const std::exception&) {
            }
            to.removeAll(mine);
            entry["to"] = write::texts(to);
        }
        batch.push_back(std::move(entry));
    }
    if (batch.empty()) return;
    ensureOutbox();
    if (held)
        for (const QString& id : taken)
            m_held.insert(id, std::nullopt);
    std::erase_if(m_outbox, [&](const Json& e) {
        const QString id = idOf(e);
        if (!taken.contains(id)) return false;
        // A deletion that is not written after all gives the upload back.
        if (held && e.value("kind", std::string()) != "gone") m_held.insert(id, e);
        return true;
    });
    for (Json& entry : batch)
        m_outbox.push_back(std::move(entry));
    saveOutbox();
    step(Step::queued, idOf(m_outbox.back()));
    flush();
}

void StoreSync::release(const QStringList& ids, bool written) {
    QStringList done;
    bool dropped = false;
    for (const QString& id : ids) {
        const auto it = m_held.find(id);
        if (it == m_held.end()) continue;
        const std::optional<Json> replaced = *it;
        m_held.erase(it);
        if (written) {
            done << id;
            continue;
        }
        std::erase_if(m_outbox, [&](const Json& e) { return idOf(e) == id; });
        if (replaced) m_outbox.push_back(*replaced);
        dropped = true;
    }
    if (dropped) saveOutbox();
    for (const QString& id : done)
        step(Step::contentWritten, id);
    if (!done.isEmpty()) flush();
}

// A deletion queued by a run that ended before the post left its file is
// finished here, so this device does not keep what the others lose.
QCoro::Task<> StoreSync::finishDeletions() {
    const std::optional<QString> uid = me();
    if (!uid) co_return;
    QPointer<StoreSync> self(this);
    QStringList ids;
    for (const Json& entry : m_outbox) {
        const QString id = idOf(entry);
        if (entry.value("kind", std::string()) == "gone" && !m_held.contains(id) &&
            m_posts.hasPost(id))
            ids << id;
    }
    for (const QString& id : ids) {
        try {
            co_await m_posts.applyGone(id, *uid);
        } catch (const std::exception& e) {
            if (!self) co_return;
            qInfo().noquote() << "[p2p store] ștergerea lui" << id
                              << "așteaptă:" << QString::fromUtf8(e.what());
        }
        if (!self) co_return;
    }
}

// Flush

QCoro::Task<> StoreSync::flush() {
    if (m_flushing) {
        // Run once more after the running flush, so nothing waits a whole period.
        m_flushAgain = true;
        co_return;
    }
    if (!m_started || m_outbox.empty() || !me()) co_return;
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    m_flushing = true;
    for (;;) {
        m_flushAgain = false;
        co_await runFlush();
        if (!self) co_return;
        if (!m_flushAgain || !current(generation) || m_outbox.empty()) break;
    }
    // After a sign-out the flag belongs to the next user's flushes.
    if (generation == m_generation) m_flushing = false;
}

QCoro::Task<QStringList> StoreSync::recipients(QString group,
                                               std::shared_ptr<QHash<QString, QStringList>> cache) {
    if (cache->contains(group)) {
        const QStringList known = cache->value(group);
        co_return known;
    }
    QPointer<StoreSync> self(this);
    const GroupDetail detail = co_await m_groups.detail(group);
    if (!self) throw TransportError(QStringLiteral("Sincronizarea s-a oprit."));
    // The writer is among them, for its other devices; the device that wrote
    // an item already holds it and passes over its own copy.
    const QString mine = me().value_or(QString());
    QStringList out;
    for (const Member& m : detail.members)
        out << m.user.uid;
    if (!mine.isEmpty() && !out.contains(mine)) out << mine;
    cache->insert(group, out);
    co_return out;
}

QCoro::Task<std::optional<StoreItem>>
StoreSync::build(QString id, StoreKind kind, std::shared_ptr<QHash<QString, QStringList>> cache) {
    QPointer<StoreSync> self(this);
    StoreItem item;
    item.id = id;
    item.kind = kind;
    if (kind == StoreKind::chat) {
        const std::optional<ChatMessage> message = m_chat.byId(id);
        if (!message) co_return std::nullopt;
        item.groupId = message->groupId;
        item.to = co_await recipients(message->groupId, cache);
        if (!self) co_return std::nullopt;
        item.body = message->toJson();
        co_return item;
    }
    const std::optional<Json> post = m_posts.localPost(id);
    if (!post) co_return std::nullopt;
    const Json& visibility = read::object(*post, "visibility");
    const auto group = visibility.find("groupId");
    if (textOf(visibility, "type") == "group" && group != visibility.end() && group->is_string()) {
        item.groupId = qs(group->get<std::string>());
        item.to = co_await recipients(*item.groupId, cache);
        if (!self) co_return std::nullopt;
    } else {
        try {
            item.to = read::texts(visibility, "to");
        } catch (const std::exception&) {
        }
        const QString mine = me().value_or(QString());
        if (!mine.isEmpty() && !item.to.contains(mine)) item.to << mine;
    }
    const QHash<QString, QString> mimes = PostsService::mediaMimes(*post);
    QSet<QString> seen;
    for (const QString& hash : PostsService::mediaHashes(*post)) {
        if (seen.contains(hash)) continue;
        seen.insert(hash);
        const std::optional<QByteArray> bytes = co_await m_posts.blob(hash);
        if (!self) co_return std::nullopt;
        if (!bytes) continue;
        item.blobs.push_back(blobRef(
            hash, bytes->size(), mimes.value(hash, QStringLiteral("application/octet-stream"))));
    }
    item.body = *post;
    co_return item;
}

QCoro::Task<> StoreSync::putOn(QString node, StoreItem item) {
    QPointer<StoreSync> self(this);
    const StoreItem stored = co_await m_storeClient.putItem(node, item);
    if (!self) throw TransportError(QStringLiteral("Sincronizarea s-a oprit."));
    step(Step::itemStored, item.id);
    const std::vector<StoreBlobRef> refs = stored.blobs;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].available == true) continue;
        const QString hash = refs[i].hash;
        const std::optional<QByteArray> bytes = co_await m_posts.blob(hash);
        if (!self) throw TransportError(QStringLiteral("Sincronizarea s-a oprit."));
        if (!bytes) continue;
        co_await m_storeClient.putBlob(node, item.id, PostsService::hexOf(hash), *bytes);
        if (!self) throw TransportError(QStringLiteral("Sincronizarea s-a oprit."));
    }
    step(Step::blobsStored, item.id);
}

QCoro::Task<> StoreSync::upload(QStringList nodes, StoreItem item) {
    std::exception_ptr last;
    bool stored = false;
    for (const QString& node : nodes) {
        try {
            co_await putOn(node, item);
            stored = true;
        } catch (const StoreError& e) {
            if (refusal(e.status())) throw;
            last = std::current_exception();
        } catch (const std::exception&) {
            last = std::current_exception();
        }
        if (stored) break;
    }
    if (stored) {
        qInfo().noquote() << "[p2p store] urcat" << wireName(item.kind) << item.id
                          << QStringLiteral("(%1 resurse)").arg(item.blobs.size());
        co_return;
    }
    if (last) std::rethrow_exception(last);
    throw TransportError(QStringLiteral("niciun storage"));
}

void StoreSync::hint(StoreKind kind, const QString& id, const std::optional<QString>& group,
                     const QStringList& to) {
    if (group) {
        Json message{
            {"type", "groupNotify"}, {"groupId", ss(*group)}, {"what", ss(wireName(kind))}};
        if (kind == StoreKind::post) message["postId"] = ss(id);
        m_realtime.send(message);
    } else if (!to.isEmpty()) {
        m_realtime.send(
            Json{{"type", "groupNotify"}, {"to", write::texts(to)}, {"what", ss(wireName(kind))}});
    }
}

// One outbox entry: true to go on with the next, false when the flush must
// stop here (a failure that is not the entry's own, or a sign-out).
QCoro::Task<bool> StoreSync::flushOne(Json entry, QStringList nodes,
                                      std::shared_ptr<QHash<QString, QStringList>> cache,
                                      std::shared_ptr<FlushHints> hints, quint64 generation) {
    QPointer<StoreSync> self(this);
    const QString id = idOf(entry);
    const StoreKind kind = read::enumeration<StoreKind>(entry, "kind");
    if (kind == StoreKind::gone) {
        bool later = false;
        for (const QString& node : nodes) {
            const int status = co_await deleteOn(node, id);
            if (!self || !current(generation)) co_return false;
            if (status == 405) later = true;
        }
        if (later) co_return true;
        qInfo().noquote() << "[p2p store] șters de pe storage:" << id;
        const QString key = entry.contains("groupId") ? "g:" + read::text(entry, "groupId")
                                                      : "u:" + read::texts(entry, "to").join(',');
        if (!hints->entries.contains(key)) hints->keys << key;
        hints->entries.insert(key, entry);
        leave(entry, true);
        co_return true;
    }
    std::optional<StoreItem> item;
    bool built = true;
    QString failure;
    try {
        item = co_await build(id, kind, cache);
    } catch (const std::exception& e) {
        built = false;
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !current(generation)) co_return false;
    if (!built) {
        // This entry cannot be built now; those behind it still can.
        qInfo().noquote() << "[p2p store] trimiterea pe storage așteaptă:" << id + ":" << failure;
        co_return true;
    }
    if (item && !item->to.isEmpty()) {
        co_await uploadOrRefuse(nodes, *item);
        if (!self || !current(generation)) co_return false;
        hint(item->kind, id, item->groupId, item->to);
    }
    leave(entry, false);
    co_return true;
}

// The node's answer to a deletion: 0 when done, 404 or 405 as answered; a
// refusal is logged and counts as done; other failures are thrown.
QCoro::Task<int> StoreSync::deleteOn(QString node, QString id) {
    QPointer<StoreSync> self(this);
    int status = 0;
    try {
        co_await m_storeClient.deleteItem(node, id);
    } catch (const StoreError& e) {
        status = e.status();
    }
    if (status == 403 && self) {
        m_storeClient.invalidate();
        status = 0;
        try {
            co_await m_storeClient.deleteItem(node, id);
        } catch (const StoreError& e) {
            status = e.status();
        }
    }
    if (status == 0 || status == 404 || status == 405) co_return status;
    if (!refusal(status)) throw StoreError(status, QString());
    qInfo().noquote() << "[p2p store] storage-ul a refuzat ștergerea" << id
                      << QStringLiteral("(%1)").arg(status);
    co_return 0;
}

// Stores the item, renewing the ticket once on 403; a refusal is logged and
// counts as sent; other failures are thrown.
QCoro::Task<> StoreSync::uploadOrRefuse(QStringList nodes, StoreItem item) {
    QPointer<StoreSync> self(this);
    int status = 0;
    QString text;
    try {
        co_await upload(nodes, item);
    } catch (const StoreError& e) {
        status = e.status();
        text = e.text();
        if (status != 403 && !refusal(status)) throw;
    }
    if (status == 403 && self) {
        m_storeClient.invalidate();
        status = 0;
        try {
            co_await upload(nodes, item);
        } catch (const StoreError& e) {
            status = e.status();
            text = e.text();
            if (!refusal(status)) throw;
        }
    }
    if (status != 0)
        qInfo().noquote() << "[p2p store] storage-ul a refuzat" << item.id + ":" << text;
}

// The file is rewritten once at the end of the flush: an item sent again
// after a crash is stored once, as nodes keep one item per id. A deletion is
// written at once, since a node answers a repeated one with 404, which would
// keep it queued.
void StoreSync::leave(const Json& entry, bool saveNow) {
    const auto at = std::find(m_outbox.begin(), m_outbox.end(), entry);
    if (at != m_outbox.end()) m_outbox.erase(at);
    m_outboxDirty = true;
    if (saveNow) saveOutbox();
}

QCoro::Task<> StoreSync::runFlush() {
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    auto cache = std::make_shared<QHash<QString, QStringList>>();
    auto hints = std::make_shared<FlushHints>();
    const std::vector<Json> entries = m_outbox;
    QString failure;
    try {
        const QStringList nodes = co_await m_storeClient.urls();
        if (self && current(generation) && !nodes.isEmpty()) {
            for (const Json& entry : entries) {
                // Its item is still being written: it waits for the next flush.
                if (m_held.contains(idOf(entry))) continue;
                const bool more = co_await flushOne(entry, nodes, cache, hints, generation);
                if (!more || !self) break;
            }
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !current(generation)) co_return;
    if (m_outboxDirty) saveOutbox();
    if (!failure.isEmpty())
        qInfo().noquote() << "[p2p store] trimiterea pe storage așteaptă:" << failure;
    for (const QString& key : hints->keys) {
        const Json& entry = hints->entries[key];
        const std::optional<QString> group =
            entry.contains("groupId") ? std::optional<QString>(read::text(entry, "groupId"))
                                      : std::nullopt;
        hint(StoreKind::gone, idOf(entry), group, read::texts(entry, "to"));
    }
}

// Pull

qint64 StoreSync::pullSec() const {
    try {
        // At most an hour: a larger period would leave the pull all but stopped.
        return std::clamp<qint64>(m_params.intOf(QStringLiteral("storage.pullSec"), 60), 1,
                                  kMaxPullSec);
    } catch (const std::exception&) {
        return 60;
    }
}

bool StoreSync::storeUp() const {
    return !m_storeDownMs || nowMs() - *m_storeDownMs >= pullSec() * 1000;
}

void StoreSync::markDown() {
    m_storeDownMs = nowMs();
}

QCoro::Task<> StoreSync::pull() {
    if (!m_started || !me()) co_return;
    if (m_pulling) {
        m_pullAgain = true;
        co_return;
    }
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    m_pulling = true;
    m_pullAgain = true;
    while (m_pullAgain && current(generation)) {
        m_pullAgain = false;
        try {
            const QStringList nodes = co_await m_storeClient.urls();
            if (!self) co_return;
            for (const QString& node : nodes) {
                if (!current(generation)) break;
                try {
                    co_await pullFrom(node, generation);
                    if (!self) co_return;
                    m_storeDownMs.reset();
                } catch (const StoreError& e) {
                    if (!self) co_return;
                    qInfo().noquote() << "[p2p store]" << node << "nu răspunde:" << e.text();
                } catch (const std::exception& e) {
                    if (!self) co_return;
                    qInfo().noquote()
                        << "[p2p store]" << node << "nu răspunde:" << QString::fromUtf8(e.what());
                    markDown();
                }
            }
        } catch (const std::exception& e) {
            if (!self) co_return;
            qInfo().noquote() << "[p2p store] nu pot lua de pe storage:"
                              << QString::fromUtf8(e.what());
            break;
        }
    }
    if (self && generation == m_generation) m_pulling = false;
}

QCoro::Task<bool> StoreSync::handle(QString node, const StoreItem& item,
                                    std::vector<StoreItem>& fetch, bool batched) {
    Q_UNUSED(node);
    QPointer<StoreSync> self(this);
    if (!item.body.is_object()) co_return false;
    const Json& body = item.body;
    // An item a node did not stamp with its writer cannot be checked.
    if ((item.kind == StoreKind::chat || item.kind == StoreKind::post) && !item.author)
        co_return true;
    if (item.kind == StoreKind::chat) {
        ChatMessage message;
        try {
            message = ChatMessage::fromJson(body);
        } catch (const std::exception&) {
            co_return false;
        }
        if (message.author.uid != *item.author) co_return true;
        if (!item.groupId || message.groupId != *item.groupId) co_return true;
        if (!m_groupIds.contains(message.groupId)) {
            qInfo().noquote() << "[p2p store] mesajul" << item.id
                              << "lăsat deoparte: nu sunt în grupul" << message.groupId;
            co_return true;
        }
        // A body that is exactly the stored form is kept as its own text (the
        // node's bytes when they are that text), without writing the message
        // again; any other goes through the message.
        QByteArray line;
        if (ChatMessage::isWrittenForm(body))
            line = isDumpOf(item.bodyText, body) ? item.bodyText : dumpJson(body);
        if (batched && m_chat.loaded())
            m_chat.keepFromStoreNow(std::move(message), std::move(line));
        else
            co_await m_chat.keepFromStore(std::move(message), batched, std::move(line));
        co_return true;
    }
    if (item.kind == StoreKind::post) {
        // The listed sizes bound every later download of these files.
        for (const StoreBlobRef& ref : item.blobs)
            if (ref.size > 0) m_blobSizes.insert(ref.hash, ref.size);
        const Json& author = read::object(body, "author");
        if (qs(textOf(author, "uid")) != *item.author) co_return true;
        if (const auto group = groupShown(item); group && !m_groupIds.contains(*group)) {
            qInfo().noquote() << "[p2p store] postarea" << item.id
                              << "lăsată deoparte: nu sunt în grupul" << *group;
            co_return true;
        }
        const QString id = idOf(body);
        bool take = true;
        if (!id.isEmpty() && m_posts.dropped().contains(id)) {
            for (const QString& hash : PostsService::mediaHashes(body)) {
                const bool onNode =
                    std::any_of(item.blobs.begin(), item.blobs.end(), [&](const StoreBlobRef& r) {
                        return r.hash == hash && r.available == true;
                    });
                if (onNode) continue;
                const bool here = co_await m_posts.hasBlob(hash);
                if (!self) co_return false;
                if (!here) {
                    take = false;
                    break;
                }
            }
        }
        if (take) {
            co_await m_posts.keep(body, true);
            if (!self) co_return false;
        }
        if (!item.blobs.empty() && !id.isEmpty() && m_posts.localPost(id)) fetch.push_back(item);
        co_return true;
    }
    if (item.kind == StoreKind::gone) {
        const QString id = idOf(body);
        if (!id.isEmpty() && item.author) co_await m_posts.applyGone(id, *item.author);
    }
    co_return true;
}

QCoro::Task<> StoreSync::pullFrom(QString node, quint64 generation) {
    QPointer<StoreSync> self(this);
    const bool through = co_await pullTogether(node, generation);
    if (through || !self || !current(generation)) co_return;
    // Something did not go in: from the last written cursor, one page at a
    // time, so that the item that fails is found and in the end passed over.
    bool more = true;
    while (more && self && current(generation))
        more = co_await pullPage(node, generation);
}

// Reads the node's pages from its cursor and keeps their items, then writes
// the chat, the cursor and the acknowledgements once for all of them (once
// every kItemsPerWrite items on a long read). True when the node was read
// through; false when an item or the write failed, leaving the cursor where
// the last write put it. A node failure after some pages writes what they
// brought, then is passed on.
QCoro::Task<bool> StoreSync::pullTogether(QString node, quint64 generation) {
    QPointer<StoreSync> self(this);
    auto acks = std::make_shared<QStringList>();
    auto fetch = std::make_shared<std::vector<StoreItem>>();
    qint64 cursor = m_cursors.value(node, 0);
    std::optional<qint64> reached; // the cursor of pages kept and not yet written
    std::size_t held = 0;
    std::exception_ptr failed;
    for (bool more = true; more;) {
        auto page = std::make_shared<StoreItemsPage>();
        try {
            *page = co_await m_storeClient.list(node, cursor);
        } catch (...) {
            failed = std::current_exception();
        }
        if (!self || !current(generation)) co_return true;
        if (failed || page->items.empty()) break;
        const bool known = co_await groupsKnown(node, page, generation);
        if (!self || !current(generation)) co_return true;
        if (!known) break; // what was read so far is written; the rest waits
        bool handled = true;
        try {
            co_await handlePage(node, page, acks, fetch, true, generation);
        } catch (const std::exception&) {
            handled = false;
        }
        if (!self || !current(generation)) co_return true;
        if (!handled) {
            m_chat.dropKept(); // kept in memory only: read again page by page
            co_return false;
        }
        held += page->items.size();
        // A node whose "next" does not move would be read for ever.
        more = page->next > cursor;
        if (!more) qInfo().noquote() << "[p2p store]" << node << "nu înaintează de la" << cursor;
        // Forward only, as in a pull page by page.
        cursor = std::max(cursor, page->next);
        reached = cursor;
        if (more && held >= kItemsPerWrite) {
            if (!co_await commit(node, cursor, acks, fetch, generation)) co_return false;
            if (!self || !current(generation)) co_return true;
            acks = std::make_shared<QStringList>();
            fetch = std::make_shared<std::vector<StoreItem>>();
            reached.reset();
            held = 0;
        }
    }
    if (reached) {
        if (!co_await commit(node, *reached, acks, fetch, generation)) co_return false;
        if (!self || !current(generation)) co_return true;
    }
    if (failed) std::rethrow_exception(failed);
    co_return true;
}

// The chat first, then the cursor, then the receipts: a crash before the
// receipts leaves the items on the node to be read again, never the cursor
// past items that are not on the device. False when the chat was not written.
QCoro::Task<bool> StoreSync::commit(QString node, qint64 cursor, std::shared_ptr<QStringList> acks,
                                    std::shared_ptr<std::vector<StoreItem>> fetch,
                                    quint64 generation) {
    QPointer<StoreSync> self(this);
    bool written = true;
    try {
        co_await m_chat.saveKept();
    } catch (const std::exception&) {
        written = false;
    }
    if (!self || !current(generation)) co_return true;
    if (!written) co_return false;
    m_cursors.insert(node, std::max(m_cursors.value(node, 0), cursor));
    saveCursors();
    step(Step::cursorSaved, node);
    co_await ackAll(node, *acks);
    if (!self || !current(generation)) co_return true;
    if (!fetch->empty()) fetchBlobs(node, fetch);
    co_return true;
}

// The receipts in requests of at most kAckBytes of text each, one after the
// other; a node that finds one too large gets it in halves.
QCoro::Task<> StoreSync::ackAll(QString node, QStringList items) {
    QPointer<StoreSync> self(this);
    qsizetype size = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype one = items[i].size() + 3; // quoted, with its comma
        if (i > from && size + one > kAckBytes) {
            co_await ackPart(node, items.sliced(from, i - from));
            if (!self) co_return;
            from = i;
            size = 0;
        }
        size += one;
    }
    if (from < items.size()) co_await ackPart(node, items.sliced(from));
}

QCoro::Task<> StoreSync::ackPart(QString node, QStringList items) {
    QPointer<StoreSync> self(this);
    const QStringList noBlobs;
    try {
        co_await m_storeClient.ack(node, items, noBlobs);
        co_return;
    } catch (const StoreError& e) {
        if (e.status() != 413 || items.size() < 2) throw;
    }
    if (!self) co_return;
    const qsizetype half = items.size() / 2;
    co_await ackPart(node, items.first(half));
    if (!self) co_return;
    co_await ackPart(node, items.sliced(half));
}

// A group missing from the user's list may be one just joined: the list is
// read again before that group's items are dropped. False when it could not
// be read, and the page waits for the next pull.
QCoro::Task<bool> StoreSync::groupsKnown(QString node, std::shared_ptr<const StoreItemsPage> page,
                                         quint64 generation) {
    QPointer<StoreSync> self(this);
    // A page's items are mostly of one group: each group is looked up once in a row.
    const std::string* checked = nullptr;
    if (std::none_of(page->items.begin(), page->items.end(), [&](const StoreItem& item) {
            const std::string* group = groupText(item);
            if (!group || (checked && *checked == *group)) return false;
            checked = group;
            return !m_groupIds.contains(qs(*group));
        }))
        co_return true;
    co_await m_groups.refresh();
    if (!self || !current(generation)) co_return false;
    if (const std::optional<QString> failure = m_groups.error()) {
        qInfo().noquote() << "[p2p store]" << node << QStringLiteral("așteaptă lista grupurilor:")
                          << *failure;
        co_return false;
    }
    onGroups();
    co_return true;
}

// Reads and hands on one page; true when the next page is to be read.
QCoro::Task<bool> StoreSync::pullPage(QString node, quint64 generation) {
    QPointer<StoreSync> self(this);
    const qint64 cursor = m_cursors.value(node, 0);
    auto page = std::make_shared<StoreItemsPage>();
    *page = co_await m_storeClient.list(node, cursor);
    if (!self || !current(generation) || page->items.empty()) co_return false;
    const bool known = co_await groupsKnown(node, page, generation);
    if (!self || !current(generation) || !known) co_return false;
    auto acks = std::make_shared<QStringList>();
    auto fetch = std::make_shared<std::vector<StoreItem>>();
    // The page's chat messages go into the file in one write; when that write
    // fails, the page is handed on again one item at a time, so that an item
    // that never goes in is found and passed over in the end.
    QString failure;
    try {
        co_await handlePage(node, page, acks, fetch, true, generation);
        if (!self || !current(generation)) co_return false;
        co_await m_chat.saveKept();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !current(generation)) co_return false;
    if (!failure.isEmpty()) {
        m_chat.dropKept(); // kept in memory only: they go in again one by one
        acks->clear();
        fetch->clear();
        co_await handlePage(node, page, acks, fetch, false, generation);
        if (!self || !current(generation)) co_return false;
    }
    // Forward only: a node answering an earlier position (0, say) would
    // have every later pull read everything again.
    m_cursors.insert(node, std::max(cursor, page->next));
    // What the page brought is in its own files, so it is acknowledged; a
    // cursor that did not reach the disk only means reading it again later,
    // and the node waits for the next pull (the disk is likely full).
    const bool cursorSaved = saveCursors();
    if (cursorSaved) step(Step::cursorSaved, node);
    const QStringList noBlobs;
    co_await m_storeClient.ack(node, *acks, noBlobs);
    if (!self || !current(generation)) co_return false;
    if (!fetch->empty()) fetchBlobs(node, fetch);
    if (!cursorSaved) co_return false;
    // A node whose "next" does not move would be read for ever.
    if (page->next <= cursor) {
        qInfo().noquote() << "[p2p store]" << node << "nu înaintează de la" << cursor;
        co_return false;
    }
    co_return true;
}

QCoro::Task<> StoreSync::handlePage(QString node, std::shared_ptr<const StoreItemsPage> page,
                                    std::shared_ptr<QStringList> acks,
                                    std::shared_ptr<std::vector<StoreItem>> fetch, bool batched,
                                    quint64 generation) {
    QPointer<StoreSync> self(this);
    const QString mine = me().value_or(QString());
    for (std::size_t i = 0; i < page->items.size(); ++i) {
        const StoreItem& item = page->items[i];
        const auto key = [&] { return node + '\n' + item.id; };
        bool ack = false;
        QString failure;
        try {
            ack = co_await handle(node, item, *fetch, batched);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            if (failure.isEmpty()) failure = QStringLiteral("?");
        }
        if (!self || !current(generation))
            throw TransportError(QStringLiteral("Sincronizarea s-a oprit."));
        if (failure.isEmpty()) {
            if (!batched && !m_tries.isEmpty()) m_tries.remove(key());
        } else if (batched) {
            throw TransportError(failure);
        } else if (++m_tries[key()] < kMaxItemTries) {
            // The node keeps its cursor: the same items come again next time.
            throw TransportError(failure);
        } else {
            // One item that never goes in must not hold back the node's later ones.
            qInfo().noquote() << "[p2p store] element sărit după" << kMaxItemTries
                              << "încercări:" << item.id << failure;
            m_tries.remove(key());
        }
        if (ack && item.author.value_or(QString()) != mine) *acks << item.id;
    }
}

QCoro::Task<> StoreSync::fetchBlobs(QString node,
                                    std::shared_ptr<const std::vector<StoreItem>> items) {
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    const QString mine = me().value_or(QString());
    for (const StoreItem& item : *items) {
        QStringList received;
        for (const StoreBlobRef& ref : item.blobs) {
            const bool here = co_await m_posts.hasBlob(ref.hash);
            if (!self || !current(generation)) co_return;
            if (here) {
                received << ref.hash;
                continue;
            }
            if (ref.available != true || !storeUp()) continue;
            const bool got = co_await download(node, ref.hash, ref.size);
            if (!self || !current(generation)) co_return;
            if (got) received << ref.hash;
        }
        if (item.author.value_or(QString()) != mine && !received.isEmpty()) {
            try {
                const QStringList none;
                co_await m_storeClient.ack(node, none, received);
            } catch (const std::exception&) {
            }
            if (!self || !current(generation)) co_return;
        }
    }
}

QCoro::Task<bool> StoreSync::download(QString node, QString hash, qint64 size) {
    if (m_inFlight.contains(hash)) co_return false;
    m_inFlight.insert(hash);
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    auto bytes = std::make_shared<std::optional<QByteArray>>();
    bool failed = false;
    bool down = false;
    QString failure;
    std::function<void(double)> progress = [self, hash](double f) {
        if (self) self->m_posts.progress(hash, f);
    };
    const QString hex = PostsService::hexOf(hash);
    const qint64 limit = size > 0 ? size : -1;
    try {
        *bytes = co_await m_storeClient.getBlob(node, hex, progress, limit);
    } catch (const StoreError& e) {
        failed = true;
        failure = e.text();
    } catch (const std::exception& e) {
        failed = true;
        down = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self) co_return false;
    bool stored = false;
    if (failed) {
        if (down) markDown();
        qInfo().noquote() << "[p2p store] resursa" << hashStart(hash) + ":" << failure;
    } else if (!bytes->has_value()) {
        m_missing.insert(hash, nowMs());
    } else if (current(generation)) {
        const QByteArray data = **bytes;
        stored = co_await m_posts.acceptBlob(hash, data);
        if (!self) co_return false;
        // Not the file asked for: the node is not asked again before its time.
        if (!stored) m_missing.insert(hash, nowMs());
        if (stored)
            qInfo().noquote() << "[p2p store] resursa" << hashStart(hash)
                              << QStringLiteral("luată de pe storage (%1 octeți)").arg(data.size());
    }
    m_inFlight.remove(hash);
    m_posts.progress(hash, 1);
    co_return stored&& current(generation);
}

QCoro::Task<> StoreSync::ackQuietly(QString node, QStringList blobs) {
    try {
        const QStringList none;
        co_await m_storeClient.ack(node, none, blobs);
    } catch (const std::exception&) {
        // A receipt that did not arrive is sent again with the next download.
    }
}

QCoro::Task<> StoreSync::needBlob(QString hash) {
    QPointer<StoreSync> self(this);
    if (!m_started || !blobHex(PostsService::hexOf(hash))) co_return;
    const quint64 generation = m_generation;
    const bool here = co_await m_posts.hasBlob(hash);
    if (!self || !current(generation) || here) co_return;
    if (!storeUp()) co_return;
    if (m_missing.contains(hash) && nowMs() - m_missing.value(hash) < pullSec() * 1000) co_return;
    try {
        const QStringList nodes = co_await m_storeClient.urls();
        for (const QString& node : nodes) {
            if (!self || !current(generation)) co_return;
            if (co_await download(node, hash, m_blobSizes.value(hash, -1))) {
                if (self) ackQuietly(node, {hash});
                co_return;
            }
        }
    } catch (const std::exception&) {
    }
}

QCoro::Task<> StoreSync::retryMissing() {
    if (!m_started || !me()) co_return;
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    co_await m_posts.whenLoaded();
    if (!self || !current(generation)) co_return;
    for (const Json& post : m_posts.incomplete())
        for (const QString& hash : PostsService::mediaHashes(post)) {
            co_await needBlob(hash);
            if (!self || !current(generation)) co_return;
        }
}

QCoro::Task<> StoreSync::reinitOnce() {
    const std::optional<QString> uid = me();
    if (!uid) co_return;
    QPointer<StoreSync> self(this);
    try {
        const std::optional<QString> mark = co_await st()->readText(kReinit);
        if (!self) co_return;
        if (mark) {
            Json doc;
            try {
                doc = parseJson(mark->toUtf8());
            } catch (const std::exception&) {
            }
            if (doc.is_object() && doc.contains("v") && doc["v"].is_number() &&
                doc["v"].get<double>() >= 1)
                co_return;
        }
        const int dropped = co_await m_posts.dropIncomplete();
        if (!self) co_return;
        m_cursors.clear();
        if (!writeDoc(kCursors, Json::object()))
            throw LocalStoreError(QStringLiteral("Nu pot scrie pozițiile."));
        step(Step::reinitCursorsCleared, *uid);
        QSet<QString> queued;
        for (const Json& entry : m_outbox)
            queued.insert(idOf(entry));
        int posts = 0;
        for (const Json& post : m_posts.localPosts()) {
            const QString id = idOf(post);
            const Json& author = read::object(post, "author");
            const std::string type = textOf(read::object(post, "visibility"), "type");
            if (id.isEmpty() || qs(textOf(author, "uid")) != *uid ||
                (type != "group" && type != "private") || queued.contains(id))
                continue;
            queued.insert(id);
            m_outbox.push_back(Json{{"id", ss(id)}, {"kind", "post"}});
            ++posts;
        }
        int messages = 0;
        for (const ChatMessage& m : m_chat.by(*uid)) {
            if (queued.contains(m.id)) continue;
            queued.insert(m.id);
            m_outbox.push_back(Json{{"id", ss(m.id)}, {"kind", "chat"}});
            ++messages;
        }
        if (!saveOutbox()) throw LocalStoreError(QStringLiteral("Nu pot scrie coada."));
        const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        if (!writeDoc(kReinit, Json{{"v", 1}, {"at", ss(at)}}))
            throw LocalStoreError(QStringLiteral("Nu pot scrie semnul reinițializării."));
        qInfo().noquote() << QStringLiteral(
                                 "[p2p store] reinițializare: %1 postări fără resurse scoase, %2 "
                                 "postări și %3 mesaje urcă pe storage")
                                 .arg(dropped)
                                 .arg(posts)
                                 .arg(messages);
    } catch (const std::exception& e) {
        qInfo().noquote() << "[p2p store] reinițializarea așteaptă:" << QString::fromUtf8(e.what());
    }
}

QCoro::Task<> StoreSync::start() {
    if (m_started) co_return;
    m_started = true;
    QPointer<StoreSync> self(this);
    const quint64 generation = m_generation;
    try {
        ensureOutbox();
        const std::shared_ptr<LocalStore> store = st();
        const QString path = store->root() + '/' + kCursors;
        if (const std::optional<QByteArray> bytes = readFileBytes(path)) {
            const StoredMembers cursors = readStoredObject(*bytes);
            for (const auto& [node, value] : cursors.members)
                if (const auto n = storePosition(value)) m_cursors.insert(qs(node), *n);
            // A node whose position was lost is read again from the start;
            // the damaged file is kept aside.
            if (cursors.damaged)
                qInfo().noquote() << "[p2p store] poziții deteriorate:"
                                  << setAside(path).value_or(QStringLiteral("nemutate"));
        }
    } catch (const std::exception&) {
        // What was read before the failure counts.
    }
    if (!self || !current(generation)) co_return;
    co_await m_posts.whenLoaded();
    if (!self || !current(generation)) co_return;
    co_await m_chat.whenLoaded();
    if (!self || !current(generation)) co_return;
    co_await finishDeletions();
    if (!self || !current(generation)) co_return;
    co_await reinitOnce();
    if (!self || !current(generation)) co_return;
    m_pullTimer = m_session.api().timers().every(int(pullSec() * 1000), [this] {
        pull();
        flush();
        retryMissing();
    });
    co_await pull();
    if (!self || !current(generation)) co_return;
    co_await flush();
}

void StoreSync::reset() {
    m_started = false;
    ++m_generation;
    m_pullTimer.reset();
    m_store.reset();
    m_storeKey.clear();
    m_outbox.clear();
    m_outboxLoaded = false;
    m_outboxUnmoved.clear();
    m_outboxDirty = false;
    m_cursors.clear();
    m_inFlight.clear();
    m_held.clear();
    m_missing.clear();
    m_blobSizes.clear();
    m_tries.clear();
    m_pulling = false;
    m_pullAgain = false;
    m_flushing = false;
    m_flushAgain = false;
    m_storeClient.reset();
}

void StoreSync::onGroups() {
    QStringList ids;
    for (const GroupView& g : m_groups.full())
        ids << g.group.id;
    ids.sort();
    m_groupIds = QSet<QString>(ids.begin(), ids.end());
    const QString key = ids.join(',');
    if (key == m_groupsKey) return;
    m_groupsKey = key;
    m_storeClient.invalidate();
    if (m_started) {
        pull();
        flush();
    }
}

void StoreSync::onConnection() {
    const bool now = m_realtime.connected();
    if (now && !m_wasConnected && m_started) {
        pull();
        flush();
    }
    m_wasConnected = now;
}

} // namespace quorvane
