#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

namespace quorvane {

class Session;

// The storage nodes' addresses and the ticket that authorises requests to them.
class StoreClient final : public QObject {
    Q_OBJECT
public:
    explicit StoreClient(Session& session, QObject* parent = nullptr);

    const QStringList& nodes() const { return m_nodes; }
    std::optional<QString> ticket() const { return m_ticket; }
    void reset();

private:
    Session& m_session;
    QStringList m_nodes;
    std::optional<QString> m_ticket;
};

} // namespace quorvane
