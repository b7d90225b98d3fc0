/*
 * Serves a calendar made of two stores: free-form items and appointments. Appointments are kept as
 * JSON plus organiser and answers, and are turned into a view or a calendar item anew for each
 * request, so counts and the "mine" flag fit the user who asks. Accounts resolve the signed-in
 * user and groups decide who may schedule; both are held by reference and must outlive this
 * object. One counter numbers the items and the appointments, and cancelling marks an appointment
 * instead of removing it.
 */
#include "fake_calendar.h"

#include <QDateTime>

namespace quorvane::fake {

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}

QString textOf(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                              : QString();
}

// Text that is not an ISO date gives an invalid QDateTime, which callers must test before
// comparing.
QDateTime instant(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

Reply notFound() {
    return Reply::error(404, QStringLiteral("Programarea nu există."));
}
} // namespace

FakeCalendar::FakeCalendar(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups)
    : m_accounts(accounts), m_groups(groups) {
    install(server);
}

// A ref already in the data is kept. Otherwise one is made from the counter shared with
// appointments: after "it1" the next appointment is "p2". The reference stays valid while more
// items are added at the end.
FakeCalendar::Item& FakeCalendar::addItem(Json data, const QString& uid) {
    if (!data.contains("ref")) data["ref"] = "it" + std::to_string(m_nextId++);
    items.push_back(Item{std::move(data), uid});
    return items.back();
}

FakeCalendar::Appointment* FakeCalendar::appointment(const QString& id) {
    for (auto& a : appointments)
        if (textOf(a.data, "id") == id) return &a;
    return nullptr;
}

// Works on a copy, so the stored data never holds the counts. With answers u1 "sigur" and u2 "nu",
// the view for u1 has sigur 1, tentativ 0, nu 1, two entries in invitati and raspuns "sigur".
// Someone who has not answered is not listed, and the order follows the hash, so it must not be
// relied on.
Json FakeCalendar::viewOf(const Appointment& a, const QString& uid) const {
    Json v = a.data;
    int sigur = 0, tentativ = 0, nu = 0;
    Json invitati = Json::array();
    for (auto it = a.answers.cbegin(); it != a.answers.cend(); ++it) {
        if (*it == "sigur") ++sigur;
        if (*it == "tentativ") ++tentativ;
        if (*it == "nu") ++nu;
        Json user = {{"uid", s(it.key())}, {"name", ""}};
        // An answer from a uid without an account is still listed and counted, with an empty name.
        if (const FakeUser* u = m_accounts.byUid(it.key())) user["name"] = s(u->displayName);
        invitati.push_back({{"user", user}, {"raspuns", s(*it)}});
    }
    v["invitati"] = invitati;
    v["sigur"] = sigur;
    v["tentativ"] = tentativ;
    v["nu"] = nu;
    v["mine"] = a.organiserUid == uid;
    if (a.answers.contains(uid)) v["raspuns"] = s(a.answers.value(uid));
    return v;
}

// Renames the stored keys to those of calendar items, such as inceput to start and sfarsit to end,
// so the period filter can treat both stores alike. The raspuns key is present only if this user
// has answered.
Json FakeCalendar::itemOf(const Appointment& a, const QString& uid) const {
    Json item = {{"kind", "prog"},
                 {"ref", a.data.value("id", "")},
                 {"groupId", a.data.value("groupId", "")},
                 {"grup", a.data.value("grup", "")},
                 {"titlu", a.data.value("titlu", "")},
                 {"start", a.data.value("inceput", "")},
                 {"end", a.data.value("sfarsit", "")},
                 {"acum", a.data.value("liveAcum", false)},
                 {"liveApp", a.data.value("fel", "") == "live"},
                 {"mine", a.organiserUid == uid}};
    if (a.answers.contains(uid)) item["raspuns"] = s(a.answers.value(uid));
    return item;
}

