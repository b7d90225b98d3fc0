#include "store_client.h"

namespace quorvane {

StoreClient::StoreClient(Session& session, QObject* parent) : QObject(parent), m_session(session) {}

void StoreClient::reset() {
    m_nodes.clear();
    m_ticket.reset();
}

} // namespace quorvane
