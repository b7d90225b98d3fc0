#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace quorvane {

class GroupsService;
class KeyedRows;

// The discussion of one initiative, pushed as a page from the decision screen.
// Members write while the decision (as it was when the page opened) is in
// presentation or at the vote; otherwise the page only reads. Reloads on every
// change of its group.
class InitiativeChatPage final : public QWidget {
    Q_OBJECT
public:
    InitiativeChatPage(GroupsService& groups, DecisionView decision, QString groupId,
                       QWidget* parent = nullptr);

    bool writable() const;
    bool sending() const { return m_loader.busy; }
    const std::vector<DecisionMessage>& messages() const {
        return m_loader.value ? *m_loader.value : m_none;
    }

    QCoro::Task<> load();
    QCoro::Task<> send();

private:
    void showMessages();

    GroupsService& m_groups;
    DecisionView m_decision;
    QString m_groupId;
    const std::vector<DecisionMessage> m_none;
    // A message sent is the new list, newer than every load asked before it.
    using Loader = ScreenLoader<std::vector<DecisionMessage>>;
    Loader m_loader{*this, [this] { showMessages(); }};
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    KeyedRows* m_rows = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QToolButton* m_send = nullptr;
};

} // namespace quorvane
