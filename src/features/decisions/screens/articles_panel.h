#pragma once

#include "draft_calls.h"
#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace quorvane {

class GroupsApi;
class Session;
struct ArticleCardPlan;

// The article rounds of a document decision ("articles-panel"): one card per
// article with its amendments, and the controls of the step: amendments,
// votes on them, the drafters' common forms, the final vote. At most one
// editor is open; each article keeps its own editor field for the panel's
// life, so closing an editor loses nothing typed.
class ArticlesPanel final : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<QCoro::Task<>()>;

    ArticlesPanel(Session& session, DecisionView decision, Changed changed,
                  QWidget* parent = nullptr);

    // The host's newer decision; a changed status or article phase loads the
    // view again, anything else only moves the clock.
    void setDecision(DecisionView decision);

    const std::optional<ArticlesView>& view() const { return m_calls.view; }
    bool busy() const { return m_calls.busy; }
    std::optional<qint64> openEditor() const { return m_open; }

private:
    using Call = DraftCalls<ArticlesView>::Call;
    struct Switches {
        bool close = false;
        bool reload = false;
    };
    QCoro::Task<> load();
    QCoro::Task<> act(QString key, Call call, Switches switches);
    void toggleEditor(qint64 idx, const QString& text, bool abrogate);
    void save(qint64 idx, bool merging);
    void rebuild();
    QWidget* buildView();
    QWidget* buildCard(const ArticleCardPlan& card, bool merging);

    DecisionView m_decision;
    Changed m_changed;
    DraftCalls<ArticlesView> m_calls;
    std::optional<qint64> m_open; // the article whose editor is open
    QHash<qint64, QPlainTextEdit*> m_fields;
    QHash<qint64, bool> m_abrogate;
    // What each field was started from: the same source on reopening keeps
    // what was typed; a new one (saved, withdrawn, another step) replaces it.
    QHash<qint64, std::pair<QString, bool>> m_sources;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_line = nullptr;
};

} // namespace quorvane
