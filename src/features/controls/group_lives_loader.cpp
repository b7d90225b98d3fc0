/*
 * Each load() starts its own request, so several can overlap; a ticket taken at the start decides
 * whether a reply may still replace the list.
 */
#include "group_lives_loader.h"

#include "core/api.h"
#include "core/route_path.h"

#include <QPointer>

namespace quorvane {

GroupLivesLoader::GroupLivesLoader(Api& api, QString groupId, Timers& timers, QObject* parent)
    : QObject(parent), m_api(api), m_groupId(std::move(groupId)), m_timers(timers) {}

void GroupLivesLoader::start() {
    load();
    m_poll = m_timers.every(kPollMs, [this] { load(); });
}

void GroupLivesLoader::load() {
    fetch();
}

QCoro::Task<> GroupLivesLoader::fetch() {
    QPointer<GroupLivesLoader> self(this);
    const Generation::Ticket ticket = m_loads.begin();
    try {
        const QString path = RoutePath("/lives/group").id(m_groupId);
        const Json reply = co_await m_api.get(path);
        if (!self || !reply.is_array()) co_return;
        std::vector<LiveInfo> lives;
        // An item that is not an object is read as an empty one, so the list keeps the reply's
        // length.
        for (const Json& item : reply)
            lives.push_back(LiveInfo::fromJson(item.is_object() ? item : Json::object()));
        if (!self->m_loads.take(ticket)) co_return;
        // Stored before the signal, because slots read the new list through lives().
        self->m_lives = std::move(lives);
        emit self->loaded();
    } catch (...) {
        // Keeps what was shown; the next tick asks again.
    }
}

} // namespace quorvane
