#include "chat_service.h"

#include "core/global_ids.h"
#include "core/latch.h"
#include "core/session.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

namespace quorvane {

ChatService::ChatService(Session& session, ParamsService& params, QObject* parent)
    : QObject(parent), m_session(session), m_params(params), m_loaded(std::make_shared<Latch>()) {}

ChatService::~ChatService() = default;

bool ChatService::loaded() const {
    return m_loaded->isOpen() && m_loaded->value();
}

QCoro::Task<bool> ChatService::whenLoaded() {
    const std::shared_ptr<Latch> gate = m_loaded;
    co_return co_await gate->wait();
}

QCoro::Task<std::shared_ptr<LocalStore>> ChatService::st() {
    const auto& user = m_session.user();
    const QString uid = user ? user->uid : QStringLiteral("anon");
    if (!m_store || m_storeUid != uid) {
        QPointer<ChatService> self(this);
        std::shared_ptr<LocalStore> opened = co_await openStore(uid);
        if (!self) co_return opened;
        m_store = opened;
        m_storeUid = uid;
    }
    const std::shared_ptr<LocalStore> store = m_store;
    co_return store;
}

namespace {

const QString kChat = QStringLiteral("/chat.json");
const QString kChatPrev = QStringLiteral("/chat.prev.json");

QByteArray lineOf(const ChatMessage& m) {
    return dumpJson(m.toJson());
}

// Appends every message of a stored list that reads; true when anything in
// it did not (a bad byte, a cut end, an entry that is no message).
bool readMessages(const QByteArray& bytes, std::vector<ChatMessage>& out) {
    StoredEntries read = readStoredList(bytes, "items");
    bool damaged = read.damaged;
    for (const Json& entry : read.entries) {
        try {
            if (!entry.is_object()) throw JsonTypeError(QStringLiteral("items"));
            out.push_back(ChatMessage::fromJson(entry));
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    return damaged;
}

} // namespace

void ChatService::sort() {
    std::stable_sort(
        m_messages.begin(), m_messages.end(),
        [](const ChatMessage& a, const ChatMessage& b) { return a.createdAt < b.createdAt; });
    m_lines.clear();
    m_lines.reserve(m_messages.size());
    for (const ChatMessage& m : m_messages)
        m_lines.push_back(lineOf(m));
}

// The whole list, from each message's text made once: rewriting the file
// costs a copy, not a new conversion of every message.
QCoro::Task<> ChatService::write() {
    QPointer<ChatService> self(this);
    qsizetype size = 12;
    for (const QByteArray& line : m_lines)
        size += line.size() + 1;
    QByteArray text;
    text.reserve(size);
    text += "{\"items\":[";
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i) text += ',';
        text += m_lines[i];
    }
    text += "]}";
    const QSet<QString> written = m_unsaved;
    const std::shared_ptr<LocalStore> store = co_await st();
    if (!self) co_return;
    if (!m_unmoved.isEmpty()) {
        const std::optional<QString> aside = setAside(m_unmoved);
        if (!aside)
            throw LocalStoreError(
                QStringLiteral("Nu pot pune deoparte fișierul deteriorat %1.").arg(m_unmoved));
        m_unmoved.clear();
        emit damagedFile(*aside);
    }
    // The bytes as they are, through a temporary file and a rename.
    writeFileAtomic(store->root() + kChat, text, store->root() + kChatPrev);
    m_unsaved.subtract(written);
    if (onWrite) onWrite();
}

void ChatService::forget(const QSet<QString>& ids) {
    for (std::size_t i = m_messages.size(); i-- > 0;)
        if (ids.contains(m_messages[i].id)) {
            m_ids.remove(m_messages[i].id);
            m_unsaved.remove(m_messages[i].id);
            m_messages.erase(m_messages.begin() + std::ptrdiff_t(i));
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
        }
}

QCoro::Task<> ChatService::load() {
    QPointer<ChatService> self(this);
    const std::shared_ptr<Latch> gate = m_loaded;
    std::vector<ChatMessage> read;
    std::optional<QString> aside;
    bool damaged = false;
    try {
        const std::shared_ptr<LocalStore> store = co_await st();
        if (!self) co_return;
        const QString path = store->root() + kChat;
        const QString prevPath = store->root() + kChatPrev;
        const std::optional<QByteArray> bytes = readFileBytes(path);
        if (bytes) damaged = readMessages(*bytes, read);
        // Every message that reads is kept, and the version before gives back
        // what the damage took (or all, when the damaged file was set aside
        // and nothing written since); the damaged file itself is kept aside.
        if (!bytes || damaged)
            if (const std::optional<QByteArray> prev = readFileBytes(prevPath))
                if (readMessages(*prev, read)) setAside(prevPath);
        if (damaged) {
            aside = setAside(path);
            if (!aside) m_unmoved = path;
        }
    } catch (const std::exception&) {
        // The gate opens with what was read.
    }
    if (!self || gate != m_loaded) co_return;
    for (ChatMessage& m : read) {
        if (m_ids.contains(m.id)) continue;
        m_ids.insert(m.id);
        m_messages.push_back(std::move(m));
    }
    sort();
    if (aside) {
        emit damagedFile(*aside);
        try {
            co_await write(); // what was saved from it is on disk again at once
        } catch (const std::exception&) {
        }
        if (!self || gate != m_loaded) co_return;
    }
    gate->open(true);
    emit loadedChanged();
    emit changed();
}

void ChatService::clear() {
    m_messages.clear();
    m_lines.clear();
    m_ids.clear();
    m_unsaved.clear();
    m_store.reset();
    m_storeUid.clear();
    m_unmoved.clear();
    const std::shared_ptr<Latch> old = m_loaded;
    m_loaded = std::make_shared<Latch>();
    old->open(false);
    emit loadedChanged();
    emit changed();
}

QCoro::Task<bool> ChatService::keep(ChatMessage message, bool later, QByteArray line) {
    QPointer<ChatService> self(this);
    const std::shared_ptr<Latch> gate = m_loaded;
    const bool ok = co_await gate->wait();
    if (!self || !ok || gate != m_loaded) co_return false;
    const QString id = message.id;
    if (!insert(std::move(message), later, std::move(line))) co_return false;
    if (later) co_return true;
    try {
        co_await write();
    } catch (...) {
        // Not on disk: not kept, so a later pull or a resend can keep it.
        if (self) forget({id});
        throw;
    }
    if (!self) co_return false;
    emit changed();
    co_return true;
}

bool ChatService::insert(ChatMessage message, bool later, QByteArray line) {
    const qsizetype known = m_ids.size();
    m_ids.insert(message.id); // one look-up, not two
    if (m_ids.size() == known) return false;
    // After every message with an earlier or equal time: pulled messages
    // mostly come in order, so this is mostly an append, told by the last.
    const auto earlier = [](const ChatMessage& a, const ChatMessage& b) {
        return a.createdAt < b.createdAt;
    };
    const auto at = m_messages.empty() || !earlier(message, m_messages.back())
                        ? m_messages.end()
                        : std::upper_bound(m_messages.begin(), m_messages.end(), message, earlier);
    const std::ptrdiff_t index = at - m_messages.begin();
    m_lines.insert(m_lines.begin() + index, line.isEmpty() ? lineOf(message) : std::move(line));
    if (later) m_unsaved.insert(message.id);
    m_messages.insert(at, std::move(message));
    return true;
}

QCoro::Task<> ChatService::saveKept() {
    if (m_unsaved.isEmpty()) co_return;
    QPointer<ChatService> self(this);
    const QSet<QString> pending = m_unsaved;
    try {
        co_await write();
    } catch (...) {
        if (self) forget(pending);
        throw;
    }
    if (self) emit changed();
}

QCoro::Task<> ChatService::send(QString groupId, QString text) {
    const auto& user = m_session.user();
    const QString trimmed = text.trimmed();
    if (!user || trimmed.isEmpty()) co_return;
    const qint64 max = maxChars();
    ChatMessage message;
    message.id = GlobalIds::newId(QStringLiteral("msg"));
    message.groupId = groupId;
    message.author.uid = user->uid;
    message.author.name = user->displayName;
    message.author.legacyId = user->id;
    message.text = max > 0 ? trimmed.left(max) : trimmed;
    message.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QPointer<ChatService> self(this);
    // Queued before the write: a kill between the two leaves an entry without
    // its message, which is dropped, and never a message shown but not sent.
    if (enqueueChat) enqueueChat(message.toJson());
    bool kept = false;
    try {
        kept = co_await keep(message);
    } catch (...) {
        if (self && releaseQueued) releaseQueued({message.id}, false);
        throw;
    }
    if (self && releaseQueued) releaseQueued({message.id}, kept);
}

qint64 ChatService::maxChars() const {
    try {
        return m_params.intOf(QStringLiteral("groups.chatTextMaxChars"), kMaxChars);
    } catch (const std::exception&) {
        return kMaxChars;
    }
}

bool ChatService::admit(ChatMessage& message, QByteArray& line) const {
    if (message.id.isEmpty() || message.groupId.isEmpty() || message.text.isEmpty()) return false;
    // Another member's device may send more than this one would: the rest is
    // never kept, nor written again with every later message.
    const qint64 max = maxChars();
    if (max > 0 && message.text.size() > max) {
        message.text.truncate(max);
        line.clear(); // the received text is no longer the message's
    }
    return true;
}

QCoro::Task<bool> ChatService::keepFromStore(ChatMessage message, bool later, QByteArray line) {
    if (!admit(message, line)) co_return false;
    co_return co_await keep(std::move(message), later, std::move(line));
}

bool ChatService::keepFromStoreNow(ChatMessage message, QByteArray line) {
    if (!loaded() || !admit(message, line)) return false;
    return insert(std::move(message), true, std::move(line));
}

std::vector<ChatMessage> ChatService::messages(const QString& groupId) const {
    std::vector<ChatMessage> out;
    for (const ChatMessage& m : m_messages)
        if (m.groupId == groupId) out.push_back(m);
    return out;
}

std::optional<ChatMessage> ChatService::byId(const QString& id) const {
    for (const ChatMessage& m : m_messages)
        if (m.id == id) return m;
    return std::nullopt;
}

std::vector<ChatMessage> ChatService::by(const QString& uid) const {
    std::vector<ChatMessage> out;
    for (const ChatMessage& m : m_messages)
        if (m.author.uid == uid) out.push_back(m);
    return out;
}

} // namespace quorvane
