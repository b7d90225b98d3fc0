#pragma once

// What the document cycle block shows for one loaded cycle: the texts, the
// validators' answers and the actions the server's flags allow. Pure: no
// widgets, no calls.

#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

struct DocCyclePlan {
    enum class Topic { none, button, note };
    struct KeyLine {
        QString uid;
        QString text; // "• Ana: a validat 🔑"
    };

    QString title;
    Topic topic = Topic::none;
    QString drafters; // "Redactori: …"
    // Present only when the document must be validated.
    std::optional<QString> validatorsHeading;
    std::vector<KeyLine> keys;
    QStringList back; // "• <reason>" per send-back
    bool done = false;
    bool setValidators = false;
    bool validate = false;
    bool withdraw = false;

    static DocCyclePlan of(DecisionStatus status, const UserRef& createdBy,
                           const DocCycleView& cycle);
    // The body of a send-back with the trimmed reason; none when the reason
    // is blank, which must not reach the server.
    static std::optional<ValidationReq> sendBack(const QString& reason);
};

} // namespace quorvane
