/*
 * Keeps private and group posts as JSON files and hash-addressed blobs in a folder per user, and
 * shows them together with a public list fetched from the server. load() brings the files into
 * m_local, feed() and pending() read from there, and savePosts() writes the list back. Keeping,
 * deleting and dropping local posts wait for the latch that load() opens, change memory, write the
 * file, and put the list back if that write throws. clear() raises m_epoch, so a coroutine that
 * compares it after a wait gives up work begun for an earlier session.
 */
#include "posts_service.h"

#include "features/groups/groups_service.h"
#include "features/storage/store_client.h"

#include "core/app_config.h"
#include "core/failure.h"
#include "core/global_ids.h"
#include "core/latch.h"
#include "core/session.h"

#include <QCoroTimer>
#include <QCryptographicHash>
#include <QPointer>
#include <QSettings>
#include <algorithm>

namespace quorvane {

namespace {

const QString kPosts = QStringLiteral("posts.json");
// Copy of the last readable posts.json, taken just before that file is replaced. load() reads it
// when the current file is missing, unreadable or damaged.
const QString kPostsPrev = QStringLiteral("posts.prev.json");
// Ids of posts given up while their media was incomplete, as {"ids":[...]}. Unlike the entries in
// gone.json, such a post may come back: keep() takes it again when it comes from the store.
const QString kDropped = QStringLiteral("dropped.json");
// Removal claims, as {"ids":{postId: uid or [uids]}}. An empty uid means the post was removed for
// this user only, and isGone() then needs no proof of the right to delete.
const QString kGone = QStringLiteral("gone.json");
// Blob hex → [size, modification ms] of the file when its digest last matched.
const QString kVerified = QStringLiteral("verified.json");
// The rest of the key is the group id, so "posts.topic.g7" holds the topic chosen in group g7, and
// load() cuts off these 12 characters to get "g7" back.
const QString kTopicPrefix = QStringLiteral("posts.topic.");

// Gives an empty string both for a missing id and for one that is not text. Where that difference
// matters, callers pair it with hasTextId().
QString idOf(const Json& post) {
    const Json* id = read::find(post, "id");
    return id && id->is_string() ? qs(id->get_ref<const std::string&>()) : QString();
}

bool hasTextId(const Json& post) {
    const Json* id = read::find(post, "id");
    return id && id->is_string();
}

const Json& visibilityOf(const Json& post) {
    return read::object(post, "visibility");
}

QString textAt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    return v && v->is_string() ? qs(v->get_ref<const std::string&>()) : QString();
}

// Unlike textAt(), this keeps "no such text" apart from an empty text. Comparisons with an
// optional group or topic id rely on it: a post without a topicId equals a filter of nullopt.
std::optional<QString> optTextAt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    if (!v || !v->is_string()) return std::nullopt;
    return qs(v->get_ref<const std::string&>());
}

// The sort key of a creation time: dated posts first, then by their text.
struct TimeKey {
    // Stays false for a missing or malformed time. The text is then left empty too, so all undated
    // posts compare as equal and a stable sort keeps their order.
    bool dated = false;
    std::string text;
};

