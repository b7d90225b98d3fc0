#include "store_sync.h"

#include "store_client.h"

namespace quorvane {

StoreSync::StoreSync(Session& session, Realtime& realtime, GroupsService& groups,
                     PostsService& posts, ChatService& chat, ParamsService& params,
                     StoreClient& storeClient, QObject* parent)
    : QObject(parent), m_storeClient(storeClient) {
    Q_UNUSED(session);
    Q_UNUSED(realtime);
    Q_UNUSED(groups);
    Q_UNUSED(posts);
    Q_UNUSED(chat);
    Q_UNUSED(params);
}

void StoreSync::enqueueChat(const Json& message) {
    const QString id = qs(message.value("id", std::string()));
    if (id.isEmpty() || m_queuedIds.contains("chat:" + id)) return;
    m_queuedIds.insert("chat:" + id);
    m_outbox.push_back(Json{{"kind", "chat"}, {"item", message}});
}

void StoreSync::enqueueGone(const std::vector<Json>& posts) {
    for (const Json& post : posts) {
        const auto it = post.find("id");
        if (it == post.end() || !it->is_string()) continue;
        const QString key = "gone:" + qs(it->get<std::string>());
        if (m_queuedIds.contains(key)) continue;
        m_queuedIds.insert(key);
        m_outbox.push_back(Json{{"kind", "gone"}, {"id", *it}});
    }
}

void StoreSync::enqueuePost(const Json& post) {
    if (!post.is_object()) return;
    const auto id = post.find("id");
    if (id == post.end() || !id->is_string()) return;
    const Json& visibility = read::object(post, "visibility");
    const QString type = qs(visibility.value("type", std::string()));
    if (type != "group" && type != "private") return;
    m_outbox.push_back(Json{{"kind", "post"}, {"item", post}});
}

QCoro::Task<> StoreSync::needBlob(QString sha) {
    Q_UNUSED(sha);
    co_return;
}

QCoro::Task<> StoreSync::start() {
    m_started = true;
    co_return;
}

void StoreSync::reset() {
    m_started = false;
    m_outbox.clear();
    m_queuedIds.clear();
    m_storeClient.reset();
}

} // namespace quorvane
