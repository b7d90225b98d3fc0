#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace quorvane::fake {

// The platform's storage side: one storage node on a port of its own, and the
// main server's "/storage/nodes" and "/storage/ticket" that name it and hand
// out its tickets. The areas served by the node install their routes on it and
// check each request's ticket here.
class FakeStorage final {
public:
    FakeStorage(FakeServer& server, FakeAccounts& accounts);

    // The uid the request's ticket was issued to; none without a valid ticket.
    std::optional<QString> ticketUser(const Request& request) const;
    static QString hashOf(const QByteArray& bytes); // "sha256:" and the hex digest
    // The node's answer to a request without a valid ticket.
    static Reply badTicket();
    // Tickets issued so far stop being accepted (the node answers 401).
    void revokeTickets() { m_tickets.clear(); }
    int ticketsIssued() const { return m_ticketCount; }

    FakeServer node;
    // The addresses the main server names. None: the node above; an empty
    // list: no node known.
    std::optional<QStringList> urls;

private:
    Json urlsJson() const;

    FakeAccounts& m_accounts;
    QHash<QString, QString> m_tickets; // ticket → user uid
    int m_ticketCount = 0;
};

} // namespace quorvane::fake