void FakeCalendar::install(FakeServer& server) {
    server.route("GET", "/api/calendar", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QDateTime from = instant(r.queryValue("from").value_or(QString()));
        const QDateTime to = instant(r.queryValue("to").value_or(QString()));
        // A missing bound is read as empty text and so fails here as well.
        if (!from.isValid() || !to.isValid())
            return Reply::error(400, QStringLiteral("Perioadă nevalidă."));
        const std::optional<QString> group = r.queryValue("group");
        const auto within = [&](const Json& item) {
            // Tested before the times, so an item with unreadable times must still belong to the
            // group asked for.
            if (group && textOf(item, "groupId") != *group) return false;
            const QDateTime start = instant(textOf(item, "start"));
            const QDateTime end = instant(textOf(item, "end"));
            // Items whose times do not read are sent as they are.
            if (!start.isValid() || !end.isValid()) return true;
            // The period includes from but not to. For 10:00 to 12:00, an item from 9:00 to 10:00
            // is out and so is one starting at 12:00. The last part is for items without length:
            // one at exactly 10:00 fails end > from but is let in by its start.
            return start < to && (end > from || (end <= start && start >= from));
        };
        Json list = Json::array();
        for (const Item& item : items)
            if ((item.uid.isEmpty() || item.uid == u->uid) && within(item.data))
                list.push_back(item.data);
        for (const Appointment& a : appointments) {
            const Json item = itemOf(a, u->uid);
            // Cancelled appointments leave the calendar here but can still be read by id.
            if (!a.data.value("anulata", false) && within(item)) list.push_back(item);
        }
        Reply reply = Reply::json({{"items", list}});
        // Runs last, on the finished list; the 401 and 400 replies above do not pass through it.
        if (shapeReply) shapeReply(r, reply);
        return reply;
    });

    // Before ":id", which would take "niveluri" for an id.
    server.route("GET", "/api/calendar/programari/niveluri", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QString group = r.queryValue("group").value_or(QString());
        const FakeGroups::Member* m = m_groups.member(group, u->uid);
        if (!m) return Reply::error(403, QStringLiteral("Nu ești membru al grupului."));
        // Levels set for the group replace the whole default reply, including direct. Membership
        // is checked first, so they do not open the route to others.
        if (levels.contains(group)) return Reply::json(levels.value(group));
        return Reply::json({{"niveluri", {{{"nivel", 1}, {"eticheta", "Grupul"}, {"oameni", 1}}}},
                            {"direct", m->role == "leader"}});
    });

    server.route("GET", "/api/calendar/programari/:id", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const Appointment* a = appointment(r.param("id"));
        return a ? Reply::json(viewOf(*a, u->uid)) : notFound();
    });

    server.route("POST", "/api/calendar/programari", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const Json body = r.json();
        if (!body.is_object() || textOf(body, "titlu").trimmed().isEmpty())
            return Reply::error(400, QStringLiteral("Titlul lipsește."));
        const QString groupId = textOf(body, "groupId");
        const FakeGroups::Group* g = m_groups.group(groupId);
        if (!g || !m_groups.member(groupId, u->uid))
            return Reply::error(403, QStringLiteral("Nu ești membru al grupului."));
        Appointment a;
        // The body is copied first and the server's own keys are written over it, so an id or
        // organizator sent by the client does not survive. Its other keys are stored as sent.
        a.data = body;
        // Appended, not "p" + …: g++ 12 warns falsely about that form (-Wrestrict).
        std::string id = "p";
        id += std::to_string(m_nextId++);
        a.data["id"] = id;
        a.data["grup"] = g->group.value("name", std::string());
        a.data["organizator"] = {{"uid", s(u->uid)}, {"name", s(u->displayName)}};
        a.data["invitatiText"] = "Membrii grupului";
        a.data["liveAcum"] = false;
        a.data["pornesteDe"] = body.value("inceput", "");
        a.data["anulata"] = false;
        a.organiserUid = u->uid;
        appointments.push_back(std::move(a));
        // Read back from the deque because a has been moved from.
        return Reply::json(viewOf(appointments.back(), u->uid));
    });

    server.route("PUT", "/api/calendar/programari/:id/raspuns", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        Appointment* a = appointment(r.param("id"));
        if (!a) return notFound();
        const QString answer = textOf(r.json(), "raspuns");
        if (answer != "sigur" && answer != "tentativ" && answer != "nu")
            return Reply::error(400, QStringLiteral("Răspuns nevalid."));
        // insert() replaces an earlier answer, so each user counts once: changing "sigur" to "nu"
        // moves one from the first count to the second.
        a->answers.insert(u->uid, answer);
        return Reply::json(viewOf(*a, u->uid));
    });

    server.route("DELETE", "/api/calendar/programari/:id", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        Appointment* a = appointment(r.param("id"));
        if (!a) return notFound();
        if (a->organiserUid != u->uid)
            return Reply::error(403, QStringLiteral("Doar organizatorul poate anula."));
        // The entry and its answers stay, so the view returned here still shows them.
        a->data["anulata"] = true;
        return Reply::json(viewOf(*a, u->uid));
    });

    server.route("POST", "/api/calendar/programari/:id/live", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        Appointment* a = appointment(r.param("id"));
        if (!a) return notFound();
        if (a->organiserUid != u->uid)
            return Reply::error(403, QStringLiteral("Doar organizatorul pornește live-ul."));
        // Derived from the appointment id, so "p3" gives "live-p3" and starting it again gives the
        // same live.
        const std::string liveId = "live-" + s(r.param("id"));
        a->data["liveId"] = liveId;
        // Shows up as "acum" in the period read.
        a->data["liveAcum"] = true;
        return Reply::json({{"liveId", liveId}});
    });
}

} // namespace quorvane::fake
