#pragma once

#include "cal_item.h"
#include "programare.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

class Api;

// Client of the server's calendar endpoints: the calendar of a period and the
// appointments. Holds only the session's server client; screens build one when
// they need it. No state, no cache, no retry.
class CalendarApi {
public:
    explicit CalendarApi(Api& api) : m_api(api) {}

    // Everything of the signed-in user from `from` to `to`, or one group's.
    QCoro::Task<Calendar> get(QDateTime from, QDateTime to, std::optional<QString> group = {});
    QCoro::Task<Programare> programare(QString id);
    QCoro::Task<Programare> create(ProgramareReq req);
    QCoro::Task<Programare> answer(QString id, ProgRaspuns raspuns);
    QCoro::Task<Programare> cancel(QString id);
    // The started live's id; "" when the reply names none.
    QCoro::Task<QString> startLive(QString id);
    QCoro::Task<CalNiveluri> levels(QString group);

    // An instant as the server reads it: UTC, milliseconds, a trailing "Z".
    static QString instantText(const QDateTime& t);

private:
    Api& m_api;
};

} // namespace quorvane