// An ISO 8601 date, optionally followed by a time: the text order of such
// values is their time order. Checked by shape, since it runs for every post
// at every load.
bool isoShaped(const std::string& t) {
    // The bounds test comes before each character is read, so a text that ends early fails instead
    // of being read past its end.
    const auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    // For "2024-03-05T09:41" the digits sit at 0-3, 5-6 and 8-9 and the dashes at 4 and 7. The
    // length test comes first because t[4] and t[7] are read directly.
    if (t.size() < 10 || !digits(0, 4) || t[4] != '-' || !digits(5, 2) || t[7] != '-' ||
        !digits(8, 2))
        return false;
    // For "2024-03-05" this gives month 0*10+3 = 3 and day 0*10+5 = 5. The day is only held to
    // 1-31, not to the length of its month.
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    const int day = (t[8] - '0') * 10 + (t[9] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (t.size() == 10) return true;
    // A longer text needs a T or a space at 10, two digits, a colon at 13 and two more digits.
    // Seconds, fractions and the zone are not looked at.
    return (t[10] == 'T' || t[10] == ' ') && digits(11, 2) && t.size() > 13 && t[13] == ':' &&
           digits(14, 2);
}

TimeKey timeKey(const Json* createdAt) {
    if (!createdAt || !createdAt->is_string()) return {};
    const std::string& text = createdAt->get_ref<const std::string&>();
    if (!isoShaped(text)) return {};
    return {true, text};
}

bool newer(const TimeKey& a, const TimeKey& b) {
    if (a.dated != b.dated) return a.dated;
    // Plain text order: "2024-03-05T09:41" is newer than "2024-03-05T08:00", and a bare
    // "2024-03-05" sorts as older than both because it is a prefix of them.
    return a.text > b.text;
}

TimeKey keyOf(const Json& post) {
    return timeKey(post.is_object() && post.contains("createdAt") ? &post["createdAt"] : nullptr);
}

// Calls visit(hash, media) for each media object with a text hash, through nested sections.
template <typename Visit> void eachMedia(const Json& node, const Visit& visit) {
    if (const Json* blocks = read::find(node, "blocks"); blocks && blocks->is_array())
        for (const Json& b : *blocks) {
            const Json* media = read::find(b, "media");
            if (!media || !media->is_object()) continue;
            const Json* hash = read::find(*media, "hash");
            if (hash && hash->is_string()) visit(qs(hash->get_ref<const std::string&>()), *media);
        }
    if (const Json* sections = read::find(node, "sections"); sections && sections->is_array())
        for (const Json& s : *sections)
            if (s.is_object()) eachMedia(s, visit);
}

// The byte counts that a post's media give, by hash.
QHash<QString, qint64> mediaSizes(const Json& post) {
    // If one hash appears several times with different sizes, the last one visited wins. A hash
    // without a usable size gets no entry, and load() then has no size to compare with the file.
    QHash<QString, qint64> out;
    eachMedia(post, [&](const QString& hash, const Json& media) {
        if (const Json* size = read::find(media, "size"))
            if (const auto n = read::clampedInteger(*size, 0)) out.insert(hash, *n);
    });
    return out;
}

QHash<QString, BlobStamp> parseStamps(const QString& text) {
    QHash<QString, BlobStamp> out;
    // Parsing without exceptions yields a discarded value for bad text. That is not an object, so
    // a damaged stamp file ends as an empty map and the blobs are simply hashed again.
    const Json doc = Json::parse(text.toStdString(), nullptr, false);
    const Json* blobs = doc.is_object() ? read::find(doc, "blobs") : nullptr;
    if (!blobs || !blobs->is_object()) return out;
    for (const auto& [hex, stamp] : blobs->items()) {
        if (!stamp.is_array() || stamp.size() != 2) continue;
        const auto size = read::clampedInteger(stamp[0], 0);
        const auto modified = read::clampedInteger(stamp[1]);
        // Keys are stored without their prefix: {"ab12":[2048,5000]} becomes "sha256:ab12" with
        // size 2048 and modification time 5000. An entry with either number unusable is skipped
        // and the others are kept.
        if (size && modified) out.insert(QStringLiteral("sha256:") + qs(hex), {*size, *modified});
    }
    return out;
}

// The stamps of the blobs still in use.
QString stampsText(const QHash<QString, BlobStamp>& stamps, const QSet<QString>& present) {
    Json blobs = Json::object();
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        if (present.contains(it.key()))
            blobs[ss(PostsService::hexOf(it.key()))] = Json::array({it->size, it->modifiedMs});
    return QString::fromUtf8(dumpJson(Json{{"blobs", blobs}}));
}

// Joins the posts one at a time, so no second Json document holding the whole list is built. An
// empty list still gives {"items":[]}, which parsePosts() reads as a valid list of no posts.
QByteArray postsText(const std::vector<Json>& items) {
    std::string out = "{\"items\":[";
    bool first = true;
    for (const Json& item : items) {
        if (!first) out += ',';
        first = false;
        // The replace handler puts a substitute character in place of invalid UTF-8. With the
        // default handler dump() would throw, and one bad text in one post would block saving all
        // of them.
        out += item.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    out += "]}";
    return QByteArray::fromStdString(out);
}

// A cheap way for savePosts() to recognise its own last output. It is held in memory only, since
// qHash values are not meant to be stored between runs.
std::pair<qsizetype, size_t> fingerprint(const QByteArray& bytes) {
    return {bytes.size(), qHash(bytes)};
}

} // namespace

// The static local is built on the first call and shared by the whole process from then on.
PostEvents& PostEvents::instance() {
    static PostEvents events;
    return events;
}

// The latch starts closed, so whatever awaits whenLoaded() is held until load() opens it with
// true, or clear() or the destructor opens it with false.
PostsService::PostsService(Session& session, GroupsService& groups, StoreClient& storeClient,
                           QObject* parent)
    : QObject(parent), m_session(session), m_groups(groups), m_api(session.api(), storeClient),
      m_loaded(std::make_shared<Latch>()) {}

PostsService::~PostsService() {
    // Anything still waiting for the load stands down.
    m_loaded->open(false);
}

// An open latch is not enough: one opened with false means the load was abandoned.
bool PostsService::loaded() const {
    return m_loaded->isOpen() && m_loaded->value();
}

QCoro::Task<bool> PostsService::whenLoaded() {
    // A copy of the pointer keeps this latch alive and fixes which load is waited for, since
    // clear() puts a new latch into m_loaded.
    const std::shared_ptr<Latch> latch = m_loaded;
    const quint64 epoch = m_epoch;
    QPointer<PostsService> self(this);
    const bool ok = co_await latch->wait();
    // The order matters: the service may be destroyed during the wait, and the QPointer is then
    // null, so current() is reached only after self has been tested. A sign-out during the wait
    // also gives false.
    co_return ok&& self&& current(epoch);
}

// Names the folder whose data belongs to the present session. Without a signed-in user, or with an
// empty uid, everything goes to the shared "anon" folder.
QString PostsService::folderKey() const {
    const auto& user = m_session.user();
    if (!user || user->uid.isEmpty()) return QStringLiteral("anon");
    return user->uid;
}

// Opens the folder on first use and caches it with its key. It throws when the cached folder is
// not the present user's, so callers that must not fail wrap it in a try block.
QCoro::Task<std::shared_ptr<LocalStore>> PostsService::store() {
    const QString key = folderKey();
    if (m_store) {
        // What is in memory belongs to the folder it was loaded from: another
        // user's session never writes it into their own folder.
        if (m_storeKey != key)
            throw LocalStoreError(QStringLiteral("Postările încărcate sunt ale altui utilizator."));
        const std::shared_ptr<LocalStore> open = m_store;
        co_return open;
    }
    const quint64 epoch = m_epoch;
    QPointer<PostsService> self(this);
    std::shared_ptr<LocalStore> opened = co_await openStore(key);
    // The session may have changed while the folder was opening. The caller still gets the folder
    // it asked for, but it is cached only if the epoch is unchanged.
    if (self && current(epoch)) {
        m_store = opened;
        m_storeKey = key;
    }
    co_return opened;
}

// Strict reading: a single item that is not an object rejects the whole text, as do empty bytes
// and a missing "items". nullopt sends the callers to the recovery path, which picks out the
// entries that still read.
std::optional<std::vector<Json>> PostsService::parsePosts(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("items");
    if (it == doc.end() || !it->is_array()) return std::nullopt;
    std::vector<Json> items;
    items.reserve(it->size());
    for (Json& item : *it) {
        if (!item.is_object()) return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

// Has four outcomes. A missing file gives no items and no flags; a good file gives items; a
// damaged one gives the salvaged items, damaged set and the path it was moved to; a read error, or
// a damaged file that cannot be moved, sets failed.
PostsService::PostsRead PostsService::readPosts(const QString& path) {
    PostsRead out;
    std::optional<QByteArray> bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const std::exception&) {
        out.failed = true;
        return out;
    }
    if (!bytes) return out;
    if (std::optional<std::vector<Json>> items = parsePosts(*bytes)) {
        out.items = std::move(*items);
        return out;
    }
    // Damaged: every post that reads is kept, and the file is set aside.
    out.damaged = true;
    // Damaged files yield an engaged list even when nothing could be salvaged, so load() merges
    // the previous copy into it instead of treating the file as missing.
    out.items.emplace();
    for (Json& entry : readStoredList(*bytes, "items").entries)
        if (entry.is_object()) out.items->push_back(std::move(entry));
    out.aside = setAside(path);
    if (!out.aside) out.failed = true; // never written over
    return out;
}

void PostsService::sortNewestFirst(std::vector<Json>& items) {
    // Each key is computed once per post and sorted with the post's index. The posts themselves
    // are moved only once at the end, not at every step of the sort.
    std::vector<std::pair<TimeKey, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(keyOf(items[i]), i);
    // Stability keeps posts with equal times, and all undated ones, in the order they had. The
    // list therefore does not shuffle between loads.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return newer(a.first, b.first); });
    std::vector<Json> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

// Restores everything from the user's folder, opens the latch, and only then fetches the public
// page, so a slow network holds up nobody who waits for local posts. A failure to read one file
// leaves the others to be loaded.
QCoro::Task<> PostsService::load() {
    QPointer<PostsService> self(this);
    const quint64 epoch = m_epoch;
    const std::shared_ptr<Latch> latch = m_loaded;
    QStringList aside; // damaged files set aside by this load
    if (m_store && m_storeKey != folderKey()) {
        // Another user without a sign-out between: nothing of the previous one carries over.
        m_store.reset();
        m_storeKey.clear();
        m_local.clear();
        m_present.clear();
        m_verified.clear();
        m_stamps.clear();
        m_downloads.clear();
        m_lastSaved.reset();
    }
    try {
        // Settings have their own try block: if the configuration cannot be read, the posts are
        // still loaded.
        try {
            AppConfig& prefs = m_session.config();
            m_view = enumFromText<PostsView>(
                prefs.readText(QStringLiteral("posts.view")).value_or(QString()));
            // A missing or unrecognised stored value falls back to the full view.
            if (m_view == PostsView::unknown) m_view = PostsView::full;
            for (const QString& key : prefs.keysWithPrefix(kTopicPrefix)) {
                const std::optional<QString> topic = prefs.readText(key);
                if (!topic) continue;
                const QString group = key.mid(kTopicPrefix.size());
                // A topic chosen while the load was still running is newer than the stored one, so
                // it is not overwritten. setTopic() also inserts an empty choice, which counts
                // here as chosen.
                if (!m_topics.contains(group)) m_topics.insert(group, *topic);
            }
        } catch (const std::exception&) {
        }

        const std::shared_ptr<LocalStore> st = co_await store();
        // Leaving without opening the latch strands nobody: clear() and the destructor have
        // already opened the old one with false.
        if (!self || !current(epoch)) co_return;
        PostsRead now = readPosts(st->root() + '/' + kPosts);
        std::optional<std::vector<Json>> list = std::move(now.items);
        if (!list || now.damaged) {
            // The previous copy gives back what the damage took.
            PostsRead prev = readPosts(st->root() + '/' + kPostsPrev);
            if (prev.aside) aside << *prev.aside;
            // With no current list the previous copy is taken whole. With a damaged one only the
            // posts whose ids were not salvaged are added, so the newer version of a post wins.
            if (prev.items && !list) {
                list = std::move(prev.items);
            } else if (prev.items) {
                QSet<QString> have;
                for (const Json& p : *list)
                    have.insert(idOf(p));
                for (Json& p : *prev.items)
                    if (!have.contains(idOf(p))) list->push_back(std::move(p));
            }
        }
        if (now.aside) aside << *now.aside;
        // Remembers that posts.json holds data that could not be read or moved. The next
        // savePosts() then tries to take in its posts before replacing the file.
        m_postsLocked = now.failed;

        // A damaged record of dropped or removed posts keeps what reads of it
        // and is set aside, never written over: losing it would bring back
        // posts the user removed.
        QSet<QString> dropped;
        try {
            const QString path = st->root() + '/' + kDropped;
            if (const std::optional<QByteArray> bytes = readFileBytes(path)) {
                StoredEntries ids = readStoredList(*bytes, "ids");
                // An entry that is not text marks the record as damaged, but the good ids around
                // it are still used.
                for (const Json& id : ids.entries)
                    if (id.is_string())
                        dropped.insert(qs(id.get<std::string>()));
                    else
                        ids.damaged = true;
                if (ids.damaged)
                    if (const std::optional<QString> moved = setAside(path)) aside << *moved;
            }
        } catch (const std::exception&) {
        }
        QMap<QString, QStringList> gone;
        try {
            const QString path = st->root() + '/' + kGone;
            if (const std::optional<QByteArray> bytes = readFileBytes(path)) {
                const Json doc = Json::parse(bytes->constData(), bytes->constData() + bytes->size(),
                                             nullptr, false);
                const Json* ids = doc.is_discarded() ? nullptr : read::find(doc, "ids");
                StoredMembers members;
                if (ids && ids->is_object()) {
                    for (auto it = ids->begin(); it != ids->end(); ++it)
                        members.members.emplace_back(it.key(), it.value());
                } else {
                    // The members of "ids" that read, up to a cut or past a bad one.
                    const qsizetype at = bytes->indexOf("\"ids\"");
                    const qsizetype open = at < 0 ? -1 : bytes->indexOf('{', at);
                    if (open >= 0) members = readStoredObject(bytes->mid(open));
                    members.damaged = true;
                }
                for (const auto& [id, by] : members.members) {
                    QStringList claims;
                    // Both stored forms end as a list: "u1" becomes ["u1"] and ["u1","u2"] stays
                    // as it is. An empty text is a real claim and is kept, while an array without
                    // any text gives no entry.
                    if (by.is_array()) {
                        for (const Json& uid : by)
                            if (uid.is_string()) claims << qs(uid.get<std::string>());
                    } else {
                        claims << jsonText(by);
                    }
                    if (!claims.isEmpty()) gone.insert(qs(id), claims);
                }
                if (members.damaged)
                    if (const std::optional<QString> moved = setAside(path)) aside << *moved;
            }
        } catch (const std::exception&) {
        }
        if (!self || !current(epoch)) co_return;
        m_dropped = dropped;
        m_gone = gone;

        std::vector<Json> loadedItems = list ? std::move(*list) : std::vector<Json>{};
        // This must follow the assignment of m_gone, which isGone() reads. It also finishes a
        // deletion that stopped after gone.json was written but before posts.json was.
        std::erase_if(loadedItems, [this](const Json& p) { return isGone(p); });
        QSet<QString> loadedIds;
        for (const Json& p : loadedItems)
            loadedIds.insert(idOf(p));
        std::vector<Json> merged;
        // Posts already in memory survive the load unless the file has the same id, in which case
        // the file's version is used. They go in first, so the stable sort puts them ahead of
        // loaded posts with the same time.
        for (Json& p : m_local)
            if (!loadedIds.contains(idOf(p))) merged.push_back(std::move(p));
        for (Json& p : loadedItems)
            merged.push_back(std::move(p));
        sortNewestFirst(merged);
        m_local = std::move(merged);

        // Presence is judged from the files' sizes, not their bytes: hashing
        // every media file here held up the load, and the sync store and every
        // keep that wait for it. A file whose size and time are those of its
        // last good check is trusted; one of another size than its post gives
        // (cut short by a crash or a full disk) is checked now; the rest are
        // checked after the load, and any file when it is read.
        QHash<QString, BlobStamp> stamps;
        try {
            if (auto text = co_await st->readText(kVerified)) stamps = parseStamps(*text);
        } catch (const std::exception&) {
        }
        if (!self || !current(epoch)) co_return;
        QSet<QString> present;
        QSet<QString> verified;
        for (const Json& p : m_local) {
            const QHash<QString, qint64> sizes = mediaSizes(p);
            for (const QString& hash : mediaHashes(p)) {
                if (present.contains(hash)) continue;
                const QString hex = hexOf(hash);
                const std::optional<BlobStamp> stamp = co_await st->blobStamp(hex);
                if (!stamp) continue;
                const auto size = sizes.constFind(hash);
                // Only a post that states a size can disagree with the file. If it says 2048 and
                // the file has 1000 bytes, the blob is read and hashed now; without a stated size
                // it counts as present and is checked later.
                if (size != sizes.cend() && *size != stamp->size) {
                    std::optional<QByteArray> bytes;
                    try {
                        bytes = co_await st->readBlob(hex);
                    } catch (const std::exception&) {
                    }
                    // Unreadable bytes and a wrong digest are treated alike: the blob is deleted
                    // and left out of the present set, so its post counts as incomplete and the
                    // file can be fetched again.
                    if (!bytes || hashOf(*bytes) != hash) {
                        try {
                            co_await st->deleteBlob(hex);
                        } catch (const std::exception&) {
                        }
                        stamps.remove(hash);
                        continue;
                    }
                    stamps.insert(hash, *stamp); // the post's size was wrong, not the file
                }
                const auto known = stamps.constFind(hash);
                // Verified means that both size and modification time equal those of the last good
                // check. A present file without a matching stamp stays unverified and is picked up
                // by the background check.
                if (known != stamps.cend() && *known == *stamp) verified.insert(hash);
                present.insert(hash);
            }
        }
        if (!self || !current(epoch)) co_return;
        m_present = present;
        m_verified = verified;
        // Rebuilt from the verified hashes alone, so stamps of vanished or changed files are not
        // carried along.
        m_stamps.clear();
        for (const QString& hash : verified)
            m_stamps.insert(hash, stamps.value(hash));
    } catch (const std::exception&) {
        // Loading never fails its waiters; what was read stays.
    }
    if (!self || !current(epoch)) co_return;
    if (!aside.isEmpty()) {
        for (const QString& path : aside)
            emit damagedFile(path);
        // These saves run while the latch is still closed. That works because savePosts(),
        // saveGone() and saveDropped() do not wait for it; if they did, the load would wait for
        // itself.
        try {
            // What was saved from them is on disk again at once.
            co_await savePosts();
            if (self && current(epoch)) co_await saveGone();
            if (self && current(epoch)) co_await saveDropped();
        } catch (const std::exception&) {
        }
        if (!self || !current(epoch)) co_return;
    }
    latch->open(true);
    emit loadedChanged();
    emit changed();
    QStringList unchecked;
    for (const QString& hash : std::as_const(m_present))
        if (!m_verified.contains(hash)) unchecked << hash;
    // Not awaited: a QCoro task starts at once and runs on by itself, so hashing the remaining
    // files does not delay the public page.
    if (!unchecked.isEmpty()) checkInBackground(epoch, unchecked);
    co_await refreshPublic();
}

void PostsService::clear() {
    // Raised first, so that coroutines resumed by the signals or the latch below already see their
    // epoch as out of date.
    ++m_epoch;
    m_local.clear();
    m_dropped.clear();
    m_gone.clear();
    m_present.clear();
    m_verified.clear();
    m_stamps.clear();
    m_downloads.clear();
    m_public = {};
    m_store.reset();
    m_storeKey.clear();
    m_postsLocked = false;
    m_lastSaved.reset();
    const std::shared_ptr<Latch> old = m_loaded;
    // The new latch is in place before the old one opens. A waiter that resumes and calls
    // whenLoaded() again then waits for the next load, not for the latch just released.
    m_loaded = std::make_shared<Latch>();
    old->open(false); // waiters on the old load are released, not left hanging
    emit loadedChanged();
    emit changed();
}

// Writes m_local to posts.json after copying the old file to the previous one. Errors reach the
// caller, which is expected to undo its change in memory; load() catches them instead.
QCoro::Task<> PostsService::savePosts() {
    QPointer<PostsService> self(this);
    const std::shared_ptr<LocalStore> st = co_await store();
    if (!self) co_return;
    const QString path = st->root() + '/' + kPosts;
    // Read failures are passed on: nothing is written over a file that could not be read.
    const std::optional<QByteArray> old = readFileBytes(path);
    bool readable = false;
    if (old) {
        std::optional<std::vector<Json>> items;
        // If the file still has the bytes of the last save it is known to parse, so the whole list
        // need not be read again at each change. Anything else is parsed before it may become the
        // previous copy.
        if (m_lastSaved && *m_lastSaved == fingerprint(*old)) {
            readable = true;
        } else if ((items = parsePosts(*old))) {
            readable = true;
        } else {
            // Damaged: set aside, never written over nor copied as the previous one.
            items.emplace();
            for (Json& entry : readStoredList(*old, "items").entries)
                if (entry.is_object()) items->push_back(std::move(entry));
            const std::optional<QString> aside = setAside(path);
            if (!aside)
                throw LocalStoreError(
                    QStringLiteral("Nu pot pune deoparte fișierul deteriorat %1.").arg(path));
            emit damagedFile(*aside);
        }
        if (m_postsLocked && items) {
            // The original reads again: what it held that we lack comes back first.
            QSet<QString> have;
            for (const Json& p : m_local)
                have.insert(idOf(p));
            // Posts removed in the meantime are filtered by isGone(), so recovering the old file
            // does not bring them back.
            for (Json& p : *items)
                if (!have.contains(idOf(p)) && !isGone(p)) m_local.push_back(std::move(p));
            sortNewestFirst(m_local);
        }
    }
    m_postsLocked = false;
    // The copy is made before posts.json is replaced, so a good version is on disk even if the
    // second write fails. A damaged file is not copied, which leaves the earlier previous copy as
    // it was.
    if (readable) writeFileAtomic(st->root() + '/' + kPostsPrev, *old);
    const QByteArray text = postsText(m_local);
    writeFileAtomic(path, text);
    // Set only after the write has succeeded; a failed write leaves the fingerprint of the bytes
    // that are still expected on disk.
    m_lastSaved = fingerprint(text);
}

// Failures are swallowed: the claims then live in memory for this session, and the deletion that
// called this goes on.
QCoro::Task<> PostsService::saveGone() {
    try {
        const std::shared_ptr<LocalStore> st = co_await store();
        Json ids = Json::object();
        // One remover as a text, several as a list.
        for (auto it = m_gone.cbegin(); it != m_gone.cend(); ++it)
            ids[ss(it.key())] = it->size() == 1 ? Json(ss(it->front())) : Json(write::texts(*it));
        Json doc = Json::object();
        doc["ids"] = std::move(ids);
        const QString text = qs(doc.dump());
        co_await st->writeText(kGone, text);
    } catch (const std::exception&) {
    }
}

QCoro::Task<> PostsService::saveDropped() {
    try {
        const std::shared_ptr<LocalStore> st = co_await store();
        QStringList ids(m_dropped.begin(), m_dropped.end());
        // A QSet has no fixed order; sorting gives the same text for the same ids.
        ids.sort();
        Json doc = Json::object();
        doc["ids"] = write::texts(ids);
        const QString text = qs(doc.dump());
        co_await st->writeText(kDropped, text);
    } catch (const std::exception&) {
    }
}

// Two people may delete a post: its author, and the leader of the group it was posted in. An empty
// uid has no rights, which also stops it from matching a post whose author has no uid.
bool PostsService::mayDelete(const Json& post, const QString& uid) const {
    if (uid.isEmpty()) return false;
    if (textAt(read::object(post, "author"), "uid") == uid) return true;
    const auto groupId = optTextAt(visibilityOf(post), "groupId");
    if (!groupId) return false;
    const auto group = m_groups.byId(*groupId);
    return group && group->group.leader && group->group.leader->uid == uid;
}

// A claim is weighed against the post itself each time, so a stranger's uid recorded before the
// post arrived does not hide it. One valid claim among several is enough.
bool PostsService::isGone(const Json& post) const {
    const auto it = m_gone.constFind(idOf(post));
    if (it == m_gone.cend() || !hasTextId(post)) return false;
    return std::any_of(it->begin(), it->end(),
                       [&](const QString& by) { return by.isEmpty() || mayDelete(post, by); });
}

bool PostsService::leads(const QString& groupId) const {
    const auto& user = m_session.user();
    if (!user || user->uid.isEmpty()) return false;
    const auto group = m_groups.byId(groupId);
    return group && group->group.leader && group->group.leader->uid == user->uid;
}

bool PostsService::hasPost(const QString& id) const {
    return std::any_of(m_local.begin(), m_local.end(),
                       [&](const Json& p) { return hasTextId(p) && idOf(p) == id; });
}

std::optional<Json> PostsService::localPost(const QString& id) const {
    for (const Json& p : m_local)
        if (hasTextId(p) && idOf(p) == id) return p;
    return std::nullopt;
}

// Adds a post and saves it. The answer is false if the load was abandoned, or if the post has no
// text id, is already held, was removed, or was dropped and does not come from the store. A failed
// write throws.
QCoro::Task<bool> PostsService::keep(Json post, bool fromStore) {
    QPointer<PostsService> self(this);
    if (!co_await whenLoaded() || !self) co_return false;
    if (!hasTextId(post)) co_return false;
    const QString id = idOf(post);
    if (hasPost(id) || isGone(post)) co_return false;
    const bool wasDropped = m_dropped.contains(id);
    if (wasDropped) {
        if (!fromStore) co_return false;
        m_dropped.remove(id);
        co_await saveDropped();
        if (!self) co_return false;
    }
    const TimeKey key = keyOf(post);
    // Inserts before the first post that is strictly older, which keeps the list newest first
    // without sorting it again. With posts at 10:00, 09:00 and 08:00, a new one from 09:00 goes
    // third, after its equal.
    const auto at = std::find_if(m_local.begin(), m_local.end(),
                                 [&](const Json& p) { return newer(key, keyOf(p)); });
    m_local.insert(at, std::move(post));
    try {
        co_await savePosts();
    } catch (...) {
        if (self) {
            // Undone by id and not by restoring a copy, so other changes made to the list during
            // the wait are kept.
            std::erase_if(m_local, [&](const Json& p) { return idOf(p) == id; });
            if (wasDropped) m_dropped.insert(id);
        }
        throw;
    }
    // The post is on disk by now, so the answer is true even if the service has gone; only the
    // signal is left out.
    if (!self) co_return true;
    emit changed();
    co_return true;
}

void PostsService::restoreLocal(std::vector<Json> items) {
    m_local = std::move(items);
}

// Must run after the removed posts have left m_local, because whatever is still listed there
// counts as in use. If two posts share a picture and one is deleted, the picture stays until the
// other goes too.
QCoro::Task<> PostsService::dropUnusedBlobs(std::vector<Json> removed) {
    QPointer<PostsService> self(this);
    QSet<QString> used;
    for (const Json& p : m_local)
        for (const QString& h : mediaHashes(p))
            used.insert(h);
    QSet<QString> done;
    for (const Json& p : removed)
        for (const QString& h : mediaHashes(p)) {
            if (used.contains(h) || done.contains(h)) continue;
            done.insert(h);
            try {
                const std::shared_ptr<LocalStore> st = co_await store();
                co_await st->deleteBlob(hexOf(h));
            } catch (const std::exception&) {
            }
            if (!self) co_return;
            // Forgotten even when deleting the file failed, so the memory of presence, stamps and
            // progress does not outlive the last post that used the blob.
            m_present.remove(h);
            m_verified.remove(h);
            m_stamps.remove(h);
            m_downloads.remove(h);
        }
}

QCoro::Task<> PostsService::deletePost(Post post, bool forAll) {
    QPointer<PostsService> self(this);
    if (post.visibility.type == VisibilityType::public_) {
        // The server is asked first. If it refuses, the exception leaves here with the public list
        // untouched.
        co_await m_api.deletePost(post.id);
        if (!self) co_return;
        std::vector<Post> kept;
        for (const Post& p : m_public)
            if (p.id != post.id) kept.push_back(p);
        m_public = std::move(kept);
        emit changed();
        co_return;
    }
    if (!co_await whenLoaded() || !self) co_return;
    const auto& user = m_session.user();
    const QString uid = user ? user->uid : QString();
    // Through this method only the author removes a post for everyone. For anyone else the request
    // becomes a removal for this user alone, stored as an empty claim.
    if (uid.isEmpty() || post.author.uid != uid) forAll = false;
    // Keeps the claims that the insert below replaces, so a failed save can put them back, or
    // remove the entry if there was none.
    const std::optional<QStringList> before =
        m_gone.contains(post.id) ? std::optional<QStringList>(m_gone.value(post.id)) : std::nullopt;
    const std::optional<Json> local = localPost(post.id);
    // Queued before either file is written (see publish).
    const bool queued = forAll && enqueueGone;
    if (queued) enqueueGone({local ? *local : post.toJson()});
    // Tells the queue whether the queued removal was really written. It does nothing when nothing
    // was queued or the service has gone.
    const auto release = [&](bool written) {
        if (self && queued && releaseQueued) releaseQueued({post.id}, written);
    };
    // The claim is recorded before the post is taken out. If the program stops between the two
    // writes, the next load filters the post by its claim, and a copy that arrives later is
    // refused by keep().
    m_gone.insert(post.id, {forAll ? uid : QString()});
    co_await saveGone();
    if (!self) co_return;
    if (local) {
        std::vector<Json> previous = m_local;
        std::vector<Json> removed;
        std::erase_if(m_local, [&](const Json& p) {
            if (idOf(p) != post.id) return false;
            removed.push_back(p);
            return true;
        });
        try {
            co_await savePosts();
        } catch (...) {
            if (self) {
                restoreLocal(std::move(previous));
                if (before)
                    m_gone.insert(post.id, *before);
                else
                    m_gone.remove(post.id);
                saveGone();
            }
            release(false);
            throw;
        }
        if (!self) co_return;
        release(true);
        co_await dropUnusedBlobs(std::move(removed));
        if (!self) co_return;
    } else {
        release(true);
    }
    emit changed();
}

// Removes many posts with one write of each file instead of one per post. With forAll, posts that
// the user may not delete are skipped. The result counts the posts accepted for removal, including
// those not held on this device.
QCoro::Task<int> PostsService::deleteMany(std::vector<Json> posts, bool forAll) {
    QPointer<PostsService> self(this);
    if (!co_await whenLoaded() || !self) co_return 0;
    const auto& user = m_session.user();
    const QString uid = user ? user->uid : QString();
    std::vector<Json> chosen;
    QSet<QString> ids;
    // The whole map is copied because many entries may change; a failed save puts it back in one
    // step.
    const QMap<QString, QStringList> goneBefore = m_gone;
    for (Json& p : posts) {
        if (!hasTextId(p)) continue;
        const bool allowed = mayDelete(p, uid);
        if (forAll && !allowed) continue;
        // The id is read before the post is moved into chosen, since a moved-from post no longer
        // has it.
        m_gone.insert(idOf(p), {forAll ? uid : QString()});
        ids.insert(idOf(p));
        chosen.push_back(std::move(p));
    }
    // Nothing has changed at this point, as each claim inserted above goes together with a chosen
    // post. No file needs to be written.
    if (chosen.empty()) co_return 0;
    const QStringList queued =
        forAll && enqueueGone ? QStringList(ids.begin(), ids.end()) : QStringList();
    if (!queued.isEmpty()) enqueueGone(chosen);
    const auto release = [&](bool written) {
        if (self && !queued.isEmpty() && releaseQueued) releaseQueued(queued, written);
    };
    co_await saveGone();
    if (!self) co_return 0;
    std::vector<Json> previous = m_local;
    std::vector<Json> removed;
    std::erase_if(m_local, [&](const Json& p) {
        if (!ids.contains(idOf(p)) || !hasTextId(p)) return false;
        removed.push_back(p);
        return true;
    });
    try {
        co_await savePosts();
    } catch (...) {
        if (self) {
            restoreLocal(std::move(previous));
            m_gone = goneBefore;
            saveGone();
        }
        release(false);
        throw;
    }
    if (!self) co_return 0;
    release(true);
    co_await dropUnusedBlobs(std::move(removed));
    if (!self) co_return 0;
    emit changed();
    co_return int(chosen.size());
}

// Returns two lists: the old posts of the group that the user may remove for everyone, then all
// its old posts. For the group's leader both hold the same posts; for others the first holds only
// their own.
std::pair<std::vector<Json>, std::vector<Json>>
PostsService::olderThan(const QString& groupId, const QDateTime& before) const {
    std::vector<Json> mine, all;
    const auto& user = m_session.user();
    const QString uid = user ? user->uid : QString();
    const bool leader = leads(groupId);
    for (const Json& p : m_local) {
        if (optTextAt(visibilityOf(p), "groupId") != groupId) continue;
        const Json* created = read::find(p, "createdAt");
        const QDateTime at = QDateTime::fromString(
            created ? jsonText(*created) : QStringLiteral("null"), Qt::ISODateWithMs);
        // Posts without a readable time are left out, so an age limit does not touch them. The
        // comparison is strict: a post created exactly at the limit stays.
        if (!at.isValid() || !(at < before)) continue;
        all.push_back(p);
        if (leader || (!uid.isEmpty() && textAt(read::object(p, "author"), "uid") == uid))
            mine.push_back(p);
    }
    return {mine, all};
}

// Applies a removal claimed by the user uid. If the post is here, the claim needs the right to
// delete it; if not, the claim is stored and judged when the post arrives. True means that a post
// was removed from this device.
QCoro::Task<bool> PostsService::applyGone(QString id, QString uid) {
    QPointer<PostsService> self(this);
    if (!co_await whenLoaded() || !self) co_return false;
    if (id.isEmpty() || uid.isEmpty()) co_return false;
    const std::optional<Json> local = localPost(id);
    if (local && !mayDelete(*local, uid)) co_return false;
    // Before its post arrives nobody can tell whose claim is sound: every one
    // is kept, so a stranger's claim neither replaces the author's nor blocks it.
    if (!m_gone.value(id).contains(uid)) {
        m_gone[id].append(uid);
        co_await saveGone();
        if (!self) co_return false;
    }
    if (!local) co_return false;
    std::vector<Json> previous = m_local;
    std::vector<Json> removed;
    std::erase_if(m_local, [&](const Json& p) {
        if (!hasTextId(p) || idOf(p) != id) return false;
        removed.push_back(p);
        return true;
    });
    try {
        co_await savePosts();
    } catch (...) {
        if (self) restoreLocal(std::move(previous));
        throw;
    }
    if (!self) co_return true;
    co_await dropUnusedBlobs(std::move(removed));
    if (!self) co_return true;
    emit changed();
    co_return true;
}

// Combines the public list with the complete local posts that fit the scope, newest first. Posts
// still waiting for media are left out here and appear in pending().
std::vector<Post> PostsService::feed(FeedScope scope, const std::optional<QString>& groupId,
                                     const std::optional<QString>& topicId, bool allTopics) const {
    std::vector<Post> out;
    if (scope == FeedScope::all || scope == FeedScope::public_) out = m_public;
    QSet<QString> mine;
    if (scope == FeedScope::myGroups)
        for (const GroupView& g : m_groups.groups())
            mine.insert(g.group.id);
    for (const Json& p : m_local) {
        const Json& vis = visibilityOf(p);
        const QString type = textAt(vis, "type");
        bool pass = false;
        switch (scope) {
        case FeedScope::all:
            pass = true;
            break;
        case FeedScope::myGroups: {
            const auto g = optTextAt(vis, "groupId");
            pass = type == u"group" && g && mine.contains(*g);
            break;
        }
        case FeedScope::group:
            // The optionals are compared as they are: a topicId of nullopt selects only posts
            // without a topic, unless allTopics lifts the condition.
            pass = type == u"group" && optTextAt(vis, "groupId") == groupId &&
                   (allTopics || optTextAt(vis, "topicId") == topicId);
            break;
        case FeedScope::private_:
            pass = type == u"private";
            break;
        // Covers the public scope: its posts come from m_public, so no local post passes.
        default:
            pass = false;
        }
        if (!pass || !complete(p)) continue;
        try {
            out.push_back(Post::fromJson(p));
        } catch (const std::exception&) {
            // a malformed post from another device is left out, not fatal
        }
    }
    std::vector<std::pair<TimeKey, std::size_t>> keys;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Wrapped as Json so that public and local posts get their order from the same timeKey()
        // rules as the stored list. On equal times public posts come first, as they were added
        // first.
        const Json at = ss(out[i].createdAt);
        keys.emplace_back(timeKey(&at), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return newer(a.first, b.first); });
    std::vector<Post> sorted;
    sorted.reserve(out.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(out[k.second]));
    return sorted;
}

std::optional<Post> PostsService::byId(const QString& id) const {
    for (const Post& p : m_public)
        if (p.id == id) return p;
    if (const auto local = localPost(id)) {
        try {
            return Post::fromJson(*local);
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Replaces the public list with the first page. On a failure the old list and cursor stay, so what
// was shown remains. A page that arrives after the epoch has changed is thrown away.
QCoro::Task<> PostsService::refreshPublic() {
    QPointer<PostsService> self(this);
    const quint64 epoch = m_epoch;
    m_loadingPublic = true;
    emit changed();
    try {
        PostsPage page = co_await m_api.page();
        if (!self) co_return;
        if (current(epoch)) {
            m_public = std::move(page.items);
            m_next = page.next;
            // A successful refresh allows paging again, even from a cursor that failed before.
            m_failedCursor.reset();
        }
    } catch (const std::exception&) {
        if (!self) co_return;
    }
    m_loadingPublic = false;
    emit changed();
}

QCoro::Task<> PostsService::morePublic() {
    // Returns at once when there is no further page, when a request is under way, or when this
    // cursor has failed already, so a view may call it repeatedly while scrolling.
    if (!m_next || m_loadingPublic || m_failedCursor == m_next) co_return;
    QPointer<PostsService> self(this);
    const quint64 epoch = m_epoch;
    const QString cursor = *m_next;
    m_loadingPublic = true;
    try {
        PostsPage page = co_await m_api.page(cursor);
        if (!self) co_return;
        if (current(epoch)) {
            std::vector<Post> more = m_public;
            for (Post& p : page.items)
                more.push_back(std::move(p));
            m_public = std::move(more);
            m_next = page.next;
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        // Asked again only by a refresh, so a failing server is not polled in a loop.
        m_failedCursor = cursor;
    }
    m_loadingPublic = false;
    emit changed();
}

// Gives nullopt both for a group without an entry and for one where no topic was chosen on
// purpose.
std::optional<QString> PostsService::topicFor(const QString& groupId) const {
    return m_topics.value(groupId);
}

void PostsService::setTopic(const QString& groupId, const std::optional<QString>& topicId) {
    // Memory is updated before the settings are written, and a failed write is ignored, so the
    // choice holds for this session in any case. An empty choice is stored as an entry here but as
    // a removed key in the settings.
    m_topics.insert(groupId, topicId);
    emit changed();
    try {
        AppConfig& prefs = m_session.config();
        if (topicId)
            prefs.writeValue(kTopicPrefix + groupId, *topicId);
        else
            prefs.removeKey(kTopicPrefix + groupId);
    } catch (const std::exception&) {
    }
}

void PostsService::setView(PostsView view) {
    m_view = view;
    emit changed();
    try {
        m_session.config().writeValue(QStringLiteral("posts.view"), wireName(view));
    } catch (const std::exception&) {
    }
}

// Publishes one draft at a time and returns the id of the new post. Media is stored before the
// post that refers to it; a public post goes to the server, any other goes through keep() and the
// send queue.
QCoro::Task<QString> PostsService::publish(PostDraft draft) {
    if (m_publishing) throw Failure(QStringLiteral("Postarea se publică deja."));
    const auto& user = m_session.user();
    if (!user) throw Failure(QStringLiteral("Trebuie să fii conectat ca să publici."));
    QPointer<PostsService> self(this);
    // Set with no wait since the test above, so a second call cannot slip in between. Both ways
    // out clear it again, the failing one only if the service still exists.
    m_publishing = true;
    const UserRef author{user->uid,
                         user->displayName.isEmpty() ? user->username : user->displayName, user->id,
                         std::nullopt};
    const bool isPublic = draft.visibility == VisibilityType::public_;
    try {
        QHash<QString, Json> media;
        for (const DraftFile& f : draft.files) {
            if (isPublic) {
                const StoredFile stored = co_await m_api.upload(f.bytes, f.name, f.mime);
                media.insert(f.key, Json{{"hash", ss(stored.hash)},
                                         {"mime", ss(stored.mime)},
                                         {"size", stored.size},
                                         {"qualities", Json::array()}});
            } else {
                // The blob is written and stamped before the post is kept. The post is therefore
                // complete from the start, and the stamp saves hashing the same bytes again on
                // first use.
                const QString hash = hashOf(f.bytes);
                co_await putBlob(hash, f.bytes);
                if (self) co_await remember(hash);
                media.insert(f.key, Json{{"hash", ss(hash)},
                                         {"mime", ss(f.mime)},
                                         {"size", qint64(f.bytes.size())},
                                         {"qualities", Json::array()}});
            }
            if (!self) throw Failure(QStringLiteral("Serviciul postărilor s-a închis."));
        }
        const QString id = GlobalIds::newId(QStringLiteral("pst"));
        // UTC and ISO form give a text that isoShaped() accepts and whose text order is its time
        // order.
        const QString createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        Json post = draft.toPostJson(author.toJson(), createdAt, id, media);
        QString result;
        if (isPublic) {
            const Post created = co_await m_api.create(post);
            if (!self) throw Failure(QStringLiteral("Serviciul postărilor s-a închis."));
            std::vector<Post> list{created};
            list.insert(list.end(), m_public.begin(), m_public.end());
            m_public = std::move(list);
            emit changed();
            // The server's id is returned here, since its answer and not the local draft is what
            // entered the list.
            result = created.id;
        } else {
            // Queued before the write: a kill between the two leaves an entry
            // without its post, which is dropped, and never a post shown but not sent.
            if (enqueuePost) enqueuePost(post);
            bool kept = false;
            try {
                kept = co_await keep(std::move(post));
            } catch (...) {
                if (self && releaseQueued) releaseQueued({id}, false);
                throw;
            }
            if (!self) throw Failure(QStringLiteral("Serviciul postărilor s-a închis."));
            // Reports the outcome either way: kept is false when keep() refused the post without
            // throwing, for example because the load was abandoned by a sign-out.
            if (releaseQueued) releaseQueued({id}, kept);
            if (!kept)
                throw Failure(QStringLiteral("Postarea nu a putut fi păstrată pe dispozitiv."));
            result = id;
        }
        m_publishing = false;
        co_return result;
    } catch (...) {
        if (self) m_publishing = false;
        throw;
    }
}

QString PostsService::hexOf(const QString& hash) {
    // "sha256:" has 7 characters, so "sha256:ab12" becomes "ab12". A hash without the prefix is
    // returned unchanged.
    return hash.startsWith(QStringLiteral("sha256:")) ? hash.mid(7) : hash;
}

QString PostsService::hashOf(const QByteArray& bytes) {
    return QStringLiteral("sha256:") +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QStringList PostsService::mediaHashes(const Json& post) {
    QStringList out;
    eachMedia(post, [&](const QString& hash, const Json&) { out << hash; });
    return out;
}

QHash<QString, QString> PostsService::mediaMimes(const Json& post) {
    QHash<QString, QString> out;
    eachMedia(post, [&](const QString& hash, const Json& media) {
        const Json* mime = read::find(media, "mime");
        if (mime && mime->is_string()) out.insert(hash, qs(mime->get_ref<const std::string&>()));
    });
    return out;
}

// Returns bytes that match the hash. A file unchanged since its last check is read directly,
// anything else is hashed first and its stamp saved. nullopt means absent or damaged.
QCoro::Task<std::optional<QByteArray>> PostsService::blob(QString hash) {
    QPointer<PostsService> self(this);
    const std::shared_ptr<LocalStore> st = co_await store();
    if (!self) co_return std::nullopt;
    if (co_await trusted(st, hash)) co_return co_await st->readBlob(hexOf(hash));
    if (!self) co_return std::nullopt;
    std::optional<QByteArray> bytes = co_await checkedBlob(st, hash);
    if (bytes && self) co_await saveStamps();
    co_return bytes;
}

QCoro::Task<bool> PostsService::trusted(std::shared_ptr<LocalStore> st, QString hash) {
    if (!m_verified.contains(hash)) co_return false;
    const auto known = m_stamps.constFind(hash);
    if (known == m_stamps.cend()) co_return false;
    // Copied before the wait below, because the map may change while the coroutine is suspended
    // and the iterator could then point nowhere.
    const BlobStamp stamp = *known;
    // Changed on disk since its check: checked again.
    co_return co_await st->blobStamp(hexOf(hash)) == stamp;
}

// Reads and hashes one blob. A missing file gives nullopt without any request. An unreadable or
// mismatched one is deleted, forgotten and requested again. A good one is marked as verified.
QCoro::Task<std::optional<QByteArray>> PostsService::checkedBlob(std::shared_ptr<LocalStore> st,
                                                                 QString hash) {
    QPointer<PostsService> self(this);
    const QString hex = hexOf(hash);
    std::optional<QByteArray> bytes;
    bool unreadable = false;
    try {
        bytes = co_await st->readBlob(hex);
    } catch (const std::exception&) {
        unreadable = true;
    }
    if (!self) co_return std::nullopt;
    if (!bytes && !unreadable) co_return std::nullopt;
    if (unreadable || hashOf(*bytes) != hash) {
        // Damaged since it was written: thrown away and asked for again.
        try {
            co_await st->deleteBlob(hex);
        } catch (const std::exception&) {
        }
        if (!self) co_return std::nullopt;
        m_verified.remove(hash);
        m_stamps.remove(hash);
        // The signal is sent only if the blob had counted as present, since only then can a post
        // change from complete to incomplete.
        if (m_present.remove(hash)) emit changed();
        if (requestBlob) requestBlob(hash);
        co_return std::nullopt;
    }
    const std::optional<BlobStamp> stamp = co_await st->blobStamp(hex);
    if (!self) co_return bytes;
    // Without a stamp the bytes are still good and returned, but the file stays unverified and
    // will be hashed at its next use.
    if (stamp) {
        m_verified.insert(hash);
        m_stamps.insert(hash, *stamp);
    }
    co_return bytes;
}

// The parameters are taken by value because load() does not await this task, and a reference to
// its local list would not outlive it.
QCoro::Task<> PostsService::checkInBackground(quint64 epoch, QStringList hashes) {
    QPointer<PostsService> self(this);
    bool checked = false;
    for (const QString& hash : hashes) {
        // One file per turn of the event loop, so the screens stay responsive.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self || !current(epoch)) co_return;
        // While this waited its turn, the blob may have been removed, or checked because somebody
        // read it.
        if (!m_present.contains(hash) || m_verified.contains(hash)) continue;
        try {
            const std::shared_ptr<LocalStore> st = co_await store();
            if (!self || !current(epoch)) co_return;
            co_await checkedBlob(st, hash);
        } catch (const std::exception&) {
        }
        if (!self || !current(epoch)) co_return;
        checked = true;
    }
    if (checked) co_await saveStamps();
}

// Marks a blob as verified without hashing it. The caller must already know that the bytes it
// wrote match the hash, as publish() and acceptBlob() do.
QCoro::Task<> PostsService::remember(QString hash) {
    QPointer<PostsService> self(this);
    const std::shared_ptr<LocalStore> st = co_await store();
    if (!self) co_return;
    const std::optional<BlobStamp> stamp = co_await st->blobStamp(hexOf(hash));
    if (!self || !stamp) co_return;
    m_verified.insert(hash);
    m_stamps.insert(hash, *stamp);
    co_await saveStamps();
}

QCoro::Task<> PostsService::saveStamps() {
    QPointer<PostsService> self(this);
    const quint64 epoch = m_epoch;
    // The text is made before the first wait, so it shows the stamps of this epoch. The check
    // after store() keeps it from being written once the session has changed.
    const QString text = stampsText(m_stamps, m_present);
    try {
        const std::shared_ptr<LocalStore> st = co_await store();
        if (!self || !current(epoch)) co_return;
        co_await st->writeText(kVerified, text);
    } catch (const std::exception&) {
        // Only a cache: the files are checked again after the next start.
    }
}

// Asks the folder itself and not m_present, and says nothing about whether the content is intact.
QCoro::Task<bool> PostsService::hasBlob(QString hash) {
    const std::shared_ptr<LocalStore> st = co_await store();
    co_return co_await st->hasBlob(hexOf(hash));
}

QCoro::Task<std::optional<QString>> PostsService::blobPath(QString hash) {
    QPointer<PostsService> self(this);
    const std::shared_ptr<LocalStore> st = co_await store();
    if (!self) co_return std::nullopt;
    // Whoever asks for the path reads the file: it is checked first.
    if (!co_await trusted(st, hash)) {
        if (!self || !co_await checkedBlob(st, hash)) co_return std::nullopt;
        if (self) co_await saveStamps();
    }
    co_return co_await st->blobPath(hexOf(hash));
}

// Stores the bytes as given, without comparing them with the hash, and does not mark them as
// verified. The signal lets posts that waited for this blob appear in the feed.
QCoro::Task<> PostsService::putBlob(QString hash, QByteArray bytes) {
    QPointer<PostsService> self(this);
    const std::shared_ptr<LocalStore> st = co_await store();
    co_await st->writeBlob(hexOf(hash), bytes);
    if (!self) co_return;
    m_present.insert(hash);
    m_downloads.remove(hash);
    emit changed();
}

QCoro::Task<bool> PostsService::acceptBlob(QString hash, QByteArray bytes) {
    // Bytes that do not match are refused before anything is written, so a bad transfer leaves no
    // file behind.
    if (hashOf(bytes) != hash) co_return false;
    QPointer<PostsService> self(this);
    co_await putBlob(hash, bytes);
    if (self) co_await remember(hash);
    co_return true;
}

void PostsService::progress(const QString& hash, double fraction) {
    const auto previous = m_downloads.constFind(hash);
    const bool had = previous != m_downloads.cend();
    const double before = had ? *previous : 0;
    // A finished download loses its entry here, but the blob counts as present only once putBlob()
    // has stored it.
    if (fraction >= 1) {
        m_downloads.remove(hash);
        emit changed();
        return;
    }
    m_downloads.insert(hash, fraction);
    // The small tolerance makes up for rounding: 0.15 - 0.10 comes out just under 0.05 in binary
    // and would otherwise miss the threshold.
    if (!had || fraction - before >= 0.05 - 1e-9) emit changed();
}

QCoro::Task<> PostsService::needBlob(QString hash) {
    if (!requestBlob) co_return;
    co_await requestBlob(hash);
}

// Throws a blob away and asks for it again, once per hash for the life of this service. A second
// call returns false, so a file that keeps arriving unusable is not fetched in a loop.
QCoro::Task<bool> PostsService::redownload(QString hash) {
    if (m_redownloaded.contains(hash)) co_return false;
    QPointer<PostsService> self(this);
    // Recorded before the first wait, so a second call made meanwhile is already turned away.
    m_redownloaded.insert(hash);
    try {
        const std::shared_ptr<LocalStore> st = co_await store();
        co_await st->deleteBlob(hexOf(hash));
    } catch (const std::exception&) {
    }
    if (!self) co_return true;
    m_present.remove(hash);
    m_verified.remove(hash);
    m_stamps.remove(hash);
    emit changed();
    if (requestBlob) requestBlob(hash);
    co_return true;
}

// A post without media is complete, since all_of is true for an empty list.
bool PostsService::complete(const Json& post) const {
    const QStringList hashes = mediaHashes(post);
    return std::all_of(hashes.begin(), hashes.end(),
                       [this](const QString& h) { return m_present.contains(h); });
}

std::vector<Json> PostsService::incomplete() const {
    std::vector<Json> out;
    for (const Json& p : m_local)
        if (!complete(p)) out.push_back(p);
    return out;
}

std::vector<std::pair<Post, double>>
PostsService::pending(const std::optional<QString>& groupId) const {
    std::vector<std::pair<Post, double>> out;
    for (const Json& p : m_local) {
        if (complete(p)) continue;
        if (groupId && optTextAt(visibilityOf(p), "groupId") != groupId) continue;
        const QStringList hashes = mediaHashes(p);
        // The progress of a post is the mean over its media, with 1 for each one present. One
        // present and one half downloaded give (1 + 0.5) / 2 = 0.75; a download not yet started
        // counts as 0.
        double sum = 0;
        for (const QString& h : hashes)
            sum += m_present.contains(h) ? 1.0 : m_downloads.value(h, 0.0);
        try {
            out.emplace_back(Post::fromJson(p),
                             hashes.isEmpty() ? 1.0 : sum / double(hashes.size()));
        } catch (const std::exception&) {
        }
    }
    return out;
}

// Gives up the posts whose media has not all arrived and returns how many there were. Their ids go
// into m_dropped, so keep() refuses them from then on unless they come from the store.
QCoro::Task<int> PostsService::dropIncomplete() {
    QPointer<PostsService> self(this);
    if (!co_await whenLoaded() || !self) co_return 0;
    QSet<QString> ids;
    for (const Json& p : m_local)
        if (!complete(p)) ids.insert(idOf(p));
    if (ids.isEmpty()) co_return 0;
    // Copies of all three states, because the posts, the dropped ids and the progress must return
    // together if the save fails.
    const std::vector<Json> previous = m_local;
    const QSet<QString> droppedBefore = m_dropped;
    const QHash<QString, double> downloadsBefore = m_downloads;
    int count = 0;
    std::erase_if(m_local, [&](const Json& p) {
        const bool drop = !complete(p);
        count += drop ? 1 : 0;
        return drop;
    });
    m_dropped.unite(ids);
    m_downloads.clear();
    try {
        co_await savePosts();
    } catch (...) {
        if (self) {
            m_local = previous;
            m_dropped = droppedBefore;
            m_downloads = downloadsBefore;
        }
        throw;
    }
    if (!self) co_return count;
    co_await saveDropped();
    if (!self) co_return count;
    emit changed();
    co_return count;
}

QCoro::Task<> clearEmbedData() {
    throw Failure(QStringLiteral("Nu există date de pagini încorporate de șters."));
    // This statement makes the function a coroutine. The exception is therefore held in the task
    // and thrown where it is awaited, not at the call itself.
    co_return;
}

} // namespace quorvane
