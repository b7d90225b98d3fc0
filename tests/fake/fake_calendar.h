#pragma once

#include "fake_accounts.h"
#include "fake_groups.h"
#include "fake_server.h"

#include <QHash>
#include <QString>
#include <deque>
#include <functional>

namespace quorvane::fake {

// The calendar endpoints: the items of a period (the user's, or one group's),
// and the appointments, read, created, answered, cancelled and started as a
// live. Appointments show in the calendar as items of kind "prog".
class FakeCalendar final {
public:
    FakeCalendar(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups);

    struct Item {
        Json data;        // the item as written; "start" and "end" in UTC
        QString uid = {}; // whose calendar it is in; empty: everyone's
    };
    struct Appointment {
        Json data; // the public keys, as an appointment is written
        QString organiserUid;
        QHash<QString, QString> answers; // uid → answer
    };

    Item& addItem(Json data, const QString& uid = {});
    Appointment* appointment(const QString& id);

    std::deque<Item> items;
    std::deque<Appointment> appointments;
    // Shapes the period read's reply before it leaves (its delay, its status).
    std::function<void(const Request&, Reply&)> shapeReply;
    // The levels offered when scheduling, per group.
    QHash<QString, Json> levels;

private:
    void install(FakeServer& server);
    Json viewOf(const Appointment& a, const QString& uid) const;
    Json itemOf(const Appointment& a, const QString& uid) const;

    FakeAccounts& m_accounts;
    FakeGroups& m_groups;
    int m_nextId = 1;
};

} // namespace quorvane::fake
