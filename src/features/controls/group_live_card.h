#pragma once

#include "core/live_records.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class LiveBand;
class Timers;

// The band of one running group live: "LIVE acum · <title>", its details and
// "Intră", which opens "/live/<id>" and runs onReturn once that screen closes.
class GroupLiveCard final : public QWidget {
    Q_OBJECT
public:
    GroupLiveCard(LiveInfo live, std::optional<QString> prefix, std::function<void()> onReturn,
                  QWidget* parent = nullptr);

    const LiveInfo& live() const { return m_live; }
    // Shows the live's newer figures in place (a list that polls keeps its card).
    void show(LiveInfo live, std::optional<QString> prefix);
    LiveBand* band() const { return m_band; }

private:
    QCoro::Task<> open();

    static QString titleOf(const LiveInfo& live);

    LiveInfo m_live;
    std::function<void()> m_onReturn;
    LiveBand* m_band = nullptr;
};

} // namespace quorvane
