/*
 * Keeps group events in memory and answers requests to list, open, create, answer, attend and
 * delete them. Requests enter through userRoute or eventRoute, which settle the sign-in and, for
 * the latter, the event lookup before a handler runs. Each event holds its wire fields as JSON,
 * with answers and presence kept beside them. Apart from deletion, successful replies pass through
 * viewOf, which adds the totals and the asking user's own standing, so the same event reads
 * differently for two users.
 */
#include "fake_evenimente.h"

#include <QUrl>

#include <cmath>
#include <numbers>

namespace quorvane::fake {

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}

// A missing key, a value that is not a string and a JSON value that is not an object all give an
// empty string, so callers need one emptiness check for them all.
QString textOf(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                              : QString();
}

double metres(double lat1, double lon1, double lat2, double lon2) {
    const double r = 6371000.0, k = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * k, dLon = (lon2 - lon1) * k;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * k) * std::cos(lat2 * k) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * r * std::asin(std::sqrt(a));
}

} // namespace

FakeEvenimente::FakeEvenimente(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups)
    : m_accounts(accounts), m_groups(groups) {
    install(server);
}

// An id already in data is kept, otherwise the next "ev" number is used; the counter moves only in
// that case. groupId is always overwritten, since membership and deletion rights are looked up
// through it.
FakeEvenimente::Event& FakeEvenimente::addEvent(const QString& groupId, Json data,
                                                const QString& creatorUid) {
    Event e;
    if (!data.contains("id")) data["id"] = "ev" + std::to_string(m_nextId++);
    data["groupId"] = s(groupId);
    if (const FakeGroups::Group* g = m_groups.group(groupId))
        data["grup"] = g->group.value("name", std::string());
    e.data = std::move(data);
    e.creatorUid = creatorUid;
    events.push_back(std::move(e));
    return events.back();
}

// A pending member does not count, so they can neither answer nor confirm presence.
bool FakeEvenimente::isMember(const Event& e, const QString& uid) const {
    const FakeGroups::Member* m = m_groups.member(textOf(e.data, "groupId"), uid);
    return m && m->role != "pending";
}

FakeEvenimente::Event* FakeEvenimente::event(const QString& id) {
    for (auto& e : events)
        if (textOf(e.data, "id") == id) return &e;
    return nullptr;
}

bool FakeEvenimente::mayDelete(const Event& e, const QString& uid) const {
    // The creator may delete without any membership check. The emptiness test keeps an event
    // without a creator from matching an empty uid.
    if (!e.creatorUid.isEmpty() && e.creatorUid == uid) return true;
    const FakeGroups::Member* m = m_groups.member(textOf(e.data, "groupId"), uid);
    return m && m->role == "leader";
}

// The event as the given user sees it.
Json FakeEvenimente::viewOf(const Event& e, const QString& uid) const {
    const bool member = isMember(e, uid);
    int sigur = 0, tentativ = 0, nu = 0;
    for (const auto& a : e.answers) {
        if (a == "sigur")
            ++sigur;
        else if (a == "tentativ")
            ++tentativ;
        else if (a == "nu")
            ++nu;
    }
    Json v = e.data;
    v["membru"] = member;
    v["poateSterge"] = mayDelete(e, uid);
    // The totals give a range of expected attendance: two "sigur", one "tentativ" and one "nu"
    // make minim 2 and maxim 3. Confirmed presence is counted apart from the answers.
    v["participare"] = {
        {"sigur", sigur}, {"tentativ", tentativ},      {"nu", nu},
        {"minim", sigur}, {"maxim", sigur + tentativ}, {"participat", e.present.size()}};
    // The key is left out when the user has not answered, and amFost is left out for anyone who is
    // not a full member.
    if (e.answers.contains(uid)) v["raspunsulMeu"] = s(e.answers.value(uid));
    if (member) v["amFost"] = e.present.contains(uid);
    return v;
}

