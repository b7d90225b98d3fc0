#pragma once

#include "geo_place.h"
#include "geo_records.h"

#include <QCoroTask>
#include <QString>
#include <vector>

namespace quorvane {

class Api;

// Client of the server's "/geo" endpoints. Holds only the session's server
// client: no state, no cache. Every id travels as one encoded path segment.
class GeoApi {
public:
    explicit GeoApi(Api& api) : m_api(api) {}

    QCoro::Task<GeoLocMine> loc();
    QCoro::Task<GeoLocMine> setLoc(GeoLocReq req);
    QCoro::Task<GeoLocMine> deleteLoc();
    QCoro::Task<GeoLocFound> locPunct(double lat, double lon);
    QCoro::Task<GeoLocCauta> locCod(QString cod, QString numar, QString siruta, QString strada);
    QCoro::Task<GeoLocCauta> locAdresa(QString numar, QString siruta, QString strada);

    QCoro::Task<GeoMine> mine();
    // Clears the user's polling section.
    QCoro::Task<GeoMine> setMine();

    QCoro::Task<GeoJudete> judete();
    QCoro::Task<std::vector<GeoUat>> uat(QString judet);
    QCoro::Task<std::vector<GeoSectie>> sectii(QString siruta);
    QCoro::Task<GeoSectieDetail> sectie(QString judet, qint64 nr);

    QCoro::Task<GeoHarta> harta();
    QCoro::Task<GeoHartaJudet> hartaJudet(QString judet);
    QCoro::Task<std::vector<GeoZona>> zone(QString judet);
    QCoro::Task<std::vector<GeoSubzona>> subzone(QString zona);
    QCoro::Task<std::vector<GeoSectie>> sectiiSubzona(QString subzona);
    QCoro::Task<std::vector<GeoSubzona>> subzoneUat(QString siruta);
    QCoro::Task<std::vector<GeoSectie>> sectiiUat(QString siruta, QString subzona);

private:
    Api& m_api;
};

} // namespace quorvane
