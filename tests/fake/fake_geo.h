#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QString>

namespace quorvane::fake {

// The "/geo" endpoints: the administrative tree, the outside web map's
// addresses and zones, each user's polling section and validated location.
// Tests fill the tables directly; every endpoint needs a signed-in user.
class FakeGeo final {
public:
    FakeGeo(FakeServer& server, FakeAccounts& accounts);

    // Seeds a small country: Cluj with one local unit, two sections, a zone
    // and a subzone, and the map addresses.
    void seedSample();

    Json judete = Json::object();      // {"registru", "link", "judete": [...]}
    QHash<QString, Json> uatByJudet;   // county → list of units
    QHash<QString, Json> sectiiByUat;  // SIRUTA → list of sections
    QHash<QString, Json> sectieDetail; // "<county>/<nr>" → detail
    Json harta = Json::object();
    QHash<QString, Json> hartaJudet;    // county → its map addresses
    QHash<QString, Json> zoneByJudet;   // county → list of zones
    QHash<QString, Json> subzoneByZona; // zone → list of subzones
    QHash<QString, Json> sectiiBySubzona;
    QHash<QString, Json> subzoneByUat;       // SIRUTA → subzones
    QHash<QString, Json> sectiiByUatSubzona; // "<siruta>/<subzone>" → sections
    Json points = Json::array();             // found points the location look-ups answer with

    QHash<QString, Json> placeOf; // uid → GeoPlace of the user's polling section
    QHash<QString, Json> locOf;   // uid → validated location (GeoLocMine)

private:
    void install(FakeServer& server);
    // The named handlers get the signed-in user; the guard answers the rest.
    using UserHandler = Reply (FakeGeo::*)(Request&, FakeUser&);
    void userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                   UserHandler handler);

    // The user's own place and validated location (fake_geo_loc.cpp).
    void installLoc(FakeServer& server);
    Reply myPlace(Request& r, FakeUser& u);
    Reply resetMyPlace(Request& r, FakeUser& u);
    Reply myLoc(Request& r, FakeUser& u);
    Reply saveLoc(Request& r, FakeUser& u);
    Reply deleteLoc(Request& r, FakeUser& u);
    Reply locAtPoint(Request& r, FakeUser& u);
    Reply locByPostalCode(Request& r, FakeUser& u);
    Reply locByAddress(Request& r, FakeUser& u);
    Json search(const QString& siruta, const QString& cod, const QString& strada) const;
    Json pointNear(double lat, double lon) const;

    // The administrative tree and the outside web map: lookups in the seeded
    // tables (fake_geo.cpp).
    void installTree(FakeServer& server);

    FakeAccounts& m_accounts;
};

} // namespace quorvane::fake