void FakeEvenimente::userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                               UserHandler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        return (this->*handler)(r, *u);
    });
}

// For patterns whose :id names an event. The sign-in check comes first, so an unsigned request
// gets the unauthorized reply even for an unknown event.
void FakeEvenimente::eventRoute(FakeServer& server, const QByteArray& method,
                                const QString& pattern, EventHandler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        Event* e = event(r.param("id"));
        if (!e) return Reply::error(404, QStringLiteral("Evenimentul nu există."));
        return (this->*handler)(r, *u, *e);
    });
}

void FakeEvenimente::install(FakeServer& server) {
    userRoute(server, "GET", "/api/evenimente", &FakeEvenimente::listEvents);
    eventRoute(server, "GET", "/api/evenimente/:id", &FakeEvenimente::eventDetail);
    // Here :id is a group, so this takes userRoute; eventRoute would look for an event with the
    // group's id.
    userRoute(server, "POST", "/api/groups/:id/evenimente", &FakeEvenimente::createEvent);
    eventRoute(server, "PUT", "/api/evenimente/:id/participare", &FakeEvenimente::answer);
    eventRoute(server, "POST", "/api/evenimente/:id/prezenta", &FakeEvenimente::confirmPresence);
    userRoute(server, "DELETE", "/api/evenimente/:id", &FakeEvenimente::deleteEvent);
}

Reply FakeEvenimente::listEvents(Request& r, FakeUser& u) {
    const auto want = [&r](const char* key) { return r.queryValue(QString::fromLatin1(key)); };
    Json lista = Json::array();
    Json numere = {{"trecute", 0}, {"inCurs", 0}, {"viitoare", 0}, {"propuse", 0}};
    for (const auto& e : events) {
        const Json loc = e.data.value("loc", Json::object());
        const Json cod = e.data.value("cod", Json::object());
        // A filter that was not sent lets everything through; one that was sent must match
        // exactly, and all filters must hold together.
        const auto is = [](const std::optional<QString>& w, const QString& have) {
            return !w || *w == have;
        };
        if (!is(want("judet"), textOf(loc, "judet")) ||
            !is(want("siruta"), textOf(loc, "siruta")) || !is(want("zona"), e.zona) ||
            !is(want("subzona"), e.subzona) ||
            !is(want("sectie"),
                loc.contains("sectie") ? QString::number(loc.value("sectie", 0)) : QString()) ||
            !is(want("cod"), textOf(cod, "cod")) || !is(want("grup"), textOf(e.data, "groupId")))
            continue;
        lista.push_back(viewOf(e, u.uid));
        const QString stare = textOf(e.data, "stare");
        // Counts cover only events that passed the filters. An event in some other state is still
        // listed but adds to none of the four numbers.
        const char* key = stare == "trecut"   ? "trecute"
                          : stare == "inCurs" ? "inCurs"
                          : stare == "viitor" ? "viitoare"
                          : stare == "propus" ? "propuse"
                                              : nullptr;
        if (key) numere[key] = numere[key].get<int>() + 1;
    }
    return Reply::json({{"numere", numere}, {"lista", lista}});
}

Reply FakeEvenimente::eventDetail(Request&, FakeUser& u, Event& e) {
    return Reply::json(viewOf(e, u.uid));
}

