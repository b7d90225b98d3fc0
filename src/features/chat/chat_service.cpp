#include "chat_service.h"

namespace quorvane {

ChatService::ChatService(Session& session, ParamsService& params, QObject* parent) : QObject(parent) {
    Q_UNUSED(session);
    Q_UNUSED(params);
}

QCoro::Task<> ChatService::load() {
    m_loaded = true;
    emit loadedChanged();
    co_return;
}

void ChatService::clear() {
    m_messages.clear();
    m_ids.clear();
    m_loaded = false;
    emit changed();
}

} // namespace quorvane
