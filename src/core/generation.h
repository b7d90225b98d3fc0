#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace quorvane {

// Orders the loads of a cache so that a late reply cannot undo newer state.
// Each load takes a ticket when it starts; when its reply arrives, take()
// lets it write only if nothing newer was written for the same key and the
// cache was not reset since the ticket was issued. Tickets are shared by all
// keys, so they only grow.
class Generation {
public:
    using Ticket = quint64;

    Ticket begin() { return ++m_issued; }

    // Whether the reply of this ticket may still be written under key.
    bool fresh(Ticket ticket, const QString& key = {}) const {
        return ticket > m_floor && ticket > m_written.value(key, 0);
    }

    // Marks the key as written by this ticket; false when the reply is stale.
    bool take(Ticket ticket, const QString& key = {}) {
        if (!fresh(ticket, key)) return false;
        m_written.insert(key, ticket);
        return true;
    }

    // Every ticket issued so far becomes stale (the cache was emptied).
    void reset() {
        m_floor = m_issued;
        m_written.clear();
    }

private:
    Ticket m_issued = 0;
    Ticket m_floor = 0;
    QHash<QString, Ticket> m_written;
};

} // namespace quorvane
