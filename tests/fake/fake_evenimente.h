#pragma once

#include "fake_accounts.h"
#include "fake_groups.h"
#include "fake_server.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>

namespace quorvane::fake {

// The events endpoints: the filtered list with counts by stage, one event,
// creation in a group, answers, presence confirmed by position and deletion.
// Membership and leadership come from the groups endpoints' state.
class FakeEvenimente final {
public:
    FakeEvenimente(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups);

    struct Event {
        Json data;    // the public keys, as an event is written
        QString zona; // the outside map's zone and subzone of its place
        QString subzona;
        QString creatorUid;
        QHash<QString, QString> answers; // uid → answer
        QSet<QString> present;           // uids that confirmed on the spot
    };

    // Adds an event of a group; `data` holds at least "titlu" and "stare".
    Event& addEvent(const QString& groupId, Json data, const QString& creatorUid = {});
    Event* event(const QString& id);

    std::deque<Event> events; // deque: references stay valid as events are added

private:
    // Route guards: a signed-in user, and for the event routes an existing
    // event; the named handler gets what the guard found.
    using UserHandler = Reply (FakeEvenimente::*)(Request&, FakeUser&);
    using EventHandler = Reply (FakeEvenimente::*)(Request&, FakeUser&, Event&);
    void userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                   UserHandler handler);
    void eventRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                    EventHandler handler);

    void install(FakeServer& server);
    Reply listEvents(Request& r, FakeUser& u);
    Reply eventDetail(Request& r, FakeUser& u, Event& e);
    Reply createEvent(Request& r, FakeUser& u);
    Reply answer(Request& r, FakeUser& u, Event& e);
    Reply confirmPresence(Request& r, FakeUser& u, Event& e);
    Reply deleteEvent(Request& r, FakeUser& u);
    bool isMember(const Event& e, const QString& uid) const;
    Json viewOf(const Event& e, const QString& uid) const;
    bool mayDelete(const Event& e, const QString& uid) const;

    FakeAccounts& m_accounts;
    FakeGroups& m_groups;
    int m_nextId = 1;
};

} // namespace quorvane::fake
