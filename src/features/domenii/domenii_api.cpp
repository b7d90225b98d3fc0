#include "domenii_api.h"

#include "core/api.h"
#include "features/groups/groups_records.h"

namespace quorvane {

QCoro::Task<DomNivel> DomeniiApi::nivel(QString cod, QString q) {
    const QString path = "/domenii?cod=" + Api::formPart(cod) + "&q=" + Api::formPart(q);
    co_return read::reply<DomNivel>(co_await m_api.get(path));
}

QCoro::Task<GroupView> DomeniiApi::setDomenii(QString groupId, QStringList coduri) {
    const Json body = DomeniiReq{coduri}.toJson();
    co_return read::reply<GroupView>(
        co_await m_api.put("/groups/" + Api::seg(groupId) + "/domenii", body));
}

} // namespace quorvane
