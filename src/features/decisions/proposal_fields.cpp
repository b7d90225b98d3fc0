/*
 * Turns a proposal's fields and its decision into what a screen can show: field lists split by
 * type, a display name for a file, and a heading. The functions do not depend on each other, keep
 * no state and only read their arguments.
 */
#include "proposal_fields.h"

#include "proposal_choices.h"
#include "vote_stages.h"

namespace quorvane {

ProposalFieldsView proposalFieldsView(const std::vector<ProposalField>& fields) {
    ProposalFieldsView view;
    bool anyRequiredFile = false;
    for (const ProposalField& f : fields) {
        const bool filled = f.value && !f.value->isEmpty();
        if (f.type == ProposalFieldType::file) {
            view.anyFileField = true;
            anyRequiredFile = anyRequiredFile || f.required;
            if (filled) view.attached.push_back(f);
        } else if (filled || !f.required) {
            view.shown.push_back(f);
        }
    }
    // With no file field at all anyRequiredFile is false too, so anyFileField has to be tested as
    // well.
    view.optionalFiles = view.anyFileField && !anyRequiredFile;
    return view;
}

namespace {

QString lastPart(const QString& text) {
    // Without a slash lastIndexOf gives -1, so the whole text is returned: "a/b.pdf" gives
    // "b.pdf", "b.pdf" stays, "a/" gives "".
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString proposalFileName(const ProposalField& field) {
    // A path that ends in "/" names no file: the value does.
    if (field.path) {
        const QString name = lastPart(*field.path);
        if (!name.isEmpty()) return name;
    }
    const QString value = field.value.value_or(QString());
    const QString name = lastPart(value);
    return name.isEmpty() ? value : name;
}

std::optional<QString> proposalHeading(const DecisionView& decision) {
    if (!decision.kind) return std::nullopt;
    const QString category = categoryOf(decision.kind, decision.subkind);
    return categoryTitle(category).value_or(category) + QStringLiteral(" · ") +
           subkindLabel(decision.subkind);
}

} // namespace quorvane
