/*
 * Sends the events requests through the session's Api and decodes the JSON replies into records.
 * RoutePath builds the paths that carry an id, and creating, answering or confirming presence
 * gives back the event as the server returned it.
 */
#include "evenimente_api.h"

#include "core/api.h"
#include "core/route_path.h"

namespace quorvane {

// The filter is taken by value, as the coroutine may outlive the caller's argument while the
// request is pending. With no field set the path ends in a bare "?".
QCoro::Task<Evenimente> EvenimenteApi::lista(EvFiltru filtru) {
    co_return read::reply<Evenimente>(co_await m_api.get("/evenimente?" + filtru.queryText()));
}

QCoro::Task<Eveniment> EvenimenteApi::unul(QString id) {
    const QString path = RoutePath("/evenimente").id(id);
    co_return read::reply<Eveniment>(co_await m_api.get(path));
}

QCoro::Task<Eveniment> EvenimenteApi::create(QString groupId, EvenimentReq req) {
    const QString path = RoutePath("/groups").id(groupId).add("evenimente");
    co_return read::reply<Eveniment>(co_await m_api.post(path, req.toJson()));
}

QCoro::Task<Eveniment> EvenimenteApi::raspunde(QString id, EvRaspuns raspuns) {
    const QString path = RoutePath("/evenimente").id(id).add("participare");
    co_return read::reply<Eveniment>(co_await m_api.put(path, EvRaspunsReq{raspuns}.toJson()));
}

QCoro::Task<Eveniment> EvenimenteApi::prezenta(QString id, EvPrezentaReq req) {
    const QString path = RoutePath("/evenimente").id(id).add("prezenta");
    co_return read::reply<Eveniment>(co_await m_api.post(path, req.toJson()));
}

QCoro::Task<> EvenimenteApi::del(QString id) {
    const QString path = RoutePath("/evenimente").id(id);
    co_await m_api.del(path);
}

} // namespace quorvane
