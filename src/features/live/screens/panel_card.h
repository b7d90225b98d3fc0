#pragma once

#include "ui/kit/keyed_rows.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

class QHBoxLayout;
class QLabel;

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

    // True when the buttons had to be made anew (another set of labels or keys).
    bool changedShape() const { return m_reshaped; }

private:
    const PanelAction* find(const QString& key) const;
    bool sameShape(const QList<PanelAction>& actions) const;

    QHBoxLayout* m_row = nullptr;
    QList<PanelAction> m_actions;
    bool m_reshaped = false;
};

// The card of a panel's entry, drawn as the kit's information card: the
// title on one line, the text wrapped under it, the actions at the right.
// It places its parts itself and keeps its measures until they change, so a
// list of a thousand cards lays out again cheaply when a few of them change.
class PanelCard final : public QFrame {
    Q_OBJECT
public:
    explicit PanelCard(const PanelEntry& entry, QWidget* parent = nullptr);

    void set(const PanelEntry& entry);

    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; } // hidden when the text is empty
    PanelActions* actions() const { return m_actions; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void remeasure();
    void place();
    int textWidth(int width) const;

    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    PanelActions* m_actions = nullptr;
    mutable std::array<std::pair<int, int>, 2> m_heights{};
    mutable int m_nextHeight = 0;
    mutable QSize m_minimumHint;
};

// The entry as a row of the panel's list: made once under its key, then
// given its new texts and actions in place.
KeyedRows::Part panelPart(PanelEntry entry);
// The two steps of such a row, for a panel that builds its entries itself.
QWidget* panelCard(const PanelEntry& entry);
void updatePanelCard(QWidget* card, const PanelEntry& entry);

} // namespace quorvane
