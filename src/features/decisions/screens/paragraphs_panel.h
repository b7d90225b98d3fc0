#pragma once

#include "draft_calls.h"
#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace quorvane {

class GroupsApi;
class Session;
struct ParagraphCard;

// The paragraph rounds of a document decision ("paragraphs-panel"): every
// listed paragraph with its state and counts, a Yes/No row in the voting
// rounds (No asks why, in one reason field shared by all paragraphs), and
// for the proposer a new form per rejected paragraph in the rewriting round.
class ParagraphsPanel final : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<QCoro::Task<>()>;

    ParagraphsPanel(Session& session, DecisionView decision, Changed changed,
                    QWidget* parent = nullptr);

    // The host's newer decision; a changed status or paragraph phase loads
    // the view again, anything else only moves the clock.
    void setDecision(DecisionView decision);

    const std::optional<ParagraphsView>& view() const { return m_calls.view; }
    bool busy() const { return m_calls.busy; }

private:
    using Call = DraftCalls<ParagraphsView>::Call;
    QCoro::Task<> load();
    QCoro::Task<> act(QString key, Call call, bool reload = false);
    void toggleReason(qint64 idx);
    void voteNo(qint64 idx);
    QPlainTextEdit* rewriteField(qint64 idx, const std::optional<QString>& newText);
    void rebuild();
    QWidget* buildView();
    QWidget* buildCard(const ParagraphCard& card);

    DecisionView m_decision;
    Changed m_changed;
    DraftCalls<ParagraphsView> m_calls;
    std::optional<qint64> m_reasonOpen; // the paragraph whose No box is open
    QPlainTextEdit* m_reason = nullptr;
    QHash<qint64, QPlainTextEdit*> m_rewrites;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_line = nullptr;
};

} // namespace quorvane
