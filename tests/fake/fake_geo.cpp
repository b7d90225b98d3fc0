#include "fake_geo.h"

#include <QDateTime>
#include <cmath>

namespace quorvane::fake {

namespace {

Reply listOr404(const QHash<QString, Json>& table, const QString& key, const QString& missing) {
    const auto it = table.constFind(key);
    if (it == table.cend()) return Reply::error(404, missing);
    return Reply::json(*it);
}

QString textOf(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                              : QString();
}

std::string now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

} // namespace

FakeGeo::FakeGeo(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    install(server);
}

void FakeGeo::seedSample() {
    judete = {{"registru", "Registrul electoral, actualizat la 1 martie"},
              {"link", "https://www.roaep.ro"},
              {"judete",
               Json::array({{{"cod", "CJ"}, {"nume", "Cluj"}, {"uat", 1}, {"sectii", 2}},
                            {{"cod", "B"}, {"nume", "București"}, {"uat", 0}, {"sectii", 0}}})}};
    uatByJudet["CJ"] = Json::array(
        {{{"siruta", "54975"}, {"nume", "Cluj-Napoca"}, {"judet", "CJ"}, {"sectii", 2}}});
    uatByJudet["B"] = Json::array();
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
    subzoneByUat["54975"] = subzoneByZona["CJ-1"];
    sectiiByUatSubzona["54975/CJ-1a"] = Json::array({s1, s2});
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
Json FakeGeo::pointNear(double lat, double lon) const {
    for (const auto& p : points)
        if (std::abs(p.value("lat", 0.0) - lat) < 0.01 &&
            std::abs(p.value("lon", 0.0) - lon) < 0.01) {
            Json out = p;
            out["distantaM"] = 0.0;
            return out;
        }
    return {{"lat", lat}, {"lon", lon}, {"judet", ""}, {"judetNume", ""}};
}

void FakeGeo::install(FakeServer& server) {
    const auto signedIn = [this](Handler inner) {
        return [this, inner](Request& r) {
            if (!m_accounts.userOf(r)) return FakeAccounts::unauthorized();
            return inner(r);
        };
    };

    server.route("GET", "/api/geo/me", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        Json out = Json::object();
        if (placeOf.contains(u->uid)) out["place"] = placeOf.value(u->uid);
        return Reply::json(out);
    });
    server.route("PUT", "/api/geo/me", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        if (r.json() != Json::object())
            return Reply::error(400, QStringLiteral("Cererea de resetare nu are câmpuri."));
        placeOf.remove(u->uid);
        return Reply::json(Json::object());
    });

