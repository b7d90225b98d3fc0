/*
 * Turns each operation on places into one HTTP request and decodes the reply into typed records.
 * Fixed addresses are passed as they stand, ids go through RoutePath and search terms through a
 * Query. The lists lead downwards: a county's code opens its units, and a unit's code opens its
 * sections.
 */
#include "geo_api.h"

#include "core/api.h"
#include "core/route_path.h"

#include <QLocale>

namespace quorvane {

namespace {
// Writes a coordinate with the fewest digits that read back as the same double, with a decimal
// point whatever the locale and without an exponent: 0.00001 stays "0.00001" instead of becoming
// "1e-05".
QString decimal(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
} // namespace

// Each operation copies what it needs before its first wait, so a client
// dropped by its caller mid-request is never touched again.

QCoro::Task<GeoLocMine> GeoApi::loc() {
    co_return read::reply<GeoLocMine>(co_await m_api.get(QStringLiteral("/geo/loc")));
}

// The body is taken by value, so it lives in the coroutine's frame until the request is done.
QCoro::Task<GeoLocMine> GeoApi::setLoc(GeoLocReq req) {
    co_return read::reply<GeoLocMine>(co_await m_api.put(QStringLiteral("/geo/loc"), req.toJson()));
}

QCoro::Task<GeoLocMine> GeoApi::deleteLoc() {
    co_return read::reply<GeoLocMine>(co_await m_api.del(QStringLiteral("/geo/loc")));
}

QCoro::Task<GeoLocFound> GeoApi::locPunct(double lat, double lon) {
    Query q{{"lat", decimal(lat)}, {"lon", decimal(lon)}};
    co_return read::reply<GeoLocFound>(co_await m_api.get(QStringLiteral("/geo/loc/punct"), q));
}

QCoro::Task<GeoLocCauta> GeoApi::locCod(QString cod, QString numar, QString siruta,
                                        QString strada) {
    // The postal code and the SIRUTA code are sent even when empty, while an empty number or
    // street is left out: with numar "12" and no strada, the query holds cod, siruta and numar.
    Query q{{"cod", cod}, {"siruta", siruta}};
    if (!numar.isEmpty()) q.emplace_back("numar", numar);
    if (!strada.isEmpty()) q.emplace_back("strada", strada);
    co_return read::reply<GeoLocCauta>(co_await m_api.get(QStringLiteral("/geo/loc/cod"), q));
}

// Here the street and the SIRUTA code are sent regardless and the number is the optional term. All
// three arguments are strings and the query lists them in another order, so callers must go by the
// signature.
QCoro::Task<GeoLocCauta> GeoApi::locAdresa(QString numar, QString siruta, QString strada) {
    Query q{{"strada", strada}};
    if (!numar.isEmpty()) q.emplace_back("numar", numar);
    q.emplace_back("siruta", siruta);
    co_return read::reply<GeoLocCauta>(co_await m_api.get(QStringLiteral("/geo/loc/adresa"), q));
}

QCoro::Task<GeoMine> GeoApi::mine() {
    co_return read::reply<GeoMine>(co_await m_api.get(QStringLiteral("/geo/me")));
}

// The PUT carries an empty object, since GeoMineReq has no fields, and the result is the place as
// the reply gives it.
QCoro::Task<GeoMine> GeoApi::setMine() {
    co_return read::reply<GeoMine>(
        co_await m_api.put(QStringLiteral("/geo/me"), GeoMineReq{}.toJson()));
}

QCoro::Task<GeoJudete> GeoApi::judete() {
    co_return read::reply<GeoJudete>(co_await m_api.get(QStringLiteral("/geo/judete")));
}

// For the county "CJ" the path is /geo/judete/CJ/uat.
QCoro::Task<std::vector<GeoUat>> GeoApi::uat(QString judet) {
    const QString path = RoutePath("/geo/judete").id(judet).add("uat");
    co_return read::replyList<GeoUat>(co_await m_api.get(path));
}

QCoro::Task<std::vector<GeoSectie>> GeoApi::sectii(QString siruta) {
    const QString path = RoutePath("/geo/uat").id(siruta).add("sectii");
    co_return read::replyList<GeoSectie>(co_await m_api.get(path));
}

// A section is addressed by county and number together: "CJ" and 12 give /geo/judete/CJ/sectii/12.
QCoro::Task<GeoSectieDetail> GeoApi::sectie(QString judet, qint64 nr) {
    const QString path = RoutePath("/geo/judete").id(judet).add("sectii").id(QString::number(nr));
    co_return read::reply<GeoSectieDetail>(co_await m_api.get(path));
}

QCoro::Task<GeoHarta> GeoApi::harta() {
    co_return read::reply<GeoHarta>(co_await m_api.get(QStringLiteral("/geo/ulpa/harta")));
}

// Fetches the map addresses of one county, in the same record type that harta() holds for each
// county it lists.
QCoro::Task<GeoHartaJudet> GeoApi::hartaJudet(QString judet) {
    const QString path = RoutePath("/geo/ulpa/judete").id(judet).add("harta");
    co_return read::reply<GeoHartaJudet>(co_await m_api.get(path));
}

QCoro::Task<std::vector<GeoZona>> GeoApi::zone(QString judet) {
    const QString path = RoutePath("/geo/ulpa/judete").id(judet).add("zone");
    co_return read::replyList<GeoZona>(co_await m_api.get(path));
}

QCoro::Task<std::vector<GeoSubzona>> GeoApi::subzone(QString zona) {
    const QString path = RoutePath("/geo/ulpa/zone").id(zona).add("subzone");
    co_return read::replyList<GeoSubzona>(co_await m_api.get(path));
}

QCoro::Task<std::vector<GeoSectie>> GeoApi::sectiiSubzona(QString subzona) {
    const QString path = RoutePath("/geo/ulpa/subzone").id(subzona).add("sectii");
    co_return read::replyList<GeoSectie>(co_await m_api.get(path));
}

QCoro::Task<std::vector<GeoSubzona>> GeoApi::subzoneUat(QString siruta) {
    const QString path = RoutePath("/geo/ulpa/uat").id(siruta).add("subzone");
    co_return read::replyList<GeoSubzona>(co_await m_api.get(path));
}

// The path nests the subzone under the unit, unlike sectiiSubzona, which names the subzone alone.
// Both ids are strings, so swapped arguments would still compile.
QCoro::Task<std::vector<GeoSectie>> GeoApi::sectiiUat(QString siruta, QString subzona) {
    const QString path =
        RoutePath("/geo/ulpa/uat").id(siruta).add("subzone").id(subzona).add("sectii");
    co_return read::replyList<GeoSectie>(co_await m_api.get(path));
}

} // namespace quorvane
