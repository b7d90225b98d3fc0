#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/proposal_records.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

// What the server's field definitions say of one field name: whether it is
// defined, optional, switched on, and how it is labelled. The set of switched-on
// names and the toggle belong to the composer; this only reads them.
class FieldFlags final {
public:
    using Toggle = std::function<void(const QString& name, bool on)>;

    // A later definition of the same name replaces an earlier one.
    FieldFlags(const std::vector<ProposalFieldDef>& defs, const QSet<QString>* on, Toggle toggle);

    // No definitions: nothing optional, every label the caller's own.
    static const FieldFlags& none();

    bool optional(const QString& name) const;
    bool uses(const QString& name) const;
    bool has() const { return m_defs.contains(QStringLiteral("domeniu")); }
    bool isOn(const QString& name) const { return m_on && m_on->contains(name); }
    const ProposalFieldDef* def(const QString& name) const;

    QString label(const QString& name, const QString& fallback, bool req = false) const;
    // None for an optional field, whose label stands beside its switch.
    std::optional<QString> inner(const QString& name, const QString& fallback,
                                 bool req = false) const;
    void toggle(const QString& name, bool on) const {
        if (m_toggle) m_toggle(name, on);
    }

private:
    QHash<QString, ProposalFieldDef> m_defs;
    const QSet<QString>* m_on = nullptr;
    Toggle m_toggle;
};

} // namespace quorvane