    server.route("GET", "/api/geo/loc", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        return Reply::json(locOf.value(u->uid, Json::object()));
    });
    server.route("PUT", "/api/geo/loc", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const Json body = r.json();
        if (!body.is_object() || !body.contains("lat") || !body["lat"].is_number() ||
            !body.contains("lon") || !body["lon"].is_number())
            return Reply::error(400, QStringLiteral("Lipsește poziția."));
        if (textOf(body, "acord").isEmpty())
            return Reply::error(400, QStringLiteral("Trebuie să accepți acordul privind locația."));
        const QString metoda = textOf(body, "metoda");
        if (metoda != "gps" && metoda != "cod" && metoda != "strada")
            return Reply::error(400, QStringLiteral("Metoda de validare nu este cunoscută."));
        const Json found = pointNear(body["lat"].get<double>(), body["lon"].get<double>());
        const Json mine = {{"loc", found},
                           {"metoda", metoda.toStdString()},
                           {"validataLa", now()},
                           {"acordVersiune", body["acord"]},
                           {"acordLa", now()}};
        locOf.insert(u->uid, mine);
        // The polling section comes from the validated address.
        if (found.contains("sectie"))
            placeOf.insert(u->uid, {{"judet", found["judet"]},
                                    {"judetNume", found["judetNume"]},
                                    {"siruta", found.value("siruta", "")},
                                    {"uat", found.value("uat", "")},
                                    {"sectie", found["sectie"]},
                                    {"sediu", found.value("sediu", "")},
                                    {"adresa", found.value("text", "")}});
        return Reply::json(mine);
    });
    server.route("DELETE", "/api/geo/loc", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        locOf.remove(u->uid);
        placeOf.remove(u->uid);
        return Reply::json(Json::object());
    });
    server.route("GET", "/api/geo/loc/punct", signedIn([this](Request& r) {
                     bool okLat = false, okLon = false;
                     const double lat = r.queryValue("lat").value_or("").toDouble(&okLat);
                     const double lon = r.queryValue("lon").value_or("").toDouble(&okLon);
                     if (!okLat || !okLon)
                         return Reply::error(400, QStringLiteral("Coordonatele nu sunt valide."));
                     return Reply::json(pointNear(lat, lon));
                 }));
    const auto search = [this](const QString& siruta, const QString& cod, const QString& strada) {
        if (siruta.isEmpty()) return Json{{"nevalid", "Alege localitatea."}};
        for (const auto& p : points) {
            if (QString::fromStdString(p.value("siruta", "")) != siruta) continue;
            if (!cod.isEmpty() && QString::fromStdString(p.value("codPostal", "")) != cod) continue;
            if (!strada.isEmpty() && !QString::fromStdString(p.value("strada", ""))
                                          .contains(strada, Qt::CaseInsensitive))
                continue;
            return Json{{"loc", p}};
        }
        return Json{{"lipsa", "Adresa nu a fost găsită."}, {"strazi", Json::array()}};
    };
    server.route("GET", "/api/geo/loc/cod", signedIn([search](Request& r) {
                     const QString cod = r.queryValue("cod").value_or("");
                     if (cod.size() != 6)
                         return Reply::json({{"nevalid", "Codul poștal are 6 cifre."}});
                     return Reply::json(search(r.queryValue("siruta").value_or(""), cod,
                                               r.queryValue("strada").value_or("")));
                 }));
    server.route("GET", "/api/geo/loc/adresa", signedIn([search](Request& r) {
                     return Reply::json(search(r.queryValue("siruta").value_or(""), {},
                                               r.queryValue("strada").value_or("")));
                 }));

    server.route("GET", "/api/geo/judete",
                 signedIn([this](Request&) { return Reply::json(judete); }));
    server.route("GET", "/api/geo/judete/:judet/uat", signedIn([this](Request& r) {
                     return listOr404(uatByJudet, r.param("judet"),
                                      QStringLiteral("Județul nu există."));
                 }));
    server.route("GET", "/api/geo/judete/:judet/sectii/:nr", signedIn([this](Request& r) {
                     return listOr404(sectieDetail, r.param("judet") + "/" + r.param("nr"),
                                      QStringLiteral("Secția de votare nu există."));
                 }));
    server.route("GET", "/api/geo/uat/:siruta/sectii", signedIn([this](Request& r) {
                     return listOr404(sectiiByUat, r.param("siruta"),
                                      QStringLiteral("Localitatea nu există."));
                 }));
    server.route("GET", "/api/geo/ulpa/harta",
                 signedIn([this](Request&) { return Reply::json(harta); }));
    server.route("GET", "/api/geo/ulpa/judete/:judet/harta", signedIn([this](Request& r) {
                     return listOr404(hartaJudet, r.param("judet"),
                                      QStringLiteral("Județul nu are hartă."));
                 }));
    server.route("GET", "/api/geo/ulpa/judete/:judet/zone", signedIn([this](Request& r) {
                     return listOr404(zoneByJudet, r.param("judet"),
                                      QStringLiteral("Județul nu are zone."));
                 }));
    server.route("GET", "/api/geo/ulpa/zone/:zona/subzone", signedIn([this](Request& r) {
                     return listOr404(subzoneByZona, r.param("zona"),
                                      QStringLiteral("Zona nu există."));
                 }));
    server.route("GET", "/api/geo/ulpa/subzone/:subzona/sectii", signedIn([this](Request& r) {
                     return listOr404(sectiiBySubzona, r.param("subzona"),
                                      QStringLiteral("Subzona nu există."));
                 }));
    server.route("GET", "/api/geo/ulpa/uat/:siruta/subzone", signedIn([this](Request& r) {
                     return listOr404(subzoneByUat, r.param("siruta"),
                                      QStringLiteral("Localitatea nu există."));
                 }));
    server.route(
        "GET", "/api/geo/ulpa/uat/:siruta/subzone/:subzona/sectii", signedIn([this](Request& r) {
            return listOr404(sectiiByUatSubzona, r.param("siruta") + "/" + r.param("subzona"),
                             QStringLiteral("Subzona nu există în această localitate."));
        }));
}

} // namespace quorvane::fake
