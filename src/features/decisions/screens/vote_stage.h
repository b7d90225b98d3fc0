#pragma once

#include "features/decisions/vote_stages.h"
#include "process_page.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <map>

class QLabel;

namespace quorvane {

// One decision in a stage list: its status icon, the title, the kind line
// with its day and the state line of that stage, whose countdown is measured
// from now (invalid: the current time). Keyed "vote-item-" and the decision's
// id; a click, Enter or Space runs onTap.
class VoteListItem final : public QWidget {
    Q_OBJECT
public:
    VoteListItem(const DecisionView& decision, std::function<void()> onTap, VoteStage stage,
                 const QDateTime& now = {}, QWidget* parent = nullptr);

    QString stateLine() const;
    // Redraws the state line for the instant, so that its countdown moves
    // without rebuilding the list (the scroll position and focus stay).
    void tick(const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DecisionView m_decision;
    VoteStage m_stage;
    std::function<void()> m_onTap;
    QLabel* m_state = nullptr;
};

// The tab of one stage: its sub-sections (drafting and validating only for
// proposals) with the decisions placed in each that pass the filter, latest
// step first, then the extra rows. A row opens the decision's page and runs
// reload once it closes.
ProcessStage voteStage(QWidget* context, const std::vector<DecisionView>& decisions,
                       const ProcessFilter& filter, const QString& groupId, VoteStage stage,
                       const QString& label, std::map<VoteSub, std::vector<ProcessRow>> extra = {},
                       std::map<VoteSub, QString> labels = {});

// The sub-section of a VoteSub, its label from labels when there.
ProcessSub voteSub(VoteSub sub, std::vector<ProcessRow> items,
                   const std::map<VoteSub, QString>& labels);

// Pushes location over context. The screens reload on every return, so the
// push itself waits for nothing.
void pushFrom(QWidget* context, const QString& location);

} // namespace quorvane
