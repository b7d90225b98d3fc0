#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

namespace quorvane {

class ChatService;
class GroupsService;
class ParamsService;
class PostsService;
class Realtime;
class Session;
class StoreClient;

// Carries group posts, chat and deletions between members' devices through
// the storage nodes. For now it keeps its queues in memory only.
class StoreSync final : public QObject {
    Q_OBJECT
public:
    StoreSync(Session& session, Realtime& realtime, GroupsService& groups, PostsService& posts,
              ChatService& chat, ParamsService& params, StoreClient& storeClient,
              QObject* parent = nullptr);

    void enqueueChat(const Json& message);
    void enqueueGone(const std::vector<Json>& posts);
    void enqueuePost(const Json& post);
    QCoro::Task<> needBlob(QString sha);
    QCoro::Task<> start();
    void reset();

    bool started() const { return m_started; }
    int pending() const { return int(m_outbox.size()); }

private:
    StoreClient& m_storeClient;
    bool m_started = false;
    std::vector<Json> m_outbox;
    QSet<QString> m_queuedIds;
};

} // namespace quorvane
