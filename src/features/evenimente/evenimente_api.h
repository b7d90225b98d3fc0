#pragma once

#include "ev_records.h"

#include <QCoroTask>
#include <QString>

namespace quorvane {

class Api;

// Client of the server's events endpoints. Holds only the session's server
// client; screens build one when they need it. No state, no retry.
class EvenimenteApi {
public:
    explicit EvenimenteApi(Api& api) : m_api(api) {}

    QCoro::Task<Evenimente> lista(EvFiltru filtru);
    QCoro::Task<Eveniment> unul(QString id);
    QCoro::Task<Eveniment> create(QString groupId, EvenimentReq req);
    QCoro::Task<Eveniment> raspunde(QString id, EvRaspuns raspuns);
    QCoro::Task<Eveniment> prezenta(QString id, EvPrezentaReq req);
    // Completes once the server answers; the reply's body is ignored.
    QCoro::Task<> del(QString id);

private:
    Api& m_api;
};

} // namespace quorvane
