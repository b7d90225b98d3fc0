/*
 * Serves the look-ups of the administrative tree and the outside map, and seeds the tables they
 * read. The constructor registers the routes; each request passes a sign-in check and reads its
 * table only then, so a test may fill or change the tables after the server is set up. Most
 * look-ups join the path's parameters into one key and end in listOr404. Handlers that need the
 * user's record are registered through userRoute instead, which passes it on.
 */
#include "fake_geo.h"

namespace quorvane::fake {

namespace {

// A key that is present with an empty array still gets a normal reply; only an absent key is
// refused with the caller's message.
Reply listOr404(const QHash<QString, Json>& table, const QString& key, const QString& missing) {
    const auto it = table.constFind(key);
    if (it == table.cend()) return Reply::error(404, missing);
    return Reply::json(*it);
}

} // namespace

// The routes capture this, so the object must stay where it is for as long as the server may call
// them.
FakeGeo::FakeGeo(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

// Entries already under the sample's keys are replaced and other keys stay, while judete, harta
// and points are replaced whole. placeOf and locOf are not touched, so seeding gives no user a
// polling section or a location.
void FakeGeo::seedSample() {
    judete = {{"registru", "Registrul electoral, actualizat la 1 martie"},
              {"link", "https://www.roaep.ro"},
              {"judete",
               Json::array({{{"cod", "CJ"}, {"nume", "Cluj"}, {"uat", 1}, {"sectii", 2}},
                            {{"cod", "B"}, {"nume", "București"}, {"uat", 0}, {"sectii", 0}}})}};
    uatByJudet["CJ"] = Json::array(
        {{{"siruta", "54975"}, {"nume", "Cluj-Napoca"}, {"judet", "CJ"}, {"sectii", 2}}});
    // The empty array makes "B" a known county without units: its request gets [], where a county
    // missing from the table gets the 404.
    uatByJudet["B"] = Json::array();
    // s1 has "harta" but no "birou" and s2 the reverse, so a client meets both shapes in one list.
    // The same two objects fill all three section lists below, which keeps those look-ups in
    // agreement.
    const Json s1 = {{"judet", "CJ"},
                     {"siruta", "54975"},
                     {"uat", "Cluj-Napoca"},
                     {"nr", 101},
                     {"sediu", "Școala Gimnazială „Ion Creangă”"},
                     {"adresa", "Str. Republicii 10"},
                     {"segmente", 2},
                     {"harta", "https://harta.example/sectii/CJ/101"}};
    const Json s2 = {{"judet", "CJ"},
                     {"siruta", "54975"},
                     {"uat", "Cluj-Napoca"},
                     {"nr", 102},
                     {"birou", "BEC 13"},
                     {"sediu", "Liceul „George Coșbuc”"},
                     {"adresa", "Str. Mărăști 3"},
                     {"segmente", 1}};
    sectiiByUat["54975"] = Json::array({s1, s2});
    // Only section 101 has a detail entry; "CJ/102" gets a 404 although the lists name it.
    sectieDetail["CJ/101"] = {
        {"sectie", s1},
        {"judetNume", "Cluj"},
        {"segmente", Json::array({{{"localitate", "Cluj-Napoca"},
                                   {"artera", "Str. Republicii"},
                                   {"numere", Json::array({"1-19", "2-20"})}}})}};
    harta = {{"baza", "https://harta.example/tara"},
             {"forme",
              {{"judetUat", "https://harta.example/{judet}/uat"},
               {"sectie", "https://harta.example/{judet}/{nr}"}}},
             {"judete",
              {{"CJ",
                {{"harta", "https://harta.example/CJ"},
                 {"uat", {{"54975", "https://harta.example/CJ/54975"}}}}}}}};
    hartaJudet["CJ"] = {{"harta", "https://harta.example/CJ"},
                        {"hartaUat", "https://harta.example/CJ/uat"},
                        {"uat", {{"54975", "https://harta.example/CJ/54975"}}}};
    zoneByJudet["CJ"] = Json::array(
        {{{"id", "CJ-1"}, {"nume", "Zona Centru"}, {"sectii", 2}, {"alegatori", 2400}}});
    subzoneByZona["CJ-1"] = Json::array({{{"id", "CJ-1a"},
                                          {"zona", "CJ-1"},
                                          {"nume", "Centru Nord"},
                                          {"sectii", 2},
                                          {"alegatori", 2400}}});
    sectiiBySubzona["CJ-1a"] = Json::array({s1, s2});
    // Copies the list stored a few lines above, so it must come after it: earlier, operator[]
    // would insert a null under "CJ-1" and copy that.
    subzoneByUat["54975"] = subzoneByZona["CJ-1"];
    sectiiByUatSubzona["54975/CJ-1a"] = Json::array({s1, s2});
    // The point's section, siruta, zone and subzone are keys or entries of the tables above, so a
    // client can go on from a found location to the tree.
    points = Json::array({{{"lat", 46.7712},
                           {"lon", 23.6236},
                           {"text", "Str. Republicii 10, Cluj-Napoca"},
                           {"judet", "CJ"},
                           {"judetNume", "Cluj"},
                           {"siruta", "54975"},
                           {"uat", "Cluj-Napoca"},
                           {"localitate", "Cluj-Napoca"},
                           {"zona", "CJ-1"},
                           {"subzona", "CJ-1a"},
                           {"sectie", 101},
                           {"sediu", "Școala Gimnazială „Ion Creangă”"},
                           {"strada", "Str. Republicii"},
                           {"numere", "1-19#2-20"},
                           {"numar", "10"},
                           {"codPostal", "400000"}}});
}

// The seeded point within about a kilometre, else a point outside every section.
void FakeGeo::userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                        UserHandler handler) {
    // The handler takes the user by reference because it runs only after the null check here.
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        return (this->*handler)(r, *u);
    });
}

