#pragma once

#include "dom_records.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quorvane {

class Api;
struct GroupView;

// Client of the two activity-domain endpoints. Holds only the session's server
// client; callers build a fresh one when they need it. No cache, no retry.
class DomeniiApi {
public:
    explicit DomeniiApi(Api& api) : m_api(api) {}

    // The level of `cod` (the root for "") narrowed by `q`; both always sent.
    QCoro::Task<DomNivel> nivel(QString cod, QString q = {});
    // Replaces the group's codes (an empty list clears them) and returns the
    // user's membership as the server now sees it.
    QCoro::Task<GroupView> setDomenii(QString groupId, QStringList coduri);

private:
    Api& m_api;
};

} // namespace quorvane
