#pragma once

#include "features/docs/screens/office_frame.h"
#include "features/groups/decision_records.h"
#include "features/groups/proposal_records.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class DocsService;
class Session;

// A proposal's fields on its decision screen: category and sub-kind, number,
// each value with its label, and the attached files, each opening read-only.
// Loads the fields once, when first shown; a failed load leaves the heading
// and the number.
class ProposalFieldsCard final : public QFrame {
    Q_OBJECT
public:
    ProposalFieldsCard(Session& session, const DecisionView& decision, QString groupId,
                       QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> load();
    void showFields(const std::vector<ProposalField>& fields);
    void openFile(const ProposalField& field);

    Session& m_session;
    QString m_decisionId;
    QString m_groupId;
    QVBoxLayout* m_fields = nullptr;
    bool m_asked = false;
};

// One attached file read-only, under a bar with its name.
class ProposalFilePage final : public QWidget {
    Q_OBJECT
public:
    ProposalFilePage(DocsService& docs, QString groupId, QString fileId, QString name,
                     OfficeFrameMaker frames, QWidget* parent = nullptr);
};

} // namespace quorvane