void FakeGeo::install(FakeServer& server) {
    installLoc(server);
    installTree(server);
}

void FakeGeo::installTree(FakeServer& server) {
    // Each lookup: the table, the key made of the path's parameters, and the
    // refusal when the key is missing.
    struct Lookup {
        const char* pattern;
        // A pointer to the member table and not a copy, so entries added after registration are
        // found.
        const QHash<QString, Json>* table;
        // The names' order is the order of the key's parts: {"judet", "nr"} gives "<county>/<nr>",
        // the form in which sectieDetail is filled.
        QStringList params;
        QString missing;
    };
    const QList<Lookup> lookups = {
        {"/api/geo/judete/:judet/uat", &uatByJudet, {"judet"}, "Județul nu există."},
        {"/api/geo/judete/:judet/sectii/:nr",
         &sectieDetail,
         {"judet", "nr"},
         "Secția de votare nu există."},
        {"/api/geo/uat/:siruta/sectii", &sectiiByUat, {"siruta"}, "Localitatea nu există."},
        {"/api/geo/ulpa/judete/:judet/harta", &hartaJudet, {"judet"}, "Județul nu are hartă."},
        {"/api/geo/ulpa/judete/:judet/zone", &zoneByJudet, {"judet"}, "Județul nu are zone."},
        {"/api/geo/ulpa/zone/:zona/subzone", &subzoneByZona, {"zona"}, "Zona nu există."},
        {"/api/geo/ulpa/subzone/:subzona/sectii",
         &sectiiBySubzona,
         {"subzona"},
         "Subzona nu există."},
        {"/api/geo/ulpa/uat/:siruta/subzone", &subzoneByUat, {"siruta"}, "Localitatea nu există."},
        {"/api/geo/ulpa/uat/:siruta/subzone/:subzona/sectii",
         &sectiiByUatSubzona,
         {"siruta", "subzona"},
         "Subzona nu există în această localitate."},
    };
    // Guards handlers that don't need to know who the user is. The wrapper keeps its own copy of
    // inner, since it is called long after this function has returned.
    const auto signedIn = [this](Handler inner) {
        return [this, inner](Request& r) {
            if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
            return inner(r);
        };
    };
    server.route("GET", "/api/geo/judete",
                 signedIn([this](Request&) { return Reply::json(judete); }));
    server.route("GET", "/api/geo/ulpa/harta",
                 signedIn([this](Request&) { return Reply::json(harta); }));
    // Each route captures its Lookup by value, because the list is local to this function; the
    // table it points to belongs to the object.
    for (const Lookup& l : lookups)
        server.route("GET", l.pattern, signedIn([l](Request& r) {
                         QStringList key;
                         for (const QString& p : l.params)
                             key << r.param(p);
                         // For "/api/geo/judete/CJ/sectii/101" the key is "CJ/101"; with a single
                         // parameter join adds no slash and the key is just "CJ".
                         return listOr404(*l.table, key.join('/'), l.missing);
                     }));
}

} // namespace quorvane::fake
