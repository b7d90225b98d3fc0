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

void ChatService::sort() {
    std::stable_sort(
        m_messages.begin(), m_messages.end(),
        [](const ChatMessage& a, const ChatMessage& b) { return a.createdAt < b.createdAt; });
}

QCoro::Task<> ChatService::load() {
    QPointer<ChatService> self(this);
    const std::shared_ptr<Latch> gate = m_loaded;
    std::vector<ChatMessage> read;
    try {
        const std::shared_ptr<LocalStore> store = co_await st();
        if (!self) co_return;
        const std::optional<QString> text = co_await store->readText(QStringLiteral("chat.json"));
        if (!self) co_return;
        if (text) {
            try {
                const Json doc = parseJson(text->toUtf8());
                if (doc.is_object() && doc.contains("items") && doc["items"].is_array())
                    for (const Json& entry : doc["items"]) {
                        if (!entry.is_object()) break;
                        read.push_back(ChatMessage::fromJson(entry));
                    }
            } catch (const std::exception&) {
                // What was read before the bad entry counts.
            }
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
    gate->open(true);
    emit loadedChanged();
    emit changed();
}

void ChatService::clear() {
    m_messages.clear();
    m_ids.clear();
    m_store.reset();
    m_storeUid.clear();
    const std::shared_ptr<Latch> old = m_loaded;
    m_loaded = std::make_shared<Latch>();
    old->open(false);
    emit loadedChanged();
    emit changed();
}

QCoro::Task<bool> ChatService::keep(ChatMessage message) {
    QPointer<ChatService> self(this);
    const std::shared_ptr<Latch> gate = m_loaded;
    const bool ok = co_await gate->wait();
    if (!self || !ok || gate != m_loaded) co_return false;
    if (m_ids.contains(message.id)) co_return false;
    m_ids.insert(message.id);
    m_messages.push_back(message);
    sort();
    Json items = Json::array();
    for (const ChatMessage& m : m_messages)
        items.push_back(m.toJson());
    const QString text = QString::fromUtf8(dumpJson(Json{{"items", items}}));
    try {
        const std::shared_ptr<LocalStore> store = co_await st();
        if (!self) co_return false;
        co_await store->writeText(QStringLiteral("chat.json"), text);
    } catch (...) {
        if (self) {
            // Not on disk: not kept, so a later pull or a resend can keep it.
            m_ids.remove(message.id);
            std::erase_if(m_messages, [&](const ChatMessage& m) { return m.id == message.id; });
        }
        throw;
    }
    if (!self) co_return false;
    emit changed();
    co_return true;
}

QCoro::Task<> ChatService::send(QString groupId, QString text) {
    const auto& user = m_session.user();
    const QString trimmed = text.trimmed();
    if (!user || trimmed.isEmpty()) co_return;
    qint64 max = kMaxChars;
    try {
        max = m_params.intOf(QStringLiteral("groups.chatTextMaxChars"), kMaxChars);
    } catch (const std::exception&) {
    }
    ChatMessage message;
    message.id = GlobalIds::newId(QStringLiteral("msg"));
    message.groupId = groupId;
    message.author.uid = user->uid;
    message.author.name = user->displayName;
    message.author.legacyId = user->id;
    message.text = max > 0 ? trimmed.left(max) : trimmed;
    message.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QPointer<ChatService> self(this);
    const bool kept = co_await keep(message);
    if (!self || !kept) co_return;
    if (enqueueChat) enqueueChat(message.toJson());
}

QCoro::Task<bool> ChatService::keepFromStore(ChatMessage message) {
    if (message.id.isEmpty() || message.groupId.isEmpty() || message.text.isEmpty())
        co_return false;
    co_return co_await keep(std::move(message));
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
