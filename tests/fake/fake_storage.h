#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane::fake {

// The platform's storage side: one storage node on a port of its own, and the
// main server's "/storage/nodes" and "/storage/ticket" that name it and hand
// out its tickets. The areas served by the node install their routes on it and
// check each request's ticket here.
class FakeStorage final {
public:
    // What one node holds for the sync store.
    struct Store {
        std::vector<Json> items;          // in sequence order, each with "seq" and "author"
        QHash<QString, QByteArray> blobs; // hex → bytes
        QHash<QString, QStringList> acks; // uid → acknowledged item ids and blob hashes
        qint64 seq = 0;
        int pageSize = 200;
        bool takesGroupLists = true;
        // Consulted before each sync request is answered, with the route
        // ("GET /api/store/items" …) and its call number from 1; a reply
        // given here is sent instead.
        std::function<std::optional<Reply>(const QString& route, int call, const Request&)> knob;
        // The reply sent instead, by route and call number ("GET /api/store/items#2"), or
        // for every call of the route ("…#0"); see fault().
        QHash<QString, Reply> faults;
        QHash<QString, int> calls;
        QSet<QString> listGiven; // tickets whose group list this node holds
    };

    FakeStorage(FakeServer& server, FakeAccounts& accounts);

    // The uid the request's ticket was issued to; none without a valid ticket.
    std::optional<QString> ticketUser(const Request& request) const;
    static QString hashOf(const QByteArray& bytes); // "sha256:" and the hex digest
    // The node's answer to a request without a valid ticket.
    static Reply badTicket();
    // Tickets issued so far stop being accepted (the node answers 401).
    void revokeTickets() { m_tickets.clear(); }
    int ticketsIssued() const { return m_ticketCount; }
    // Tickets asked for with "short" true carry the user's group list, which
    // every node needs before it takes the ticket.
    bool shortTickets = false;
    // Seconds a new ticket is valid; an empty "expiresAt" when 0.
    int ticketSeconds = 3600;
    // Group id → member uids, for the group list of short tickets.
    std::function<QStringList(const QString& uid)> groupsOf;

    // Answers call number `call` of the route (0: every call) with `reply`,
    // counted from the calls made so far.
    static void fault(Store& s, const QString& route, int call, Reply reply);
    // Group id → member uids, for the hub's forwarding of writers' hints.
    std::function<QStringList(const QString& groupId)> membersOf;

    Store& storeOf(const FakeServer& server) { return &server == &node ? store : store2; }

    FakeServer node;
    Store store;
    FakeServer node2; // a second node, named only when urls says so
    Store store2;
    // The addresses the main server names. None: the node above; an empty
    // list: no node known.
    std::optional<QStringList> urls;

private:
    Json urlsJson() const;
    void installStore(FakeServer& server, Store& s);
    // The ticket's user when the node takes it; else the reply to send.
    std::optional<Reply> refuse(const Request& request, Store& s, const QString& route);
    void forwardHint(FakeServer& server, QWebSocket* from, const Json& message);

    FakeAccounts& m_accounts;
    QHash<QString, QString> m_tickets; // ticket → user uid
    QSet<QString> m_shortIssued;       // tickets that need their group list
    int m_ticketCount = 0;
};

// Replies of a hostile or broken node, for the clients' own defences.
namespace hostile {
// A well-formed value padded with blanks to `bytes`, past a reply's cap.
Reply oversized(const Json& value, qint64 bytes);
// An object holding `values` numbers under "pad": small as text, large once parsed.
Reply crowded(Json value, qint64 values);
// The value is sent whole, then the connection closes before the length it
// announced: what came reads as JSON.
Reply cut(const Json& value);
// A body of bytes that never ends, with no length announced.
Reply endless(int status = 200);
} // namespace hostile

} // namespace quorvane::fake