Reply FakeEvenimente::createEvent(Request& r, FakeUser& u) {
    const QString groupId = r.param("id");
    if (!m_groups.group(groupId)) return Reply::error(404, QStringLiteral("Grupul nu există."));
    const FakeGroups::Member* m = m_groups.member(groupId, u.uid);
    if (!m || m->role == "pending")
        return Reply::error(403, QStringLiteral("Doar membrii grupului pot crea evenimente."));
    const Json body = r.json();
    if (!body.is_object() || textOf(body, "titlu").trimmed().isEmpty())
        return Reply::error(400, QStringLiteral("Evenimentul are nevoie de un titlu."));
    if (textOf(body, "inceput").isEmpty() || textOf(body, "sfarsit").isEmpty())
        return Reply::error(400, QStringLiteral("Alege începutul și sfârșitul."));
    // The checks above ensure these keys exist, which matters because reading a missing key from a
    // const JSON object with [] is not allowed. The title is stored untrimmed.
    Json data = {{"titlu", body["titlu"]}};
    if (body.contains("descriere")) data["descriere"] = body["descriere"];
    data["inceput"] = body["inceput"];
    data["sfarsit"] = body["sfarsit"];
    // The state is set to "viitor" whatever the dates are; it is not computed from them.
    data["stare"] = "viitor";
    // The code is not looked up in any tree: it doubles as its own label and the name stays empty.
    if (body.contains("cod"))
        data["cod"] = {{"cod", body["cod"]}, {"eticheta", body["cod"]}, {"nume", ""}};
    data["propusDe"] = s(u.displayName);
    if (body.contains("locHarta")) {
        data["locHarta"] = body["locHarta"];
        data["prezentaRazaM"] = 200;
        // Presence starts closed, so confirmPresence refuses everyone until this flag in the
        // event's data is true.
        data["prezentaDeschisa"] = false;
    }
    return Reply::json(viewOf(addEvent(groupId, data, u.uid), u.uid));
}

Reply FakeEvenimente::answer(Request& r, FakeUser& u, Event& e) {
    if (!isMember(e, u.uid))
        return Reply::error(403, QStringLiteral("Doar membrii grupului răspund la eveniment."));
    const QString answer = textOf(r.json(), "raspuns");
    if (answer != "sigur" && answer != "tentativ" && answer != "nu")
        return Reply::error(400, QStringLiteral("Răspunsul nu este cunoscut."));
    // One entry per user: a later answer replaces the earlier one, so the totals never count
    // anybody twice.
    e.answers.insert(u.uid, answer);
    return Reply::json(viewOf(e, u.uid));
}

Reply FakeEvenimente::confirmPresence(Request& r, FakeUser& u, Event& e) {
    if (!isMember(e, u.uid))
        return Reply::error(403, QStringLiteral("Doar membrii grupului își confirmă prezența."));
    if (!e.data.value("prezentaDeschisa", false))
        return Reply::error(400, QStringLiteral("Confirmarea prezenței nu este deschisă acum."));
    const Json body = r.json();
    const Json place = e.data.value("locHarta", Json::object());
    // The object check must come first, because value() throws on JSON that is not an object.
    // Coordinates sent as strings are refused.
    if (!body.is_object() || !body.value("lat", Json()).is_number() ||
        !body.value("lon", Json()).is_number())
        return Reply::error(400, QStringLiteral("Lipsește poziția."));
    // Without locHarta the distance is measured from latitude 0, longitude 0.
    const double d = metres(body["lat"].get<double>(), body["lon"].get<double>(),
                            place.value("lat", 0.0), place.value("lon", 0.0));
    // A distance equal to the radius is still accepted.
    if (d > e.data.value("prezentaRazaM", 200))
        return Reply::error(400, QStringLiteral("Nu ești în raza evenimentului."));
    e.present.insert(u.uid);
    return Reply::json(viewOf(e, u.uid));
}

// Searches the list itself because erase needs the iterator, so the 404 that eventRoute would give
// is repeated at the end.
Reply FakeEvenimente::deleteEvent(Request& r, FakeUser& u) {
    const QString id = r.param("id");
    for (auto it = events.begin(); it != events.end(); ++it) {
        if (textOf(it->data, "id") != id) continue;
        if (!mayDelete(*it, u.uid))
            return Reply::error(403, QStringLiteral("Nu poți șterge acest eveniment."));
        // Erasing can invalidate the iterator, so the function returns right away instead of
        // continuing the loop.
        events.erase(it);
        return Reply::json({{"ok", true}});
    }
    return Reply::error(404, QStringLiteral("Evenimentul nu există."));
}

} // namespace quorvane::fake
