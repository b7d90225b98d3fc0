#include "evenimente_api.h"

#include "core/api.h"

namespace quorvane {

QCoro::Task<Evenimente> EvenimenteApi::lista(EvFiltru filtru) {
    co_return read::reply<Evenimente>(co_await m_api.get("/evenimente?" + filtru.queryText()));
}

QCoro::Task<Eveniment> EvenimenteApi::unul(QString id) {
    co_return read::reply<Eveniment>(co_await m_api.get("/evenimente/" + Api::seg(id)));
}

QCoro::Task<Eveniment> EvenimenteApi::create(QString groupId, EvenimentReq req) {
    co_return read::reply<Eveniment>(
        co_await m_api.post("/groups/" + Api::seg(groupId) + "/evenimente", req.toJson()));
}

QCoro::Task<Eveniment> EvenimenteApi::raspunde(QString id, EvRaspuns raspuns) {
    co_return read::reply<Eveniment>(co_await m_api.put(
        "/evenimente/" + Api::seg(id) + "/participare", EvRaspunsReq{raspuns}.toJson()));
}

QCoro::Task<Eveniment> EvenimenteApi::prezenta(QString id, EvPrezentaReq req) {
    co_return read::reply<Eveniment>(
        co_await m_api.post("/evenimente/" + Api::seg(id) + "/prezenta", req.toJson()));
}

QCoro::Task<> EvenimenteApi::del(QString id) {
    co_await m_api.del("/evenimente/" + Api::seg(id));
}

} // namespace quorvane
