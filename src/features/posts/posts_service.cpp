#include "posts_service.h"

#include "core/failure.h"

namespace quorvane {

PostsService::PostsService(Session& session, GroupsService& groups, StoreClient& storeClient,
                           QObject* parent)
    : QObject(parent) {
    Q_UNUSED(session);
    Q_UNUSED(groups);
    Q_UNUSED(storeClient);
}

QCoro::Task<> PostsService::load() {
    m_loaded = true;
    emit loadedChanged();
    co_return;
}

void PostsService::clear() {
    m_loaded = false;
    emit changed();
}

QCoro::Task<> clearEmbedData() {
    throw Failure(QStringLiteral("Nu există date de pagini încorporate de șters."));
    co_return;
}

} // namespace quorvane
