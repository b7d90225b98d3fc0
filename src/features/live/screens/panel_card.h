#pragma once

#include "ui/kit/keyed_rows.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace quorvane {

// One control at the right of a panel's card. A tap runs `tap`; with `send`
// the control instead stays busy until the send ends.
struct PanelAction {
    QString label{};
    QString key{};
    bool primary = false;
    std::function<void()> tap{};
    std::function<QCoro::Task<>()> send{};
};

// One card of a live panel: a title, a text (none when empty) and its actions.
struct PanelEntry {
    QString key{};
    QString title{};
    QString text{};
    QList<PanelAction> actions{};
};

// The row of a card's actions. Shown again with the same labels and keys it
// keeps its buttons (and the focus in them); a press runs the action the row
// holds at that moment, so a kept button never acts on a stale entry.
class PanelActions final : public QWidget {
    Q_OBJECT
public:
    explicit PanelActions(QWidget* parent = nullptr);

    void set(const QList<PanelAction>& actions);

private:
    const PanelAction* find(const QString& key) const;

    QHBoxLayout* m_row = nullptr;
    QList<PanelAction> m_actions;
    QStringList m_shape;
};

// The entry as a row of the panel's list: made once under its key, then
// given its new texts and actions in place.
KeyedRows::Part panelPart(PanelEntry entry);

} // namespace quorvane
