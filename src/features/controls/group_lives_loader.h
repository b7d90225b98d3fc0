#pragma once

#include "core/generation.h"
#include "core/live_records.h"
#include "core/timers.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

class Api;

// Asks for a group's running lives ("/lives/group/<id>") when started and
// every 20 s after, and whenever load() is called. Only the reply of the
// newest request that answers is kept; older ones arriving later are dropped.
// Failures are silent and keep the last list.
class GroupLivesLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 20000;

    GroupLivesLoader(Api& api, QString groupId, Timers& timers, QObject* parent = nullptr);

    void start();
    void load();
    // None until a first list arrived.
    const std::optional<std::vector<LiveInfo>>& lives() const { return m_lives; }

signals:
    void loaded();

private:
    QCoro::Task<> fetch();

    Api& m_api;
    QString m_groupId;
    Timers& m_timers;
    Timer m_poll;
    Generation m_loads;
    std::optional<std::vector<LiveInfo>> m_lives;
};

} // namespace quorvane
