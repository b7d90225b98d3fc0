/*
 * Indexes the field definitions by name once and answers each question from that index. def() is
 * the shared lookup; optional() and label() read its result, and uses() and inner() build on them.
 * A name without a definition is therefore not optional and counts as used.
 */
#include "field_flags.h"

namespace quorvane {

FieldFlags::FieldFlags(const std::vector<ProposalFieldDef>& defs, const QSet<QString>* on,
                       Toggle toggle)
    : m_on(on), m_toggle(std::move(toggle)) {
    for (const auto& d : defs)
        m_defs.insert(d.field, d);
}

const FieldFlags& FieldFlags::none() {
    // Built on the first call and shared afterwards; the null set makes isOn() false for every
    // name.
    static const FieldFlags flags({}, nullptr, {});
    return flags;
}

const ProposalFieldDef* FieldFlags::def(const QString& name) const {
    const auto it = m_defs.constFind(name);
    // Points into the hash, so it is valid as long as this object.
    return it == m_defs.constEnd() ? nullptr : &*it;
}

bool FieldFlags::optional(const QString& name) const {
    const auto* d = def(name);
    return d && !d->required;
}

bool FieldFlags::uses(const QString& name) const {
    return !optional(name) || isOn(name);
}

QString FieldFlags::label(const QString& name, const QString& fallback, bool req) const {
    const auto* d = def(name);
    const bool required = d ? d->required : req;
    QString text = d ? d->label : fallback;
    if (required) text += QStringLiteral(" *");
    return text;
}

std::optional<QString> FieldFlags::inner(const QString& name, const QString& fallback,
                                         bool req) const {
    if (optional(name)) return std::nullopt;
    return label(name, fallback, req);
}

} // namespace quorvane
