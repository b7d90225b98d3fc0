#include "geo_api.h"

#include "core/api.h"

#include <QLocale>

namespace quorvane {

namespace {
QString decimal(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
} // namespace

// Each operation copies what it needs before its first wait, so a client
// dropped by its caller mid-request is never touched again.

QCoro::Task<GeoLocMine> GeoApi::loc() {
    co_return read::reply<GeoLocMine>(co_await m_api.get(QStringLiteral("/geo/loc")));
}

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
    Query q{{"cod", cod}, {"siruta", siruta}};
    if (!numar.isEmpty()) q.emplace_back("numar", numar);
    if (!strada.isEmpty()) q.emplace_back("strada", strada);
    co_return read::reply<GeoLocCauta>(co_await m_api.get(QStringLiteral("/geo/loc/cod"), q));
}

QCoro::Task<GeoLocCauta> GeoApi::locAdresa(QString numar, QString siruta, QString strada) {
    Query q{{"strada", strada}};
    if (!numar.isEmpty()) q.emplace_back("numar", numar);
    q.emplace_back("siruta", siruta);
    co_return read::reply<GeoLocCauta>(co_await m_api.get(QStringLiteral("/geo/loc/adresa"), q));
}

QCoro::Task<GeoMine> GeoApi::mine() {
    co_return read::reply<GeoMine>(co_await m_api.get(QStringLiteral("/geo/me")));
}

QCoro::Task<GeoMine> GeoApi::setMine() {
    co_return read::reply<GeoMine>(
        co_await m_api.put(QStringLiteral("/geo/me"), GeoMineReq{}.toJson()));
}

QCoro::Task<GeoJudete> GeoApi::judete() {
    co_return read::reply<GeoJudete>(co_await m_api.get(QStringLiteral("/geo/judete")));
}

QCoro::Task<std::vector<GeoUat>> GeoApi::uat(QString judet) {
    co_return read::replyList<GeoUat>(
        co_await m_api.get("/geo/judete/" + Api::seg(judet) + "/uat"));
}

QCoro::Task<std::vector<GeoSectie>> GeoApi::sectii(QString siruta) {
    co_return read::replyList<GeoSectie>(
        co_await m_api.get("/geo/uat/" + Api::seg(siruta) + "/sectii"));
}

QCoro::Task<GeoSectieDetail> GeoApi::sectie(QString judet, qint64 nr) {
    co_return read::reply<GeoSectieDetail>(
        co_await m_api.get("/geo/judete/" + Api::seg(judet) + "/sectii/" + QString::number(nr)));
}

QCoro::Task<GeoHarta> GeoApi::harta() {
    co_return read::reply<GeoHarta>(co_await m_api.get(QStringLiteral("/geo/ulpa/harta")));
}

QCoro::Task<GeoHartaJudet> GeoApi::hartaJudet(QString judet) {
    co_return read::reply<GeoHartaJudet>(
        co_await m_api.get("/geo/ulpa/judete/" + Api::seg(judet) + "/harta"));
}

QCoro::Task<std::vector<GeoZona>> GeoApi::zone(QString judet) {
    co_return read::replyList<GeoZona>(
        co_await m_api.get("/geo/ulpa/judete/" + Api::seg(judet) + "/zone"));
}

QCoro::Task<std::vector<GeoSubzona>> GeoApi::subzone(QString zona) {
    co_return read::replyList<GeoSubzona>(
        co_await m_api.get("/geo/ulpa/zone/" + Api::seg(zona) + "/subzone"));
}

QCoro::Task<std::vector<GeoSectie>> GeoApi::sectiiSubzona(QString subzona) {
    co_return read::replyList<GeoSectie>(
        co_await m_api.get("/geo/ulpa/subzone/" + Api::seg(subzona) + "/sectii"));
}

QCoro::Task<std::vector<GeoSubzona>> GeoApi::subzoneUat(QString siruta) {
    co_return read::replyList<GeoSubzona>(
        co_await m_api.get("/geo/ulpa/uat/" + Api::seg(siruta) + "/subzone"));
}

QCoro::Task<std::vector<GeoSectie>> GeoApi::sectiiUat(QString siruta, QString subzona) {
    co_return read::replyList<GeoSectie>(co_await m_api.get(
        "/geo/ulpa/uat/" + Api::seg(siruta) + "/subzone/" + Api::seg(subzona) + "/sectii"));
}

} // namespace quorvane
