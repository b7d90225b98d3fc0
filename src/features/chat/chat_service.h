#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <functional>
#include <vector>

namespace quorvane {

class ParamsService;
class Session;

// Group and private chat kept on the device.
class ChatService final : public QObject {
    Q_OBJECT
public:
    ChatService(Session& session, ParamsService& params, QObject* parent = nullptr);

    // The sync store's queue, set by the services container.
    std::function<void(const Json& message)> enqueueChat;

    QCoro::Task<> load();
    void clear();
    bool loaded() const { return m_loaded; }
    const std::vector<Json>& messages() const { return m_messages; }

signals:
    void changed();
    void loadedChanged();

private:
    std::vector<Json> m_messages;
    QSet<QString> m_ids;
    bool m_loaded = false;
};

} // namespace quorvane
