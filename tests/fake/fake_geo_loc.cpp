/*
 * Keeps each user's validated location in locOf and the polling section that follows from it in
 * placeOf, both under the uid. The look-ups by coordinates, postal code or street read only points
 * and store nothing. saveLoc looks the sent position up again, stores the result in locOf and,
 * when it lies in a section, fills placeOf from it. Deleting the location clears both tables,
 * while resetting the place clears only placeOf.
 */
#include "fake_geo.h"

#include <QDateTime>
#include <cmath>

namespace quorvane::fake {

namespace {
// A missing key and a value that is not a string both give an empty string, so callers need only
// one check.
QString textOf(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                              : QString();
}

std::string now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}
} // namespace

void FakeGeo::installLoc(FakeServer& server) {
    userRoute(server, "GET", "/api/geo/me", &FakeGeo::myPlace);
    userRoute(server, "PUT", "/api/geo/me", &FakeGeo::resetMyPlace);
    userRoute(server, "GET", "/api/geo/loc", &FakeGeo::myLoc);
    userRoute(server, "PUT", "/api/geo/loc", &FakeGeo::saveLoc);
    userRoute(server, "DELETE", "/api/geo/loc", &FakeGeo::deleteLoc);
    userRoute(server, "GET", "/api/geo/loc/punct", &FakeGeo::locAtPoint);
    userRoute(server, "GET", "/api/geo/loc/cod", &FakeGeo::locByPostalCode);
    userRoute(server, "GET", "/api/geo/loc/adresa", &FakeGeo::locByAddress);
}

Reply FakeGeo::myPlace(Request&, FakeUser& u) {
    Json out = Json::object();
    // Without a stored place the reply is {} with no "place" key, not a null.
    if (placeOf.contains(u.uid)) out["place"] = placeOf.value(u.uid);
    return Reply::json(out);
}

Reply FakeGeo::resetMyPlace(Request& r, FakeUser& u) {
    // The body must be exactly {}; a single field of any kind is refused and the place is kept.
    if (r.json() != Json::object())
        return Reply::error(400, QStringLiteral("Cererea de resetare nu are câmpuri."));
    placeOf.remove(u.uid);
    return Reply::json(Json::object());
}

Reply FakeGeo::myLoc(Request&, FakeUser& u) {
    return Reply::json(locOf.value(u.uid, Json::object()));
}

Reply FakeGeo::saveLoc(Request& r, FakeUser& u) {
    const Json body = r.json();
    // The order matters: operator[] on a const Json must not be used for an absent key, so
    // contains comes before each is_number.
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
    locOf.insert(u.uid, mine);
    // The polling section comes from the validated address.
    if (found.contains("sectie"))
        placeOf.insert(u.uid, {{"judet", found["judet"]},
                               {"judetNume", found["judetNume"]},
                               {"siruta", found.value("siruta", "")},
                               {"uat", found.value("uat", "")},
                               {"sectie", found["sectie"]},
                               {"sediu", found.value("sediu", "")},
                               {"adresa", found.value("text", "")}});
    return Reply::json(mine);
}

Reply FakeGeo::deleteLoc(Request&, FakeUser& u) {
    locOf.remove(u.uid);
    placeOf.remove(u.uid);
    return Reply::json(Json::object());
}

Reply FakeGeo::locAtPoint(Request& r, FakeUser&) {
    bool okLat = false, okLon = false;
    const double lat = r.queryValue("lat").value_or("").toDouble(&okLat);
    const double lon = r.queryValue("lon").value_or("").toDouble(&okLon);
    if (!okLat || !okLon) return Reply::error(400, QStringLiteral("Coordonatele nu sunt valide."));
    return Reply::json(pointNear(lat, lon));
}

Reply FakeGeo::locByPostalCode(Request& r, FakeUser&) {
    const QString cod = r.queryValue("cod").value_or("");
    // The refusal is an ordinary reply with "nevalid", not an error reply, as in search.
    if (cod.size() != 6) return Reply::json({{"nevalid", "Codul poștal are 6 cifre."}});
    return Reply::json(
        search(r.queryValue("siruta").value_or(""), cod, r.queryValue("strada").value_or("")));
}

Reply FakeGeo::locByAddress(Request& r, FakeUser&) {
    return Reply::json(
        search(r.queryValue("siruta").value_or(""), {}, r.queryValue("strada").value_or("")));
}

Json FakeGeo::search(const QString& siruta, const QString& cod, const QString& strada) const {
    if (siruta.isEmpty()) return Json{{"nevalid", "Alege localitatea."}};
    for (const auto& p : points) {
        // The first point that passes every filter wins, and an empty cod or strada filters
        // nothing. With siruta "54975" and strada "republicii" the sample point matches, since
        // "Str. Republicii" contains it regardless of case.
        if (QString::fromStdString(p.value("siruta", "")) != siruta) continue;
        if (!cod.isEmpty() && QString::fromStdString(p.value("codPostal", "")) != cod) continue;
        if (!strada.isEmpty() &&
            !QString::fromStdString(p.value("strada", "")).contains(strada, Qt::CaseInsensitive))
            continue;
        return Json{{"loc", p}};
    }
    return Json{{"lipsa", "Adresa nu a fost găsită."}, {"strazi", Json::array()}};
}

Json FakeGeo::pointNear(double lat, double lon) const {
    // Both differences must be under 0.01 degrees, and the first such point is taken, not the
    // nearest. For the sample's latitude 46.7712, 46.7750 is 0.0038 away and passes; 46.7900 is
    // 0.0188 away and gets the bare point at the end.
    for (const auto& p : points)
        if (std::abs(p.value("lat", 0.0) - lat) < 0.01 &&
            std::abs(p.value("lon", 0.0) - lon) < 0.01) {
            Json out = p;
            // Set on the copy, so the seeded point stays unchanged; the value is 0.0 whatever the
            // real offset.
            out["distantaM"] = 0.0;
            return out;
        }
    return {{"lat", lat}, {"lon", lon}, {"judet", ""}, {"judetNume", ""}};
}

} // namespace quorvane::fake
