#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <vector>

namespace quorvane {

class GroupsService;
class Session;
class StoreClient;

// The user's posts kept on the device; the sync store carries them between devices.
class PostsService final : public QObject {
    Q_OBJECT
public:
    PostsService(Session& session, GroupsService& groups, StoreClient& storeClient,
                 QObject* parent = nullptr);

    // Operations of the sync store, set by the services container.
    std::function<void(const Json& post)> enqueuePost;
    std::function<void(const std::vector<Json>& posts)> enqueueGone;
    std::function<QCoro::Task<>(QString sha)> needBlob;

    QCoro::Task<> load();
    void clear();
    bool loaded() const { return m_loaded; }

signals:
    void changed();
    void loadedChanged();

private:
    bool m_loaded = false;
};

// Clears what embedded web views keep. This build has no embedded web view
// yet, so the call fails, as it does where that facility is absent.
QCoro::Task<> clearEmbedData();

} // namespace quorvane
