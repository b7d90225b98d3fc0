/*
 * Builds the path and body of each request, awaits the session's client and reads the reply into a
 * record; an exception on the way passes to the caller.
 */
#include "domenii_api.h"

#include "core/api.h"
#include "core/route_path.h"
#include "features/groups/groups_records.h"

namespace quorvane {

QCoro::Task<DomNivel> DomeniiApi::nivel(QString cod, QString q) {
    // Both values are encoded first, since a raw "&" in the search would end it early.
    const QString path = "/domenii?cod=" + Api::formPart(cod) + "&q=" + Api::formPart(q);
    co_return read::reply<DomNivel>(co_await m_api.get(path));
}

QCoro::Task<GroupView> DomeniiApi::setDomenii(QString groupId, QStringList coduri) {
    const Json body = DomeniiReq{coduri}.toJson();
    const QString path = RoutePath("/groups").id(groupId).add("domenii");
    co_return read::reply<GroupView>(co_await m_api.put(path, body));
}

} // namespace quorvane
