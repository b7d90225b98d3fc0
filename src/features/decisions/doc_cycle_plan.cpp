/*
 * Turns a document cycle into the texts and action flags its block shows, and builds the request
 * that sends a document back. The plan is computed afresh from its arguments, with the decision's
 * status choosing the title and the cycle supplying the rest.
 */
#include "doc_cycle_plan.h"

namespace quorvane {

DocCyclePlan DocCyclePlan::of(DecisionStatus status, const UserRef& createdBy,
                              const DocCycleView& cycle) {
    DocCyclePlan plan;
    switch (status) {
    case DecisionStatus::drafting:
        plan.title = QStringLiteral("În curs de redactare");
        break;
    case DecisionStatus::validating:
        plan.title = QStringLiteral("În curs de validare (runda %1)").arg(cycle.round);
        break;
    default:
        plan.title = QStringLiteral("Ciclul documentului");
    }
    // An existing topic gives the button in any status; the note stands in for it only while
    // drafting.
    if (cycle.topicId)
        plan.topic = Topic::button;
    else if (status == DecisionStatus::drafting)
        plan.topic = Topic::note;

    QStringList names;
    for (const auto& r : cycle.redactori)
        names << r.name;
    // With no drafters named, the decision's creator is shown.
    plan.drafters = QStringLiteral("Redactori: ") +
                    (names.isEmpty() ? createdBy.name : names.join(QStringLiteral(", ")));

    // Without required validation the heading stays unset and keys stays empty, even if the cycle
    // carries some.
    if (cycle.trebuieValidat) {
        plan.validatorsHeading = cycle.validatori.empty()
                                     ? QStringLiteral("Validatori: îi stabilește șeful de grup")
                                     : QStringLiteral("Validatori:");
        for (const auto& k : cycle.keys) {
            // The answer has three states: unset, true and false. The first test asks only whether
            // there is one, so it must come before the value is read.
            const QString answer = !k.ok   ? QStringLiteral("n-a hotărât încă")
                                   : *k.ok ? QStringLiteral("a validat 🔑")
                                           : QStringLiteral("a trimis înapoi");
            plan.keys.push_back({k.validator.uid, QStringLiteral("• ") + k.validator.name +
                                                      QStringLiteral(": ") + answer});
        }
    }
    for (const auto& reason : cycle.back)
        plan.back << QStringLiteral("• ") + reason;

    plan.done = cycle.canDone;
    // The one flag not passed on as it came: choosing validators also needs a document that
    // requires them.
    plan.setValidators = cycle.canSetValidators && cycle.trebuieValidat;
    plan.validate = cycle.canValidate;
    plan.withdraw = cycle.canWithdraw;
    return plan;
}

std::optional<ValidationReq> DocCyclePlan::sendBack(const QString& reason) {
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return ValidationReq{false, trimmed};
}

} // namespace quorvane
