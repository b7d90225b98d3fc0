#include "panel_card.h"

#include "ui/kit/info_card.h"
#include "ui/kit/send_action.h"
#include "ui/kit/small_action.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

namespace {

QCoro::Task<> nothing() {
    co_return;
}

QString shapeOf(const PanelAction& a) {
    return a.key + QLatin1Char('|') + a.label + (a.primary ? QStringLiteral("|p") : QString()) +
           (a.send ? QStringLiteral("|s") : QString());
}

} // namespace

PanelActions::PanelActions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panel-actions"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
}

const PanelAction* PanelActions::find(const QString& key) const {
    for (const PanelAction& a : m_actions)
        if (a.key == key) return &a;
    return nullptr;
}

void PanelActions::set(const QList<PanelAction>& actions) {
    m_actions = actions;
    QStringList shape;
    for (const PanelAction& a : actions)
        shape << shapeOf(a);
    setVisible(!actions.isEmpty());
    if (shape == m_shape) return;
    m_shape = shape;
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const PanelAction& a : actions) {
        const QString key = a.key;
        auto* button = new SmallAction({.label = a.label, .filled = a.primary, .key = key}, this);
        if (a.send)
            bindSend(button, [this, key] {
                const PanelAction* now = find(key);
                return now && now->send ? now->send() : nothing();
            });
        else
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                const PanelAction* now = find(key);
                if (now && now->tap) now->tap();
            });
        m_row->addWidget(button);
    }
}

KeyedRows::Part panelPart(PanelEntry entry) {
    return {entry.key,
            [entry] {
                auto* actions = new PanelActions;
                return new InfoCard({.title = entry.title,
                                     .subtitle = entry.text,
                                     .trailing = actions,
                                     .key = entry.key});
            },
            [entry](QWidget* w) {
                auto* card = static_cast<InfoCard*>(w);
                card->titleLabel()->setText(entry.title);
                if (QLabel* text = card->subtitleLabel()) text->setText(entry.text);
                if (auto* actions = card->findChild<PanelActions*>()) actions->set(entry.actions);
            }};
}

} // namespace quorvane
