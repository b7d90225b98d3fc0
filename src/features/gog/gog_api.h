#pragma once

#include "gog_records.h"
#include "split_records.h"

#include "core/api.h"

#include <QCoroTask>
#include <QString>
#include <vector>

namespace quorvane {

// Client of the supergroup endpoints. No state: callers make one over the
// session's Api when they need it. Ids go into the path as encoded segments.
class GogApi {
public:
    explicit GogApi(Api& api) : m_api(api) {}

    QCoro::Task<std::vector<GogView>> mine();
    QCoro::Task<Gog> detail(QString gogId);
    QCoro::Task<GroupGog> groupGog(QString groupId);
    QCoro::Task<std::vector<GogCandidate>> candidates(QString groupId);
    // Each opens the group's own vote and answers with that decision.
    QCoro::Task<DecisionView> join(QString groupId, QString targetId);
    QCoro::Task<DecisionView> leave(QString groupId);
    QCoro::Task<SplitInfo> splitInfo(QString groupId);
    QCoro::Task<DecisionView> proposeSplit(QString groupId, QString name);

private:
    Api& m_api;
};

} // namespace quorvane
