#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/proposal_records.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

class FieldFlags;

// The free-text fields of a proposal type, in the server's order: one line for
// "text", four for "longtext", each with its character limit. The composer
// holds the texts and hears every edit.
class ProposalTextFields final : public QWidget {
    Q_OBJECT
public:
    using Edit = std::function<void(const QString& name, const QString& text)>;

    ProposalTextFields(const std::vector<ProposalFieldDef>& defs,
                       const QHash<QString, QString>& texts, Edit onEdit, const FieldFlags& flags,
                       QWidget* parent = nullptr);
};

} // namespace quorvane
