/*
 * Sends calendar and appointment requests and reads each reply into its record. Every call builds
 * a path or query, awaits the server client and converts the JSON; nothing is caught here, so an
 * exception from either step reaches whoever awaits the task.
 */
#include "calendar_api.h"

#include "core/api.h"
#include "core/route_path.h"

namespace quorvane {

namespace {
const QString kProgramari = QStringLiteral("/calendar/programari");

QString programarePath(const QString& id) {
    return RoutePath(kProgramari).id(id);
}
} // namespace

QString CalendarApi::instantText(const QDateTime& t) {
    // The conversion must come before the formatting, since the "Z" is plain text added at the
    // end: 10:00 at UTC+2 is sent as 08:00:00.000Z.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + "Z";
}

// Arguments are taken by value, as in the other calls: the coroutine keeps its own copies, while a
// reference could dangle once the call is suspended.
QCoro::Task<Calendar> CalendarApi::get(QDateTime from, QDateTime to, std::optional<QString> group) {
    Query query;
    query.emplace_back(QStringLiteral("from"), instantText(from));
    query.emplace_back(QStringLiteral("to"), instantText(to));
    // Without a group the parameter is left out altogether, not sent empty.
    if (group) query.emplace_back(QStringLiteral("group"), *group);
    co_return read::reply<Calendar>(co_await m_api.get(QStringLiteral("/calendar"), query));
}

QCoro::Task<Programare> CalendarApi::programare(QString id) {
    co_return read::reply<Programare>(co_await m_api.get(programarePath(id)));
}

QCoro::Task<Programare> CalendarApi::create(ProgramareReq req) {
    co_return read::reply<Programare>(co_await m_api.post(kProgramari, req.toJson()));
}

QCoro::Task<Programare> CalendarApi::answer(QString id, ProgRaspuns raspuns) {
    co_return read::reply<Programare>(
        co_await m_api.put(programarePath(id) + "/raspuns", ProgRaspunsReq{raspuns}.toJson()));
}

QCoro::Task<Programare> CalendarApi::cancel(QString id) {
    co_return read::reply<Programare>(co_await m_api.del(programarePath(id)));
}

QCoro::Task<QString> CalendarApi::startLive(QString id) {
    // The request carries no data of its own, so an empty object is posted as its body.
    const Json reply = co_await m_api.post(programarePath(id) + "/live", Json::object());
    co_return read::reply<ProgLive>(reply).liveId;
}

QCoro::Task<CalNiveluri> CalendarApi::levels(QString group) {
    Query query;
    query.emplace_back(QStringLiteral("group"), group);
    co_return read::reply<CalNiveluri>(co_await m_api.get(kProgramari + "/niveluri", query));
}

} // namespace quorvane
